// The one fault type of the property library.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace Module7 {

// Every way a property routine can stop without a result.
enum class FaultKind {
    DivisionByZero,    // a divisor was exactly zero (p = 0, t = -273.15 °C, a flat secant step)
    InvalidOperation,  // square root, logarithm or real power of an argument outside its domain
    Overflow,          // an intermediate or final result left the double range
    NoConvergence,     // an iteration reached its step limit without meeting its tolerance
    SaturationState,   // StateFromPT: t equals the saturation temperature, so the dryness is missing
    HsNotSolvable,     // StateFromHS: the superheated branch cannot solve the (h, s) pair
    OutsideRegion,     // StateFromPH/PS: the subcooled iteration settled at or above the
                       // saturation temperature (the liquid equations extrapolated below the
                       // triple point), so the result is no subcooled water
};

// Short English name of a kind ("division by zero", ...).
const char* KindName(FaultKind kind);

// A named input of a routine, in the library's units (bar, °C, kJ/kg, kJ/(kg·K)).
struct FaultInput {
    const char* name;  // "p", "t", "h", ...
    double value;
};

// Raised by every routine of the library. A routine stops at the step that faults;
// outputs written before that step keep their new values.
class Fault : public std::exception {
public:
    Fault(FaultKind kind, const char* routine, std::initializer_list<FaultInput> inputs,
          std::string detail = {});

    const char* what() const noexcept override { return message_.c_str(); }

    // Records an outer routine the fault passes through, with that routine's inputs.
    void AddCaller(const char* routine, std::initializer_list<FaultInput> inputs);

    // The value of an input of the faulting routine by name, or def when it has none.
    double Input(const char* name, double def = 0.0) const;
    // Whether the fault arose in, or passed through, the named routine.
    bool Involves(const char* routine) const;

    FaultKind kind;                  // what went wrong
    std::string routine;             // where it went wrong, e.g. "WaterProps"
    std::vector<FaultInput> inputs;  // that routine's inputs
    std::string detail;              // the failing step, e.g. "radicand of Z is negative"
    std::vector<std::string> callers;  // outer routines, innermost first, e.g. "StateFromPH(p=150, h=1600)"
    FaultKind cause = FaultKind::NoConvergence;  // for HsNotSolvable: OutsideRegion when the
                                                 // state found lies below ts (inputs p, t),
                                                 // else the secant iteration's own fault

private:
    void Compose();
    std::string message_;
};

}  // namespace Module7
