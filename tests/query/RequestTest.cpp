// The calculation request: seven entry texts to eighteen result texts, for every case of
// the chain, the rows that match no case, the ambient variants and the rounding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Module1.h"
#include "Module7.h"
#include "Request.h"

namespace {

using Query::Case;

// Expected content of one result box: an exact display text, "~figure" for a reference
// figure the unrounded value must show as (within half a unit of its last digit), or "*"
// for a box the row does not check.
using Boxes = std::array<const char*, Query::kResultCount>;

// One successful request: chosen is the case the request must report, and expected holds one
// pattern per result box, as read by Matches.
struct RequestCase {
    const char* name;
    Query::EntryTexts entries;  // Combo1..Combo5, Combo24, Combo25
    Case chosen;
    Boxes expected;  // Combo6..Combo23
};

::testing::AssertionResult Matches(const Query::RequestResult& r, int i, const std::string& want) {
    // Any pattern other than "*" must be non-empty, since front() is read on it.
    if (want == "*") return ::testing::AssertionSuccess();
    if (want.front() != '~') {
        if (r.texts[i] == want) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "box " << i << " shows \"" << r.texts[i] << "\", expected \"" << want << '"';
    }
    // Compares the unrounded value, not the text. Example: "~762.6" gives decimals 1 and half
    // 0.05, so values from 762.55 to 762.65 pass; "~3" gives decimals 0 and half 0.5. The factor 1
    // + 1e-9 keeps a value exactly half a unit away from failing on the binary error of pow and
    // stod.
    const std::string figure = want.substr(1);
    const auto point = figure.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(figure.size() - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    if (std::fabs(r.values[i] - std::stod(figure)) <= half * (1 + 1e-9)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << i << " value " << r.values[i] << " does not show as " << figure;
}

// A row must succeed with the stated case and an empty message before its boxes are compared; each
// box failure is reported on its own.
void ExpectRow(const RequestCase& c) {
    SCOPED_TRACE(c.name);
    const auto r = Query::Calculate(c.entries);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_TRUE(r.message.empty());
    for (int i = 0; i < Query::kResultCount; ++i) EXPECT_TRUE(Matches(r, i, c.expected[i]));
}

// Both columns of the typical request of 1 MPa and 300 °C.
constexpr Boxes kTypical = {"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "1105.839",
                            "1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "1105.839"};
// Every box shows "0", as a request does when nothing is typed or no text reads as a number.
constexpr Boxes kAllZero = {"0", "0", "0", "0", "0", "0", "0", "0", "0",
                            "0", "0", "0", "0", "0", "0", "0", "0", "0"};

// In the pressure-alone and temperature-alone rows, the first column of nine holds the
// saturated-water properties and the second the saturated-steam ones, as the routines test below
// checks; boxes 7 and 16 show the saturation temperature. Zero counts as empty, so temperature 0
// or dryness 0 with a pressure is the pressure-alone case. In the dryness box a superheat below 1
// K is shown plus 1, and a larger one as is: 180 °C gives 1 + (180 − 179.884) = 1.116, 300 °C
// gives 120.116, and 179 °C stays negative at −0.884.
const RequestCase kDirectCases[] = {
    {"typical 1 MPa 300 C", {"1", "300"}, Case::PressureTemperature, kTypical},
    {"pressure alone", {"1"}, Case::PressureAlone,
     {"1", "0", "~762.6", "~2.138", "0", "~0.001127", "0", "179.884", "~178.5",
      "1", "0", "~2776.167", "6.583", "0", "0.19429", "0", "179.884", "~978.01"}},
    {"pressure with temperature typed as 0", {"1", "0"}, Case::PressureAlone,
     {"1", "0", "*", "*", "0", "*", "0", "179.884", "*", "1", "0", "~2776.167", "6.583", "0", "0.19429", "0", "179.884", "*"}},
    {"pressure with dryness 0", {"1", "", "", "", "0"}, Case::PressureAlone,
     {"1", "0", "~762.6", "*", "0", "*", "0", "179.884", "*", "1", "0", "~2776.167", "*", "0", "*", "0", "179.884", "*"}},
    {"temperature alone", {"", "100"}, Case::TemperatureAlone,
     {"0", "100", "~419.06", "1.307", "0", "0.00104", "0.101", "0", "~62.1",
      "0", "100", "~2676", "~7.355", "0", "~1.673", "0.101", "0", "~667"}},
    {"slightly superheated: x is 1 plus the superheat", {"1", "180"}, Case::PressureTemperature,
     {"1", "180", "*", "*", "1.116", "*", "1.003", "0", "*", "1", "180", "*", "*", "1.116", "*", "1.003", "0", "*"}},
    {"superheated at 0.1 MPa", {"0.1", "100"}, Case::PressureTemperature,
     {"0.1", "100", "*", "*", "1.368", "*", "0.101", "0", "*", "0.1", "100", "*", "*", "1.368", "*", "0.101", "0", "*"}},
    {"subcooled: negative temperature difference", {"1", "179"}, Case::PressureTemperature,
     {"1", "179", "*", "*", "-0.884", "*", "*", "0", "*", "1", "179", "*", "*", "-0.884", "*", "*", "0", "*"}},
    {"pressure and dryness 1", {"1", "", "", "", "1"}, Case::PressureDryness,
     {"1", "179.884", "0", "0", "1", "0", "0", "0", "0",
      "1", "179.884", "~2776.167", "6.583", "1", "0.19429", "0", "0", "~978.01"}},
    {"pressure and dryness 0.5", {"1", "", "", "", "0.5"}, Case::PressureDryness,
     {"1", "179.884", "0", "0", "0.5", "0", "0", "0", "0",
      "1", "179.884", "~1769.4", "~4.360", "0.5", "~0.0977", "0", "0", "*"}},
    {"dryness 1.5 is passed on", {"1", "", "", "", "1.5"}, Case::PressureDryness,
     {"1", "179.884", "0", "0", "1.5", "0", "0", "0", "0", "1", "179.884", "~3783", "*", "1.5", "*", "0", "0", "*"}},
};

// The first column shows only pressure, temperature and the dryness box, with everything else 0,
// while the second column adds enthalpy, entropy, volume and exergy. Pressure with enthalpy also
// shows the saturation temperature in boxes 7 and 16, while pressure with entropy leaves them 0.
// The dryness box follows the same difference rule: 118.990 − 179.884 = −60.894 subcooled and
// 299.560 − 179.884 = 119.676 superheated.
const RequestCase kInverseCases[] = {
    {"pressure and enthalpy, wet", {"1", "", "2000"}, Case::PressureEnthalpy,
     {"1", "179.884", "0", "0", "~0.6145", "0", "0", "179.884", "0",
      "1", "179.884", "2000", "*", "~0.6145", "*", "0", "179.884", "*"}},
    {"pressure and enthalpy, subcooled", {"1", "", "500"}, Case::PressureEnthalpy,
     {"1", "~118.990", "0", "0", "~-60.894", "0", "0", "179.884", "0",
      "1", "~118.990", "500", "*", "~-60.894", "*", "0", "179.884", "*"}},
    {"pressure and enthalpy, superheated", {"1", "", "3051.2"}, Case::PressureEnthalpy,
     {"1", "~299.560", "0", "0", "~119.676", "0", "0", "179.884", "0",
      "1", "~299.560", "3051.2", "~7.1235", "~119.676", "*", "0", "179.884", "~1105.3"}},
    {"pressure and enthalpy, superheat below 1 K", {"0.1", "", "2676.5"}, Case::PressureEnthalpy,
     {"0.1", "~100.157", "0", "0", "~1.526", "0", "0", "*", "0",
      "0.1", "~100.157", "2676.5", "*", "~1.526", "*", "0", "*", "*"}},
    {"pressure and entropy, superheated", {"1", "", "", "7.1229"}, Case::PressureEntropy,
     {"1", "~299.401", "0", "0", "~119.517", "0", "0", "0", "0",
      "1", "~299.401", "~3050.858", "7.123", "~119.517", "*", "0", "0", "~1105.17"}},
    {"pressure and entropy, wet", {"1", "", "", "5"}, Case::PressureEntropy,
     {"1", "179.884", "0", "0", "0.644", "0", "0", "0", "0",
      "1", "179.884", "~2059.104", "5", "0.644", "*", "0", "0", "*"}},
    {"pressure and entropy, subcooled", {"1", "", "", "1.5"}, Case::PressureEntropy,
     {"1", "~117.517", "0", "0", "~-62.367", "0", "0", "0", "0",
      "1", "~117.517", "*", "1.5", "~-62.367", "*", "0", "0", "*"}},
    {"pressure and entropy, superheat 1.878 K", {"0.1", "", "", "7.37"}, Case::PressureEntropy,
     {"0.1", "~101.510", "0", "0", "~1.878", "0", "0", "0", "0",
      "0.1", "~101.510", "*", "7.37", "~1.878", "*", "0", "0", "*"}},
    {"enthalpy and entropy, superheated", {"", "", "3051.2", "7.1229"}, Case::EnthalpyEntropy,
     {"1.001", "~299.577", "0", "0", "~119.634", "0", "0", "0", "0",
      "1.001", "~299.577", "3051.2", "7.123", "~119.634", "~0.25741", "0", "0", "1105.509"}},
    {"enthalpy and entropy, wet", {"", "", "2000", "5"}, Case::EnthalpyEntropy,
     {"0.619", "~160.052", "0", "0", "0.636", "0", "0", "0", "0",
      "0.619", "~160.052", "2000", "5", "0.636", "*", "0", "0", "*"}},
    {"enthalpy and entropy, wet of high dryness", {"", "", "2500", "6.5"}, Case::EnthalpyEntropy,
     {"*", "~128.376", "0", "0", "0.9", "0", "0", "0", "0", "*", "~128.376", "2500", "6.5", "0.9", "*", "0", "0", "*"}},
    {"enthalpy and entropy at 0.1 MPa", {"", "", "2875.3", "7.8343"}, Case::EnthalpyEntropy,
     {"0.1", "~199.974", "0", "0", "*", "0", "0", "0", "0", "0.1", "~199.974", "2875.3", "7.834", "*", "*", "0", "0", "*"}},
};

// Rows with no case echo pressure, temperature and dryness into both columns and enthalpy and
// entropy into the second only, leaving the rest 0. Box 17 then shows h − 273.16·s: 100 − 273.16 ×
// 0.1 = 72.684 and −5 − 273.16 × 1 = −278.16. A negative value or a third entry is enough to match
// no case.
const RequestCase kNoCaseRows[] = {
    {"all boxes empty", {}, Case::None, kAllZero},
    {"pressure, temperature and dryness", {"1", "100", "", "", "0.5"}, Case::None,
     {"1", "100", "0", "0", "0.5", "0", "0", "0", "0", "1", "100", "0", "0", "0.5", "0", "0", "0", "0"}},
    {"temperature, enthalpy and entropy", {"", "1", "100", "0.1"}, Case::None,
     {"0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "1", "100", "0.1", "0", "0", "0", "0", "72.684"}},
    {"pressure, enthalpy and temperature", {"1", "5", "2000"}, Case::None,
     {"1", "5", "0", "0", "0", "0", "0", "0", "0", "1", "5", "2000", "0", "0", "0", "0", "0", "2000"}},
    {"negative dryness", {"1", "", "", "", "-0.1"}, Case::None,
     {"1", "0", "0", "0", "-0.1", "0", "0", "0", "0", "1", "0", "0", "0", "-0.1", "0", "0", "0", "0"}},
    {"negative pressure", {"-1"}, Case::None,
     {"-1", "0", "0", "0", "0", "0", "0", "0", "0", "-1", "0", "0", "0", "0", "0", "0", "0", "0"}},
    {"enthalpy alone", {"", "", "2000"}, Case::None,
     {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "2000", "0", "0", "0", "0", "0", "2000"}},
    {"negative enthalpy with entropy", {"", "", "-5", "1"}, Case::None,
     {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-5", "1", "0", "0", "0", "0", "-278.16"}},
    {"temperature and dryness", {"", "100", "", "", "0.5"}, Case::None,
     {"0", "100", "0", "0", "0.5", "0", "0", "0", "0", "0", "100", "0", "0", "0.5", "0", "0", "0", "0"}},
};

// Rounding to three places sends both exact binary ties, 0.0625 and −0.0625, to the lower number:
// 0.062 and −0.063. A value that rounds to −0 shows "0". Each box reads the number at the start of
// its text, after leading blanks, and stops at the first character that cannot continue it: "1MPa"
// and "1,5" read 1, "3e2" reads 300, and a text that starts with no number reads 0. "-0" reads as
// zero and so counts as empty.
const RequestCase kRoundingAndReading[] = {
    {"half rounds down", {"", "1", "", "", "0.0625"}, Case::None,
     {"0", "1", "0", "0", "0.062", "0", "0", "0", "0", "0", "1", "0", "0", "0.062", "0", "0", "0", "0"}},
    {"negative half rounds away from zero", {"", "1", "", "", "-0.0625"}, Case::None,
     {"0", "1", "0", "0", "-0.063", "0", "0", "0", "0", "0", "1", "0", "0", "-0.063", "0", "0", "0", "0"}},
    {"above half rounds up", {"", "1", "", "", "0.0626"}, Case::None,
     {"*", "*", "*", "*", "0.063", "*", "*", "*", "*", "*", "*", "*", "*", "0.063", "*", "*", "*", "*"}},
    {"pressure shown back in MPa, rounded", {"0.0625", "1", "", "", "1"}, Case::None,
     {"0.062", "1", "0", "0", "1", "0", "0", "0", "0", "0.062", "1", "0", "0", "1", "0", "0", "0", "0"}},
    {"tiny negative value never shows -0", {"", "1", "", "", "-0.0001"}, Case::None,
     {"0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0"}},
    {"-0 typed as dryness is the pressure-alone case", {"1", "", "", "", "-0"}, Case::PressureAlone,
     {"1", "0", "*", "*", "0", "*", "0", "179.884", "*", "1", "0", "*", "*", "0", "*", "0", "179.884", "*"}},
    {"units after the numbers", {"1MPa", "300°C"}, Case::PressureTemperature, kTypical},
    {"comma ends the number", {"1,5", "300"}, Case::PressureTemperature, kTypical},
    {"blanks and exponent", {"  1", "3e2"}, Case::PressureTemperature, kTypical},
    {"text that is not a number reads 0", {"abc", "xyz", "h", "s", "x", "p0", "t0"}, Case::None, kAllZero},
};

// Exergy depends on which ambient boxes are filled. With ambient pressure alone it is unchanged
// from the plain request. With ambient temperature alone, T0 is that temperature plus 273.16 and
// no ambient state is subtracted. With both, the ambient state is computed and subtracted. With
// all other boxes empty, h = s = 0 and (0 − h0) − T0(0 − s0) = −h0 + T0·s0, the same term the
// dryness case puts in box 8.
const RequestCase kAmbientVariants[] = {
    {"ambient pressure alone: no ambient state, T0 = 273.16 K", {"1", "300", "", "", "", "0.1"},
     Case::PressureTemperature, kTypical},
    {"ambient temperature alone: T0 = 293.16 K without an ambient state", {"1", "300", "", "", "", "", "20"},
     Case::PressureTemperature,
     {"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "~963.34",
      "1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "~963.34"}},
    {"both ambient boxes: exergy relative to water at 0.1 MPa, 20 C", {"1", "300", "", "", "", "0.1", "20"},
     Case::PressureTemperature,
     {"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "~966",
      "1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "~966"}},
    {"liquid side of the dryness case: -h0 + T0 s0", {"1", "", "", "", "0.5", "0.1", "20"}, Case::PressureDryness,
     {"1", "179.884", "0", "0", "0.5", "0", "0", "0", "~3", "*", "*", "*", "*", "*", "*", "*", "*", "*"}},
    {"liquid side of the dryness case without ambient state", {"1", "", "", "", "0.5", "", "20"},
     Case::PressureDryness,
     {"1", "179.884", "0", "0", "0.5", "0", "0", "0", "0", "*", "*", "*", "*", "*", "*", "*", "*", "*"}},
    {"ambient with everything else empty", {"", "", "", "", "", "0.1", "20"}, Case::None,
     {"0", "0", "0", "0", "0", "0", "0", "0", "~3", "0", "0", "0", "0", "0", "0", "0", "0", "~3"}},
};

// Each table is its own test, so a failure names the group, and SCOPED_TRACE names the row.
TEST(RequestTable, DirectCases) {
    for (const auto& c : kDirectCases) ExpectRow(c);
}

TEST(RequestTable, InverseCases) {
    for (const auto& c : kInverseCases) ExpectRow(c);
}

TEST(RequestTable, RowsThatMatchNoCaseEchoTheEntries) {
    for (const auto& c : kNoCaseRows) ExpectRow(c);
}

TEST(RequestTable, RoundingAndTheLeadingNumberRule) {
    for (const auto& c : kRoundingAndReading) ExpectRow(c);
}

TEST(RequestTable, AmbientVariants) {
    for (const auto& c : kAmbientVariants) ExpectRow(c);
}

TEST(Request, ExergyUsesTheComputedAmbientState) {
    Module7::LoadCoefficients();
    double x0 = 0, v0 = 0, h0 = 0, s0 = 0;
    // The ambient state of 0.1 MPa and 20 °C, passed as 1.0 because the routines take ten times
    // the MPa value.
    Module7::StateFromPT(1.0, 20.0, x0, v0, h0, s0);
    const auto r = Query::Calculate({"1", "300", "", "", "", "0.1", "20"});
    ASSERT_TRUE(r.ok);
    const double T0 = 20.0 + 273.16;
    // Box 17 is checked from the unrounded boxes 11 and 12, so the shown rounding plays no part.
    EXPECT_DOUBLE_EQ(r.values[17], (r.values[11] - h0) - T0 * (r.values[12] - s0));
    // Pressure with temperature fills both columns alike, so the two exergy boxes match exactly.
    EXPECT_EQ(r.values[8], r.values[17]);
    const auto wet = Query::Calculate({"1", "", "", "", "0.5", "0.1", "20"});
    ASSERT_TRUE(wet.ok);
    // The dryness case's first column has h = s = 0, which leaves only the ambient terms.
    EXPECT_DOUBLE_EQ(wet.values[8], -h0 + T0 * s0);
}

TEST(Request, AmbientTemperatureBelowZeroCountsAsEntered) {
    const auto cold = Query::Calculate({"1", "300", "", "", "", "0.1", "-10"});
    const auto none = Query::Calculate({"1", "300", "", "", "", "", "-10"});
    ASSERT_TRUE(cold.ok) << cold.message;
    ASSERT_TRUE(none.ok) << none.message;
    // An ambient temperature below zero still counts as entered, so with ambient pressure it
    // yields an ambient state and a different exergy.
    EXPECT_NE(cold.values[17], none.values[17]);
    // Without ambient pressure, T0 = −10 + 273.16 = 263.16 and nothing is subtracted.
    EXPECT_DOUBLE_EQ(none.values[17], none.values[11] - (-10 + 273.16) * none.values[12]);
}

// Each case's working values equal the property routines called as the chain describes,
// bit for bit: a wrong argument order, a missing tenfold or a swapped column shows here.
TEST(Request, CasesCallThePropertyRoutinesAsDescribed) {
    Module7::LoadCoefficients();
    {
        const auto r = Query::Calculate({"1"});
        const double ts = Module7::SatTemperature(10);
        double vl, hl, sl, v, h, s;
        Module7::WaterProps(10, ts, vl, hl, sl);
        Module7::SteamProps(10, ts, v, h, s);
        EXPECT_EQ(r.values[7], ts);
        EXPECT_EQ(r.values[2], hl);
        EXPECT_EQ(r.values[3], sl);
        EXPECT_EQ(r.values[5], vl);
        EXPECT_EQ(r.values[11], h);
        EXPECT_EQ(r.values[12], s);
        EXPECT_EQ(r.values[14], v);
        // With no ambient boxes, box 8 uses T0 = 273.16 and no ambient state.
        EXPECT_EQ(r.values[8], hl - 273.16 * sl);
    }
    {
        const auto r = Query::Calculate({"", "150"});
        const double ps = Module7::SatPressure(150);
        double vl, hl, sl, v, h, s;
        Module7::WaterProps(ps, 150, vl, hl, sl);
        Module7::SteamProps(ps, 150, v, h, s);
        // SatPressure works in the tenfold unit, so both columns show its result divided by 10.
        EXPECT_EQ(r.values[6], ps / 10);
        EXPECT_EQ(r.values[15], ps / 10);
        EXPECT_EQ(r.values[2], hl);
        EXPECT_EQ(r.values[11], h);
        EXPECT_EQ(r.values[14], v);
    }
    {
        const auto r = Query::Calculate({"5", "", "2500"});
        double x, t, v, s;
        Module7::StateFromPH(50, 2500, x, t, v, s);
        // For pressure with enthalpy, the solved temperature and dryness land in the first column,
        // boxes 1 and 4.
        EXPECT_EQ(r.values[1], t);
        EXPECT_EQ(r.values[4], x);
        EXPECT_EQ(r.values[14], v);
        EXPECT_EQ(r.values[12], s);
        EXPECT_EQ(r.values[7], Module7::SatTemperature(50));
    }
    {
        const auto r = Query::Calculate({"5", "", "", "6"});
        double x, t, v, h;
        Module7::StateFromPS(50, 6, x, t, v, h);
        // Pressure with entropy puts them in the second column instead, boxes 10 and 13.
        EXPECT_EQ(r.values[10], t);
        EXPECT_EQ(r.values[13], x);
        EXPECT_EQ(r.values[14], v);
        EXPECT_EQ(r.values[11], h);
    }
    {
        const auto r = Query::Calculate({"", "", "3000", "7"});
        double x, p, t, v;
        Module7::StateFromHS(3000, 7, x, p, t, v);
        // The pressure solved from (h, s) comes back in the tenfold unit and is shown divided by
        // 10.
        EXPECT_EQ(r.values[0], p / 10);
        EXPECT_EQ(r.values[10], t);
        EXPECT_EQ(r.values[13], x);
        EXPECT_EQ(r.values[14], v);
    }
    {
        const auto r = Query::Calculate({"2", "", "", "", "0.3"});
        double t, v, h, s;
        // Dryness 0.3 at 2 MPa, given as 20.
        Module7::WetStateFromPX(20, 0.3, t, v, h, s);
        EXPECT_EQ(r.values[1], t);
        EXPECT_EQ(r.values[11], h);
        EXPECT_EQ(r.values[12], s);
        EXPECT_EQ(r.values[14], v);
    }
}

TEST(Request, KeepsNoStateBetweenRequests) {
    const Query::EntryTexts typical = {"1", "300"};
    const auto first = Query::Calculate(typical);
    const auto other = Query::Calculate({"", "", "2000", "5"});
    // A failed request between two equal ones must not change the second one's answer.
    const auto failed = Query::Calculate({"19.75"});
    const auto again = Query::Calculate(typical);
    ASSERT_TRUE(first.ok && other.ok && again.ok);
    EXPECT_FALSE(failed.ok);
    // Texts and values must match exactly, so nothing carried over from the other requests can
    // nudge a digit.
    EXPECT_EQ(first.texts, again.texts);
    EXPECT_EQ(first.values, again.values);
    // A later request shows 0, never an earlier result, where its case sets nothing.
    const auto empty = Query::Calculate({});
    for (const auto& text : empty.texts) EXPECT_EQ(text, "0");
}

TEST(Request, ResultDigitsAreFiveOnlyForTheSpecificVolumes) {
    // Boxes 5 and 14 hold the specific volumes, as the routines test shows; every other box has
    // three places.
    for (int i = 0; i < Query::kResultCount; ++i)
        EXPECT_EQ(Query::ResultDigits(i), (i == 5 || i == 14) ? 5 : 3) << i;
}

// Entries as numbers already read: zero means the box was left empty, and each negative value in
// the list matches no row.
struct ChainCase {
    double p, t, h, s, x;
    Case expected;
};

// A request matches only one exact set of filled boxes. Adding a third entry to a valid pair, as
// in pressure, enthalpy and entropy, gives None, as do entropy alone and temperature with dryness.
TEST(Request, ChainTakesTheFirstMatchingRow) {
    const ChainCase cases[] = {
        {10, 0, 0, 0, 0, Case::PressureAlone},       {10, 300, 0, 0, 0, Case::PressureTemperature},
        {10, 0, 2000, 0, 0, Case::PressureEnthalpy}, {0, 100, 0, 0, 0, Case::TemperatureAlone},
        {0, 0, 2000, 5, 0, Case::EnthalpyEntropy},   {10, 0, 0, 0, 0.5, Case::PressureDryness},
        {10, 0, 0, 5, 0, Case::PressureEntropy},     {0, 0, 0, 0, 0, Case::None},
        {10, 0, 2000, 5, 0, Case::None},             {0, 100, 0, 0, 0.5, Case::None},
        {10, 100, 2000, 0, 0, Case::None},           {-10, 0, 0, 0, 0, Case::None},
        {0, -5, 0, 0, 0, Case::None},                {10, 0, -1, 0, 0, Case::None},
        {10, 0, 0, -1, 0, Case::None},               {0, 0, 2000, -5, 0, Case::None},
        {0, 0, 0, 5, 0, Case::None},                 {10, 0, 0, 0, -0.5, Case::None},
        {10, 0, 2000, 0, 0.5, Case::None},           {10, 0, 0, 5, 0.5, Case::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Query::ChooseCase(c.p, c.t, c.h, c.s, c.x), c.expected)
            << c.p << ' ' << c.t << ' ' << c.h << ' ' << c.s << ' ' << c.x;
}

}  // namespace
