/*
 * Builds the text of a Fault. Each input is formatted with std::to_chars, and each routine call is
 * rendered as text such as "StateFromPH(p=150, h=1600)". The cached message is rebuilt whenever
 * the fault gains a caller. Input and Involves search the stored inputs and caller strings.
 */
#include "Fault.h"

#include <charconv>

namespace Module7 {
namespace {

std::string Number(double value) {
    char buf[32];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, so 150.0 becomes "150".
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A routine with no inputs gives "name()".
std::string Call(const std::string& routine, const std::vector<FaultInput>& inputs) {
    std::string text = routine + "(";
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (i) text += ", ";
        text += inputs[i].name;
        text += '=';
        text += Number(inputs[i].value);
    }
    return text + ")";
}

}  // namespace

const char* KindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::DivisionByZero: return "division by zero";
        case FaultKind::InvalidOperation: return "invalid operation";
        case FaultKind::Overflow: return "overflow";
        case FaultKind::NoConvergence: return "no convergence";
        case FaultKind::SaturationState: return "state on the saturation line";
        case FaultKind::HsNotSolvable: return "(h, s) pair not solvable";
        case FaultKind::OutsideRegion: return "result outside its region";
    }
    // This line is reached only for a value outside the listed enumerators.
    return "fault";
}

Fault::Fault(FaultKind kind, const char* routine, std::initializer_list<FaultInput> inputs,
             std::string detail)
    : kind(kind), routine(routine), inputs(inputs), detail(std::move(detail)) {
    Compose();
}

// Callers are appended, so the innermost comes first. Compose reassigns message_, and a pointer
// from an earlier what() call may then no longer be valid.
void Fault::AddCaller(const char* outer, std::initializer_list<FaultInput> outerInputs) {
    callers.push_back(Call(outer, std::vector<FaultInput>(outerInputs)));
    Compose();
}

// The first input with a matching name wins.
double Fault::Input(const char* name, double def) const {
    for (const auto& in : inputs)
        if (std::string_view(in.name) == name) return in.value;
    return def;
}

bool Fault::Involves(const char* name) const {
    if (routine == name) return true;
    // Matching on name + "(" means that "StateFromP" does not match a caller "StateFromPH(...)".
    const std::string prefix = std::string(name) + "(";
    for (const auto& c : callers)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

// Example message: "no convergence in SatTemperature(p=2000), called from StateFromPH(p=150,
// h=1600)".
void Fault::Compose() {
    message_ = std::string(KindName(kind)) + " in " + Call(routine, inputs);
    if (!detail.empty()) message_ += ": " + detail;
    for (const auto& c : callers) message_ += ", called from " + c;
}

}  // namespace Module7
