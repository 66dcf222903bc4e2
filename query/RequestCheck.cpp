/*
 * Checks the answers of Query::Calculate: SplitEntries turns raw text into the seven entry boxes,
 * WellFormed accepts either a fault with a message and no texts or eighteen finite values whose
 * texts pass GeneralNumber, and SameAnswer compares two answers on what a user sees.
 */
#include "RequestCheck.h"

#include <cmath>
#include <cstdlib>

namespace RequestCheck {

Query::EntryTexts SplitEntries(std::string_view text) {
    Query::EntryTexts entries;
    for (auto& entry : entries) {
        // Each pass fills one box with the text up to the next newline; once no newline is left,
        // the rest fills this box and later boxes stay empty, and lines past the seventh are
        // dropped, so "1\n2" gives boxes "1", "2" and five empty ones.
        const auto end = text.find('\n');
        entry = std::string(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return entries;
}

bool GeneralNumber(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    const size_t digitsStart = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digitsStart) return false;
    // Rejects "07" while "0" and "0.5" still pass.
    if (i - digitsStart > 1 && text[digitsStart] == '0') return false;  // no leading zeros
    bool exponentForm = false;
    if (i < n && text[i] == '.') {
        const size_t fracStart = ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == fracStart) return false;
        // Before an exponent the fraction may end in zero, so "1.50E+03" passes while "2.50" fails
        // below.
        if (i < n && text[i] == 'E') {
            exponentForm = true;
        } else if (text[i - 1] == '0') {
            return false;  // trailing zero
        }
    }
    // The exponent may also follow the integer digits directly, as in "5E+03", and always needs
    // its sign.
    if (i < n && text[i] == 'E') {
        exponentForm = true;
        ++i;
        if (i >= n || (text[i] != '+' && text[i] != '-')) return false;
        const size_t expStart = ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == expStart) return false;
    }
    if (i != n) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // A well-shaped text can still overflow, as "1.0E+999" does.
    if (!std::isfinite(value)) return false;
    // Zero is accepted only as "0", which also rejects "0E+00".
    if (value == 0.0 && text != "0") return false;  // "-0", "0.0"
    (void)exponentForm;
    return true;
}

std::optional<std::string> WellFormed(const Query::RequestResult& result) {
    // A fault's values are not checked, only its message and texts.
    if (!result.ok) {
        if (result.message.empty()) return "a fault without a message";
        for (const auto& text : result.texts)
            if (!text.empty()) return "a fault with result texts";
        return std::nullopt;
    }
    if (!result.message.empty()) return "results with a fault message";
    for (int i = 0; i < Query::kResultCount; ++i) {
        if (!std::isfinite(result.values[i]))
            return "working value " + std::to_string(i) + " is not finite";
        if (!GeneralNumber(result.texts[i]))
            return "result text " + std::to_string(i) + " \"" + result.texts[i] +
                   "\" is not a number in the general format";
    }
    return std::nullopt;
}

bool SameAnswer(const Query::RequestResult& a, const Query::RequestResult& b) {
    // Values, fault codes and notices are not compared.
    return a.ok == b.ok && a.chosen == b.chosen && a.texts == b.texts && a.message == b.message;
}

}  // namespace RequestCheck
