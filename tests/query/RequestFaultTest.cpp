// Requests that meet a fault: no result texts, one Chinese message naming what went wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Module1.h"
#include "Module7.h"
#include "Request.h"

namespace {

using Query::FaultCode;

// One failing request: name labels the row in SCOPED_TRACE, code is the exact fault expected, and
// each of mentions is a byte substring that must occur somewhere in the message, in any order.
struct FaultCase {
    const char* name;
    Query::EntryTexts entries;
    FaultCode code;
    std::vector<std::string> mentions;  // parts the message must contain
};

// ASSERT_FALSE ends the row at once if the request succeeds, so the later checks only ever inspect
// failed results, whose texts must all be empty and whose values must all be exactly 0.0.
void ExpectFault(const FaultCase& c) {
    SCOPED_TRACE(c.name);
    const auto r = Query::Calculate(c.entries);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.code, c.code) << r.message;
    for (const auto& text : r.texts) EXPECT_TRUE(text.empty());
    for (double value : r.values) EXPECT_EQ(value, 0.0);
    for (const auto& part : c.mentions) EXPECT_NE(r.message.find(part), std::string::npos) << r.message << "\n  lacks: " << part;
    // Only the lowercase spellings are searched; stream or printf formatting of a NaN or infinite
    // double prints these.
    EXPECT_EQ(r.message.find("nan"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("inf"), std::string::npos) << r.message;
}

// Faults while reading the boxes. Position picks the box: first pressure, second temperature,
// fifth dryness, sixth ambient pressure, seventh ambient temperature. The tenfold rows read fine
// but overflow when multiplied by ten: 1e308 × 10 = 1e309 and -5e307 × 10 = -5e308, both beyond
// the largest double of about 1.8e308, while 1e308 itself fits.
const FaultCase kReadingFaults[] = {
    {"pressure beyond the double range", {"1e400"}, FaultCode::BoxOutOfRange, {"「压力(MPa)」", "1e400", "1.8E+308"}},
    {"temperature beyond the double range", {"1", "-1e999"}, FaultCode::BoxOutOfRange, {"「温度（度）」", "-1e999"}},
    {"dryness beyond the double range", {"1", "", "", "", "2e308"}, FaultCode::BoxOutOfRange, {"「干度（温差）」"}},
    {"ambient temperature beyond the double range", {"1", "300", "", "", "", "0.1", "1e309"},
     FaultCode::BoxOutOfRange, {"「环境温度（度）」", "1e309"}},
    {"tenfold pressure overflows", {"1e308", "300"}, FaultCode::PressureTenfoldOverflow,
     {"「压力(MPa)」", "1e+308 MPa", "bar", "1.8E+307 MPa"}},
    {"tenfold ambient pressure overflows", {"1", "300", "", "", "", "-5e307", "20"},
     FaultCode::PressureTenfoldOverflow, {"「环境压力（MPa)」", "-5e+307 MPa"}},
};

const FaultCase kPropertyFaults[] = {
    {"saturated water by pressure alone", {"19.75"}, FaultCode::SaturatedWaterByPressure,
     {"单独输入压力", "19.75 MPa", "饱和水", "19.746 MPa", "32.38 MPa", "22.12 MPa", "外推"}},
    {"saturated water just above the limit", {"19.747"}, FaultCode::SaturatedWaterByPressure, {"19.747 MPa"}},
    {"saturated water by pressure with dryness", {"19.75", "", "", "", "0.5"}, FaultCode::SaturatedWaterByPressure,
     {"压力和干度", "19.75 MPa", "19.746 MPa"}},
    {"saturated water by pressure and enthalpy", {"19.75", "", "1000"}, FaultCode::SaturatedWaterByPressure,
     {"压力和比焓", "19.75 MPa", "19.746 MPa"}},
    {"saturated water by pressure and entropy", {"19.75", "", "", "3"}, FaultCode::SaturatedWaterByPressure,
     {"压力和比熵", "19.75 MPa", "19.746 MPa"}},
    {"saturated water by pressure above the critical pressure", {"25"}, FaultCode::SaturatedWaterByPressure,
     {"25 MPa"}},
    {"saturated water far below the triple point", {"1e-7", "", "", "", "0.5"}, FaultCode::SaturatedWaterByPressure,
     {"1e-07 MPa", "三相点", "1.2e-08 到 1.1e-07 MPa"}},
    {"wet steam of an (h, s) pair far below the triple point", {"", "", "1000", "5.46"},
     FaultCode::SaturatedWaterByPressure, {"1000 kJ/kg", "5.46 kJ/(kg·K)", "湿蒸汽", "三相点"}},
    {"saturated water by temperature alone", {"", "364.7"}, FaultCode::SaturatedWaterByTemperature,
     {"364.7 °C", "饱和水", "364.638 °C", "406.23 °C", "374.15 °C", "外推"}},
    {"saturation temperature does not settle, pressure alone", {"130"}, FaultCode::SatTemperatureNotSettling,
     {"130 MPa", "饱和温度", "128.4 MPa"}},
    {"saturation temperature does not settle, pressure and temperature", {"129", "500"},
     FaultCode::SatTemperatureNotSettling, {"129 MPa", "128.4 MPa"}},
    {"saturation temperature overflows far above", {"1e10", "500"}, FaultCode::SatTemperatureNotSettling,
     {"1e+10 MPa"}},
    {"saturation temperature does not settle at a tiny pressure", {"1e-18", "20"},
     FaultCode::SatTemperatureNotSettling, {"1e-18 MPa", "过低"}},
    {"saturation pressure of a huge temperature", {"1", "1e6"}, FaultCode::SatPressureOverflow, {"1000000 °C"}},
    {"saturation pressure of a huge temperature alone", {"", "1e5"}, FaultCode::SatPressureOverflow, {"100000 °C"}},
    {"subcooled water next to saturation at 20 MPa", {"20", "365.5"}, FaultCode::SubcooledNearSaturation,
     {"20 MPa", "365.5 °C", "过冷水", "饱和温度为 365.70"}},
    {"subcooled iteration at 15 MPa does not settle", {"15", "", "1609.4"}, FaultCode::SubcooledNearSaturation,
     {"15 MPa", "1609.4 kJ/kg", "过冷水", "1611.01 kJ/kg"}},
    {"subcooled iteration at 18 MPa by entropy", {"18", "", "", "3.869"}, FaultCode::SubcooledNearSaturation,
     {"18 MPa", "3.869 kJ/(kg·K)", "过冷水"}},
    {"(h, s) of subcooled water", {"", "", "1000", "2.6"}, FaultCode::HsOutOfReach,
     {"1000 kJ/kg", "2.6 kJ/(kg·K)", "超出由比焓和比熵可求的范围", "2501–4159 kJ/kg", "5.05–11.92 kJ/(kg·K)",
      "过冷水", "低干度", "压力和比焓", "压力和比熵"}},
    {"(h, s) just above the fitted vapour line, below the saturated-vapour line", {"", "", "2583.9", "8.1488"},
     FaultCode::HsNotSolvable,
     {"2583.9 kJ/kg", "8.1488 kJ/(kg·K)", "位于饱和蒸汽线以下", "0.00998969", "45.367", "低于该压力下的饱和温度"}},
    {"(h, s) at a tiny pressure below the saturation temperature", {"", "", "2200.378", "22.12"},
     FaultCode::HsNotSolvable, {"2200.378 kJ/kg", "22.12 kJ/(kg·K)", "位于饱和蒸汽线以下", "-164.5"}},
    {"(h, s) of wet steam of low dryness", {"", "", "1200", "3.2"}, FaultCode::HsOutOfReach, {"1200 kJ/kg"}},
    {"(h, s) far above the vapour line", {"", "", "3000", "100"}, FaultCode::HsOutOfReach,
     {"3000 kJ/kg", "100 kJ/(kg·K)", "压力和比焓"}},
    {"superheated iteration by entropy leaves the formulation", {"1", "", "", "20"},
     FaultCode::SuperheatedNotSettling, {"1 MPa", "20 kJ/(kg·K)", "过热蒸汽"}},
    {"superheated iteration by enthalpy leaves the formulation", {"1", "", "1e5"},
     FaultCode::SuperheatedNotSettling, {"100000 kJ/kg"}},
    {"below the triple point no subcooled water by enthalpy", {"1e-9", "", "62.5"}, FaultCode::NotSubcooledWater,
     {"1e-09 MPa", "62.5 kJ/kg", "三相点"}},
    {"below the triple point no subcooled water by entropy", {"1e-9", "", "", "0.5"}, FaultCode::NotSubcooledWater,
     {"0.5 kJ/(kg·K)", "三相点"}},
};

// Faults after the main properties: the ambient state, the exergy and the display rounding. In the
// exergy row T0 = 1e308 + 273.16 and s = 10, so T0·s alone is about 1e309 and overflows.
const FaultCase kLaterFaults[] = {
    {"negative ambient pressure", {"1", "300", "", "", "", "-0.1", "20"}, FaultCode::AmbientState,
     {"环境状态", "-0.1 MPa", "20 °C", "环境压力须大于 0"}},
    {"ambient temperature at absolute zero", {"1", "300", "", "", "", "0.1", "-273.15"}, FaultCode::AmbientState,
     {"环境状态", "-273.15 °C", "绝对零度"}},
    {"ambient temperature below absolute zero", {"", "", "", "", "", "0.1", "-300"}, FaultCode::AmbientState,
     {"环境状态", "-300 °C"}},
    {"ambient subcooled water near saturation at high pressure", {"1", "300", "", "", "", "20", "365.5"},
     FaultCode::AmbientState, {"环境状态", "20 MPa", "365.5 °C", "过冷水"}},
    {"ambient pressure where saturation does not settle", {"1", "300", "", "", "", "130", "20"},
     FaultCode::AmbientState, {"环境状态", "130 MPa", "128.4 MPa"}},
    {"exergy overflows", {"", "1", "", "10", "", "", "1e308"}, FaultCode::ExergyOverflow,
     {"火用", "10 kJ/(kg·K)", "1e+308 °C"}},
    {"enthalpy too large for the display rounding", {"", "1", "1e306"}, FaultCode::DisplayOverflow,
     {"「比焓(kJ/kg)」", "1e+306"}},
    {"pressure too large for the display rounding", {"1e306", "1", "", "", "1"}, FaultCode::DisplayOverflow,
     {"「压力(MPa)」"}},
};

// Each stage runs as its own test; SCOPED_TRACE in ExpectFault names the failing row.
TEST(RequestFaults, ReadingTheBoxes) {
    for (const auto& c : kReadingFaults) ExpectFault(c);
}

TEST(RequestFaults, PropertyRoutines) {
    for (const auto& c : kPropertyFaults) ExpectFault(c);
}

TEST(RequestFaults, AmbientStateExergyAndRounding) {
    for (const auto& c : kLaterFaults) ExpectFault(c);
}

// Well-formed UTF-8: every lead byte is followed by its continuation bytes.
::testing::AssertionResult WellFormedUtf8(const std::string& text) {
    // i always lands on a lead byte, and each character's length is taken from that byte alone.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A 10xxxxxx byte can only continue a character, and no lead byte reaches 0xF8, so either
        // one at a lead position means a cut character or text that is not UTF-8.
        if ((c & 0xC0) == 0x80 || c >= 0xF8) return ::testing::AssertionFailure() << "bad lead byte at " << i;
        // Example: 0xE5 is at least 0xE0 and below 0xF0, so its length is 3; in the third test
        // text only one continuation byte follows it, so the check fails.
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // The bound is tested first, so a character cut at the end of the text is reported instead
        // of being read past.
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return ::testing::AssertionFailure() << "cut character at " << i;
        i += length;
    }
    return ::testing::AssertionSuccess();
}

TEST(RequestFaults, QuotedBoxTextIsAlwaysWellFormedUtf8) {
    // Each text starts with 1e400, so the pressure box always fails and its text is quoted; the
    // first text is 39 ASCII bytes followed by multi-byte characters.
    const std::string texts[] = {
        "1e400" + std::string(34, ' ') + "压力压力",  // a long text cut inside a character
        "1e400\xFF\xFE",                             // bytes that are not UTF-8
        "1e400\xE5\x8E",                             // a character cut short at the end
    };
    for (const auto& text : texts) {
        const auto r = Query::Calculate({text});
        // Any other fault would bring a message without the quote, and the UTF-8 check would then
        // prove nothing about quoting.
        ASSERT_EQ(r.code, FaultCode::BoxOutOfRange);
        EXPECT_TRUE(WellFormedUtf8(r.message)) << r.message;
        EXPECT_NE(r.message.find("1e400"), std::string::npos);
    }
}

TEST(RequestFaults, BoxesAreReadInOrderSoTheFirstBadBoxIsNamed) {
    const auto r = Query::Calculate({"1e400", "1e400", "", "", "", "", "1e400"});
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("「压力(MPa)」"), std::string::npos);
    // Both later bad boxes have names containing this text, so its absence shows that reading
    // stops at the first bad box.
    EXPECT_EQ(r.message.find("温度"), std::string::npos);
}

// The saturation line to the last bit: StateFromPT has no dryness to go on, so the
// request asks for one instead of showing zeros as properties.
TEST(RequestFaults, PressureAndTemperatureExactlyOnTheSaturationLine) {
    Module7::LoadCoefficients();
    // The routines take ten times the MPa entry, so 10 stands for 1 MPa; ShortestText lets the
    // typed temperature read back as exactly this saturation temperature.
    const std::string ts = Module1::ShortestText(Module7::SatTemperature(10));
    // "179.8844" is a prefix of the typed text, so it matches however many digits follow.
    const FaultCase onLine = {"on the saturation line", {"1", ts}, FaultCode::SaturationLine,
                              {"1 MPa", "179.8844", "饱和线", "干度"}};
    ExpectFault(onLine);
    const std::string ts0 = Module1::ShortestText(Module7::SatTemperature(1));
    const FaultCase ambientOnLine = {"ambient on the saturation line", {"1", "300", "", "", "", "0.1", ts0},
                                     FaultCode::AmbientState, {"环境状态", "饱和线"}};
    ExpectFault(ambientOnLine);
}

// Whatever is typed, a request gives either finite result texts or a message, never
// "nan", "inf" or a text that does not read back as a number.
TEST(RequestFaults, NoEntryGivesANonFiniteResult) {
    // Ordinary values, figures from the fault tables, extremes near the double limits, "-0", "nan"
    // and "inf".
    const std::vector<std::string> texts = {
        "", "0", "1", "-1", "0.5", "1e-300", "1e300", "1e308", "19.75", "300", "1e6",
        "2.6", "7", "3000", "nan", "inf", "-0", "364.7", "130", "-273.15", "1e-18",
    };
    // A fixed seed gives the same requests on each run with the same standard library, so a
    // failing row can be typed back from its trace.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    // Each box is filled with chance 0.4, so on average 7 × 0.4 = 2.8 boxes are filled.
    std::bernoulli_distribution empty(0.6);
    for (int n = 0; n < 1500; ++n) {
        Query::EntryTexts entries;
        for (auto& entry : entries) entry = empty(random) ? "" : texts[pick(random)];
        const auto r = Query::Calculate(entries);
        std::string trace;
        for (const auto& entry : entries) trace += "[" + entry + "]";
        SCOPED_TRACE(trace);
        // A failed request needs a message, a code other than None and no result texts.
        if (!r.ok) {
            ASSERT_FALSE(r.message.empty());
            ASSERT_NE(r.code, FaultCode::None);
            for (const auto& text : r.texts) ASSERT_TRUE(text.empty());
            continue;
        }
        for (int i = 0; i < Query::kResultCount; ++i) {
            ASSERT_TRUE(std::isfinite(r.values[i]));
            bool overflow = false;
            const double shown = Module1::LeadingNumber(r.texts[i], overflow);
            ASSERT_FALSE(overflow);
            // The shown text must be the value rounded to the box's digits. Adding 0.0 turns -0.0
            // into +0.0; == treats both zeros alike, and the last check rejects the text "-0".
            ASSERT_EQ(shown, Module1::RoundTo(r.values[i], Query::ResultDigits(i)) + 0.0) << r.texts[i];
            // Every spelling of NaN or infinity contains an n or N, so this catches "nan", "inf",
            // "NaN" and "Infinity" at once.
            ASSERT_EQ(r.texts[i].find_first_of("nN"), std::string::npos) << r.texts[i];
            ASSERT_NE(r.texts[i], "-0");
        }
    }
}

}  // namespace
