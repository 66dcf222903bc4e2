// Display rounding, number formats and the leading-number rule of Module1.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "Module1.h"
#include "Request.h"

namespace {

// One RoundTo case: the input, the number of decimal places, and the exact double expected.
struct RoundCase {
    double value;
    int digits;
    double expected;
};

// Halves are exact here. 0.0625 at 3 digits scales to 62.5 and gives 0.062, while -0.0625 scales
// to -62.5 and gives -0.063, so a half goes down for either sign. -0.0005 becomes -0.001, and
// -0.0004 becomes zero.
TEST(RoundTo, HalfGoesTowardNegativeInfinityOtherFractionsToNearest) {
    const RoundCase cases[] = {
        {0.0625, 3, 0.062},   {-0.0625, 3, -0.063}, {0.0626, 3, 0.063},   {-0.0626, 3, -0.063},
        {0.0624, 3, 0.062},   {0.00104, 5, 0.00104}, {0.001044, 5, 0.00104}, {0.001046, 5, 0.00105},
        {1.5, 3, 1.5},        {2.0, 3, 2.0},        {0.0005, 3, 0.0},      {-0.0005, 3, -0.001},
        {179.88443229789854, 3, 179.884}, {0.25797591028102029, 5, 0.25798},
        {0.0, 3, 0.0},        {-0.0004, 3, 0.0},    {1e20, 3, 1e20},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ compares with ==, so the result must be the very double the decimal literal
        // denotes. It also means -0.0 and 0.0 count as equal here.
        EXPECT_EQ(Module1::RoundTo(c.value, c.digits), c.expected)
            << "RoundTo(" << c.value << ", " << c.digits << ")";
    }
}

// 1e306 scaled by 1e3 is 1e309, above the largest double (about 1.8e308), so the result is
// infinity with the input's sign. 1e305 scales to 1e308, which still fits, and comes back
// unchanged.
TEST(RoundTo, ScaledValueBeyondTheDoubleRangeGivesInfinityWithItsSign) {
    EXPECT_EQ(Module1::RoundTo(1e306, 3), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Module1::RoundTo(-1e306, 5), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Module1::RoundTo(1e305, 3), 1e305);
}

struct FormatCase {
    double value;
    const char* text;
};

// Below 1e15 a value prints as fixed decimals with no trailing zeros, and negative zero prints as
// "0". From 1e15 on it prints a mantissa and an E+ exponent. 0.1 + 0.2 shows that the text keeps
// every digit the double needs, not a fixed count.
TEST(GeneralFormat, PlainDecimalWithoutTrailingZerosOrNegativeZero) {
    const FormatCase cases[] = {
        {1.5, "1.5"},       {2.0, "2"},           {0.00104, "0.00104"}, {0.062, "0.062"},
        {-0.063, "-0.063"}, {0.0, "0"},           {-0.0, "0"},          {3052.143, "3052.143"},
        {-60.894, "-60.894"}, {100000.0, "100000"}, {0.1 + 0.2, "0.30000000000000004"},
        {999999999999999.9, "999999999999999.9"},
        {1e15, "1E+15"},   {1.5e20, "1.5E+20"},   {-2.5e16, "-2.5E+16"}, {1e305, "1E+305"},
    };
    for (const auto& c : cases) EXPECT_EQ(Module1::GeneralFormat(c.value), c.text) << c.value;
}

// A rounded value prints with no more decimals than it was rounded to. RoundTo(0.1 + 0.2, 3)
// prints "0.3", and a negative value that rounds to zero prints "0".
TEST(GeneralFormat, RoundedResultsShowAtMostTheirDecimals) {
    const FormatCase cases[] = {
        {Module1::RoundTo(0.0625, 3), "0.062"},
        {Module1::RoundTo(-0.0625, 3), "-0.063"},
        {Module1::RoundTo(0.1 + 0.2, 3), "0.3"},
        {Module1::RoundTo(-0.0001, 3), "0"},
        {Module1::RoundTo(-0.0, 5), "0"},
        {Module1::RoundTo(0.0010437081849830, 5), "0.00104"},
        {Module1::RoundTo(3052.1431584183779, 3), "3052.143"},
    };
    for (const auto& c : cases) EXPECT_EQ(Module1::GeneralFormat(c.value), c.text);
}

TEST(GeneralFormat, SameTextAsTheShortestFixedConversion) {
    // The display format takes a short cut for values with few decimals; it must give the
    // very text of the shortest fixed conversion for every value it is handed.
    std::mt19937_64 random(20261213);
    // to_chars in fixed format with no precision gives the shortest fixed text that reads back to
    // the same double. 400 characters hold even 5e-324 with its 324 decimals, and "-0" maps to "0"
    // as GeneralFormat does.
    auto reference = [](double value) {
        char buffer[400];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        std::string text(buffer, end);
        return text == "-0" ? std::string("0") : text;
    };
    std::uniform_int_distribution<int> digits(0, 5), magnitude(0, 14);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        // Rounded display values of every size, and arbitrary doubles that are not.
        const double raw = unit(random) * std::pow(10.0, magnitude(random));
        // Odd draws are rounded to 0 to 5 decimals, and even draws stay arbitrary doubles.
        // Magnitudes run up to 10^14.
        const double value = i % 2 ? Module1::RoundTo(raw, digits(random)) : raw;
        if (std::fabs(value) >= 1e15) continue;
        // The test stops at the first mismatch, and hexfloat prints the failing double's exact
        // bits.
        ASSERT_EQ(Module1::GeneralFormat(value), reference(value)) << std::hexfloat << value;
    }
    for (double value : {0.1, 0.00001, 0.00104, 1e-7, 999999999999999.9, 123456789012345.0,
                         -0.062, 5e-324, 0.30000000000000004})
        EXPECT_EQ(Module1::GeneralFormat(value), reference(value)) << value;
}

// The table fixes exact texts. The loop checks the round trip through LeadingNumber for long
// expansions, the subnormal 1e-310 and the largest finite double, with no overflow flagged.
TEST(ShortestText, ReadsBackToTheSameDouble) {
    const FormatCase cases[] = {
        {0.1, "0.1"}, {-0.0, "0"}, {0.0, "0"}, {3052.1433620517, "3052.1433620517"}, {300.0, "300"},
        {-60.894, "-60.894"},
    };
    for (const auto& c : cases) EXPECT_EQ(Module1::ShortestText(c.value), c.text);
    for (double v : {0.1 + 0.2, 1.0 / 3.0, 1e-310, 1.7976931348623157e308, -7.125143410933337}) {
        bool overflow = false;
        EXPECT_EQ(Module1::LeadingNumber(Module1::ShortestText(v), overflow), v);
        EXPECT_FALSE(overflow);
    }
}

// The text to read, the value expected, and whether the overflow flag must end up set.
struct LeadingCase {
    const char* text;
    double value;
    bool overflow;
};

// After leading blanks, the longest decimal prefix is read and the rest is ignored. An exponent
// counts only with a digit after e and its optional sign, so "3e+" reads 3. A bare sign or point,
// nan, inf, hex and full-width digits read as 0. Magnitudes beyond the double range give 0 with
// overflow set. Underflow gives 0 unflagged, and "0e999999" is zero, not an overflow.
TEST(LeadingNumber, TakesTheLongestLeadingNumberAndIgnoresTheRest) {
    const LeadingCase cases[] = {
        {"1.5MPa", 1.5, false},   {"1,5", 1.0, false},      {"abc", 0.0, false},
        {"", 0.0, false},         {"  300", 300.0, false},  {"\t7", 7.0, false},
        {"-2.5", -2.5, false},    {"+4", 4.0, false},       {".5", 0.5, false},
        {"5.", 5.0, false},       {"-.25x", -0.25, false},  {".", 0.0, false},
        {"-", 0.0, false},        {"+.e3", 0.0, false},     {"1.2.3", 1.2, false},
        {"3e2", 300.0, false},    {"3E-2", 0.03, false},    {"3e+2kg", 300.0, false},
        {"3e", 3.0, false},       {"3e+", 3.0, false},      {"3ex", 3.0, false},
        {"1 000", 1.0, false},    {"nan", 0.0, false},      {"inf", 0.0, false},
        {"0x10", 0.0, false},     {"- 5", 0.0, false},      {"１", 0.0, false},
        {"-0", 0.0, false},       {"007", 7.0, false},      {"1e-310", 1e-310, false},
        {"1e400", 0.0, true},     {"-1e400", 0.0, true},    {"1e-400", 0.0, false},
        {"-1e-400", 0.0, false},  {"0e999999", 0.0, false},
        {"1.7976931348623157e308", 1.7976931348623157e308, false},
        {"1.7976931348623159e308", 0.0, true},
        {"100000000000000000000000000000000000000e300", 0.0, true},
        {"0.000000000000000000000000000000000000001e-300", 0.0, false},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected value, so the check passes only if
        // LeadingNumber writes it in both directions.
        bool overflow = !c.overflow;
        const double value = Module1::LeadingNumber(c.text, overflow);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        // A zero result must be +0.0, so "-0" and "-1e-400" do not give negative zero.
        if (value == 0.0) {
            EXPECT_FALSE(std::signbit(value)) << '"' << c.text << "\" reads as -0";
        }
        EXPECT_EQ(overflow, c.overflow) << '"' << c.text << '"';
    }
}

// A comma-decimal locale, made with localedef into a temporary directory when the system
// has none installed.
bool SwitchToCommaLocale() {
    // An installed de_DE locale is tried first. Otherwise localedef builds one into a temporary
    // directory and LOCPATH points the C library at it before setlocale is retried. The function
    // returns false if localedef exits nonzero or the locale still cannot be set.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    const std::string dir = (std::filesystem::temp_directory_path() / "torvanel-locales").string();
    std::filesystem::create_directories(dir);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    ::setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(LeadingNumber, PointIsTheSeparatorWhateverTheLocale) {
    // Passing nullptr queries the locale without changing it. The name is copied because a later
    // setlocale call may overwrite the returned string.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!SwitchToCommaLocale()) GTEST_SKIP() << "no comma-decimal locale can be made here";
    // This confirms the switch took effect: strtod now reads a decimal comma, so the checks below
    // run under a comma locale.
    EXPECT_EQ(std::strtod("1,5", nullptr), 1.5) << "the C library does not read a decimal comma";
    bool overflow = false;
    // Even so, LeadingNumber reads the point and stops at the comma, and both formatters write a
    // point.
    EXPECT_EQ(Module1::LeadingNumber("1.5", overflow), 1.5);
    EXPECT_EQ(Module1::LeadingNumber("1,5", overflow), 1.0);
    EXPECT_EQ(Module1::GeneralFormat(1.5), "1.5");
    EXPECT_EQ(Module1::ShortestText(0.25), "0.25");
    // Only the first two entries are given, and their texts must come back exactly as written.
    const auto r = Query::Calculate({"0.15", "300.5"});
    EXPECT_EQ(r.texts[0], "0.15");
    EXPECT_EQ(r.texts[1], "300.5");
    // Every check above is non-fatal, so the saved locale is restored whenever the skip was not
    // taken.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace

// The remainder is what the leading number leaves, trimmed of surrounding blanks. "1.5MPa" leaves
// "MPa", "1 2" leaves "2", and an incomplete exponent leaves its letter and sign, so "1e+" leaves
// "e+". A complete but overflowing number like "1e400" leaves nothing.
TEST(DroppedText, WhatTheLeadingNumberLeavesUnread) {
    const struct {
        const char* text;
        const char* dropped;
    } cases[] = {
        {"", ""}, {" 1.5 ", ""}, {"2.5E-3", ""}, {"-.5", ""}, {"1e400", ""},
        {"1,5", ",5"}, {"1.5MPa", "MPa"}, {"abc", "abc"}, {"  abc ", "abc"}, {"nan", "nan"},
        {"inf", "inf"}, {"0x10", "x10"}, {"=1+1", "=1+1"}, {"1e", "e"}, {"1e+", "e+"}, {"+", "+"},
        {"1 2", "2"}, {"1..2", ".2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Module1::DroppedText(c.text), c.dropped) << '"' << c.text << '"';
}
