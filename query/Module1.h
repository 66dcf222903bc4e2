// Module1: display rounding and the reading and writing of box texts.
#pragma once

#include <string>
#include <string_view>

namespace Module1 {

// Display rounding to `digits` decimals: floor(value * 10^digits), plus one unit only when
// the fraction exceeds one half (an exact half rounds toward negative infinity).
// Returns +/-inf when value * 10^digits leaves the double range.
double RoundTo(double value, int digits);

// The general number format of a rounded display value: no trailing zeros, no grouping,
// point as the decimal separator, never "-0" (1.5 -> "1.5", 2 -> "2", 0.00104 -> "0.00104");
// magnitudes from 1e15 on in exponent form with the shortest digits ("1.5E+20").
std::string GeneralFormat(double value);

// The shortest text that reads back to the same double ("0.1", "3052.1433620517"; -0
// becomes "0"); for unrounded output.
std::string ShortestText(double value);

// A number inside a message: up to `significant` significant digits, point as separator,
// exponent form where the general conversion takes it ("19.746", "1.2e+20").
std::string MessageNumber(double value, int significant = 7);

// Leading-number rule: after leading blanks, an optional sign, digits with at most one
// decimal point and an optional exponent ("1.5MPa" -> 1.5, "1,5" -> 1, "abc" and "" -> 0).
// The point is the separator whatever the locale. A number below the double range reads
// as 0; one beyond it sets `overflow` and returns 0.
double LeadingNumber(std::string_view text, bool& overflow);

// What LeadingNumber leaves unread of `text`, without surrounding blanks: "" for "1.5" and
// " 2 ", ",5" for "1,5", "MPa" for "1.5MPa", "abc" for "abc", "x10" for "0x10".
std::string_view DroppedText(std::string_view text);

}  // namespace Module1
