/*
 * Runs the same entries through both formulations and, for each result box, takes the
 * IF97-minus-IFC-67 difference and that difference relative to the IFC-67 value. Compare fills a
 * Comparison, and DifferenceText and RelativePercentText only read it. A missing difference is
 * stored as NaN, and the text functions turn NaN into empty text.
 */
#include "Compare.h"

#include <cmath>
#include <limits>

#include "Module1.h"

namespace Query {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

std::string Rounded(double value, int digits) {
    // Non-finite input gives "", so a NaN difference shows as a blank cell.
    if (!std::isfinite(value)) return {};
    const double rounded = Module1::RoundTo(value, digits);
    // A rounding that comes out non-finite also gives empty text.
    return std::isfinite(rounded) ? Module1::GeneralFormat(rounded) : std::string();
}

// Boxes whose value is no property of the formulation: a saturation value beyond the
// critical point (IF97 shows 0 there, IFC-67 an extrapolation), so no difference is taken.
std::bitset<kResultCount> WithoutSaturation(const RequestResult& result) {
    std::bitset<kResultCount> boxes;
    for (const Notice& notice : result.notices)
        if (notice.code == NoticeCode::NoSaturationAboveCritical) boxes |= notice.results;
    return boxes;
}

}  // namespace

Comparison Compare(const EntryTexts& entries) {
    Comparison c;
    c.ifc67 = Calculate(entries, Formulation::Ifc67);
    c.if97 = Calculate(entries, Formulation::If97);
    const bool both = c.ifc67.ok && c.if97.ok;
    // A box flagged by either request is left out, even when the other side has a value.
    const std::bitset<kResultCount> noValue = WithoutSaturation(c.ifc67) | WithoutSaturation(c.if97);
    for (int i = 0; i < kResultCount; ++i) {
        const double base = c.ifc67.values[i];
        const bool comparable = both && !noValue.test(i);
        c.difference[i] = comparable ? c.if97.values[i] - base : kNone;
        // Example: IFC-67 gives 2.5 and IF97 gives 2.504, so the difference is 0.004, the relative
        // value is 0.0016 and the percent text shows 0.16. With fabs, the sign follows the
        // difference: a base of -2 and a difference of 0.1 give 0.05.
        c.relative[i] = comparable && base != 0.0 ? c.difference[i] / std::fabs(base) : kNone;
    }
    return c;
}

std::string DifferenceText(const Comparison& comparison, int index) {
    return Rounded(comparison.difference[index], ResultDigits(index));
}

std::string RelativePercentText(const Comparison& comparison, int index) {
    return Rounded(100.0 * comparison.relative[index], 4);
}

}  // namespace Query
