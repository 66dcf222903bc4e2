#include "Module1.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Module1 {

namespace {

constexpr std::array<double, 10> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                 1e5, 1e6, 1e7, 1e8, 1e9};

double PowerOfTen(int digits) {
    if (digits >= 0 && digits < static_cast<int>(kPowersOfTen.size())) return kPowersOfTen[digits];
    return std::pow(10.0, digits);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Text of `value` by std::to_chars in the given form; never fails for a finite double in
// a buffer of this size.
template <typename... Format>
std::string CharsOf(double value, Format... format) {
    std::array<char, 400> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    if (ec != std::errc()) return {};
    return std::string(buffer.data(), end);
}

}  // namespace

double RoundTo(double value, int digits) {
    const double scale = PowerOfTen(digits);
    const double m = value * scale;
    if (!std::isfinite(m)) return m;
    // From 2^53 on m has no fraction, so the result is the value itself; dividing k back
    // would only add a rounding error (1e20 would show as 9.999999999999998E+19).
    if (std::fabs(m) >= 9007199254740992.0) return value;
    const double k = std::floor(m);
    const double f = m - k;
    // An exact half goes down: the display rule of the calculator, not banker's rounding.
    return f > 0.5 ? (k + 1.0) / scale : k / scale;
}

std::string GeneralFormat(double value) {
    if (value == 0.0) return "0";  // also -0
    if (!std::isfinite(value)) return CharsOf(value);
    if (std::fabs(value) >= 1e15) {
        std::string text = CharsOf(value, std::chars_format::scientific);
        for (char& c : text)
            if (c == 'e') c = 'E';
        return text;
    }
    // A display value is k / 10^d with few decimals: find the smallest d at which it reads
    // back exactly and print k with the point placed, which is the shortest fixed text and
    // several times cheaper than the general conversion (18 of these per request). Below
    // 1e15 the text has at most 15 significant digits, so it is the only shortest one.
    const double magnitude = std::fabs(value);
    for (int d = 0; d < static_cast<int>(kPowersOfTen.size()); ++d) {
        const double scaled = magnitude * kPowersOfTen[d];
        if (scaled >= 1e15) break;
        const double k = std::nearbyint(scaled);
        if (k / kPowersOfTen[d] != magnitude) continue;
        std::string digits = std::to_string(static_cast<unsigned long long>(k));
        if (digits.size() <= static_cast<std::size_t>(d)) digits.insert(0, d + 1 - digits.size(), '0');
        if (d > 0) digits.insert(digits.size() - d, 1, '.');
        return value < 0 ? "-" + digits : digits;
    }
    return CharsOf(value, std::chars_format::fixed);
}

std::string MessageNumber(double value, int significant) {
    if (value == 0.0) return "0";
    std::string text = CharsOf(value, std::chars_format::general, significant);
    return text.empty() ? "?" : text;
}

std::string ShortestText(double value) {
    if (value == 0.0) return "0";
    return CharsOf(value);
}

namespace {

// LeadingNumber with the index just past what it read (past the leading blanks when no
// number leads); without `convert` only that index is found and 0 returned.
double ReadLeading(std::string_view text, bool& overflow, std::size_t& end, bool convert = true) {
    overflow = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    end = i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    bool point = false;
    // Decimal exponent of the first non-zero digit (digit d at that place is worth d·10^lead),
    // used only to tell overflow from underflow.
    long long lead = 0;
    bool nonZero = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            if (!nonZero && c != '0') {
                nonZero = true;
                lead = point ? -(fractionZeros + 1) : 0;
            }
            if (!point) {
                if (nonZero) ++integerDigits;
            } else if (!nonZero) {
                ++fractionZeros;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    if (nonZero && integerDigits > 0) lead = integerDigits - 1;
    end = i;

    // The exponent counts only when at least one digit follows its letter and sign.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j)
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
            if (expNegative) exponent = -exponent;
            end = j;
        }
    }
    if (!convert) return 0.0;

    double value = 0.0;
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + end;
    const auto ec = std::from_chars(first, last, value, std::chars_format::general).ec;
    if (ec == std::errc::result_out_of_range) {
        if (nonZero && lead + exponent > 0) {
            overflow = true;
        }
        return 0.0;
    }
    if (ec != std::errc()) return 0.0;  // cannot happen for the scanned form
    if (value == 0.0) return 0.0;
    return negative ? -value : value;
}

}  // namespace

double LeadingNumber(std::string_view text, bool& overflow) {
    std::size_t end = 0;
    return ReadLeading(text, overflow, end);
}

std::string_view DroppedText(std::string_view text) {
    bool overflow = false;
    std::size_t end = 0;
    ReadLeading(text, overflow, end, false);
    std::string_view rest = text.substr(end);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
    return rest;
}

}  // namespace Module1
