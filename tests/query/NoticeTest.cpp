// Notices of the request: each situation on one case (code, boxes, the range named), none
// for states inside IFC-67's range, and the box texts read only in part.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Module1.h"
#include "Module7.h"
#include "Request.h"

namespace {

using Query::NoticeCode;

struct Expected {
    NoticeCode code;
    const char* boxes;  // Combo23..Combo6, as std::bitset prints it; "" leaves them unchecked
    std::vector<std::string> mentions;
};

struct NoticeCase {
    const char* name;
    Query::EntryTexts entries;
    bool ok;
    std::vector<Expected> notices;  // in order
};

// Box sets, Combo23 (left) .. Combo6 (right).
constexpr const char* kSaturatedByPressure = "110101100110101100";   // h s v ts e, both sides
constexpr const char* kSaturatedByTemperature = "101101100101101100";  // h s v ps e
constexpr const char* kSingleState = "100111100100111100";   // h s x v e
constexpr const char* kVapourColumnState = "100111110000010010";  // t x | t h s x v e

const NoticeCase kCases[] = {
    {"temperature 553 C alone", {"", "553"}, true,
     {{NoticeCode::OutsideRange, kSaturatedByTemperature, {"553 °C", "0 至 800 °C", "100 MPa"}},
      {NoticeCode::NoSaturationAboveCritical, kSaturatedByTemperature, {"22.12 MPa", "374.15 °C"}},
      {NoticeCode::NearCriticalExtrapolated, kSaturatedByTemperature, {"350 °C"}}}},
    {"pressure 100 MPa alone", {"100"}, true,
     {{NoticeCode::NoSaturationAboveCritical, kSaturatedByPressure, {"100 MPa", "493.69"}},
      {NoticeCode::NearCriticalExtrapolated, kSaturatedByPressure, {"350 °C"}}}},
    {"pressure 101 MPa alone", {"101"}, true,
     {{NoticeCode::OutsideRange, kSaturatedByPressure, {"101 MPa", "100 MPa"}},
      {NoticeCode::NoSaturationAboveCritical, "", {}},
      {NoticeCode::NearCriticalExtrapolated, "", {}}}},
    {"pressure below the triple point alone", {"0.0001"}, true,
     {{NoticeCode::OutsideRange, kSaturatedByPressure, {"0.0001 MPa", "-22.6", "0 至 800 °C"}}}},
    {"saturated states at 360 C", {"", "360"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kSaturatedByTemperature, {"360 °C", "子区 3", "350 °C"}}}},
    {"100 MPa and 500 C", {"100", "500"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kSingleState, {"过热蒸汽", "界线压力 54.9"}},
      {NoticeCode::NoSaturationAboveCritical, "001000000001000000", {"饱和压力", "374.15 °C"}},
      {NoticeCode::NoSaturationAboveCritical, "000010000000010000", {"温差", "100 MPa", "22.12 MPa"}}}},
    {"superheated steam at 810 C", {"1", "810"}, true,
     {{NoticeCode::OutsideRange, kSingleState, {"810 °C", "0 至 800 °C"}},
      {NoticeCode::NoSaturationAboveCritical, "001000000001000000", {"饱和压力"}}}},
    {"compressed water at 30 MPa, 360 C", {"30", "360"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kSingleState, {"过冷水", "350 °C"}},
      {NoticeCode::NoSaturationAboveCritical, "000010000000010000", {"温差"}}}},
    {"compressed water at 18 MPa, 355 C", {"18", "355"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kSingleState, {"过冷水", "355 °C"}}}},
    {"dryness 1.5 at 1 MPa", {"1", "", "", "", "1.5"}, true,
     {{NoticeCode::DrynessOutsideUnitRange, "100111100000010000", {"1.5", "0（饱和水）到 1（饱和蒸汽）"}}}},
    {"wet steam at 17 MPa", {"17", "", "", "", "0.5"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kVapourColumnState, {"湿蒸汽", "350 °C"}}}},
    {"superheated steam by pressure and enthalpy beyond the limit line", {"18", "", "2600"}, true,
     {{NoticeCode::NearCriticalExtrapolated, kVapourColumnState, {"过热蒸汽", "界线压力"}}}},
    {"ambient state below 0 C", {"1", "300", "", "", "", "0.1", "-5"}, true,
     {{NoticeCode::OutsideRange, "100000000100000000", {"环境状态", "-5 °C"}}}},
    {"pressure read in part", {"1,5", "300"}, true,
     {{NoticeCode::PartlyRead, "000000000000000000", {"「压力(MPa)」", "“1,5”", "1", "“,5”", "1.5"}}}},
    {"temperature with a unit", {"1", "300°C"}, true,
     {{NoticeCode::PartlyRead, "", {"「温度（度）」", "300", "“°C”"}}}},
    {"a word in the enthalpy box", {"1", "300", "abc"}, true,
     {{NoticeCode::PartlyRead, "", {"「比焓(kJ/kg)」", "“abc”不是数", "按 0"}}}},
    {"partly read beside a fault", {"1e400abc"}, false,
     {{NoticeCode::PartlyRead, "", {"“abc”"}}}},
    {"partly read before a range notice", {"100", "500x"}, true,
     {{NoticeCode::PartlyRead, "", {"「温度（度）」"}},
      {NoticeCode::NearCriticalExtrapolated, "", {}},
      {NoticeCode::NoSaturationAboveCritical, "", {}},
      {NoticeCode::NoSaturationAboveCritical, "", {}}}},
};

TEST(Notices, EachSituationOnOneCase) {
    for (const NoticeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto r = Query::Calculate(c.entries);
        EXPECT_EQ(r.ok, c.ok) << r.message;
        ASSERT_EQ(r.notices.size(), c.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            const auto& got = r.notices[i];
            const auto& want = c.notices[i];
            SCOPED_TRACE(got.text);
            EXPECT_EQ(got.code, want.code);
            if (*want.boxes) {
                EXPECT_EQ(got.results.to_string(), want.boxes);
            }
            EXPECT_EQ(got.entry >= 0, got.code == NoticeCode::PartlyRead);
            for (const auto& part : want.mentions)
                EXPECT_NE(got.text.find(part), std::string::npos) << "lacks: " << part;
            // One sentence: it ends with the full stop and holds no other.
            EXPECT_EQ(got.text.find("。"), got.text.size() - std::string("。").size());
        }
    }
}

TEST(Notices, ResultsKeepTheirValues) {
    // The notices come beside the results; the values are those of the request without them.
    const auto r = Query::Calculate({"100", "500"});
    ASSERT_TRUE(r.ok);
    double x = 0, v = 0, h = 0, s = 0;
    Module7::StateFromPT(1000, 500, x, v, h, s);
    EXPECT_EQ(r.values[11], h);
    EXPECT_EQ(r.values[14], v);
}

TEST(Notices, PartlyReadNamesTheEntryBox) {
    const char* partly[] = {"nan", "inf", "-inf", "0x10", "=1+1", "1,5", "1.5MPa", "abc", "1e", "1e+", "+", ".", "1..2",
                            "1 2", "１", "2.5E-3MPa"};
    const char* whole[] = {"", "  ", "1", " 1.5 ", "\t-2\t", "1e1", "2.5E-3", "+.5", "5.", "0"};
    for (int box = 0; box < Query::kEntryCount; ++box) {
        for (const char* text : partly) {
            Query::EntryTexts entries;
            entries[box] = text;
            const auto r = Query::Calculate(entries);
            ASSERT_EQ(r.notices.size(), 1u) << box << " \"" << text << '"';
            EXPECT_EQ(r.notices[0].code, NoticeCode::PartlyRead);
            EXPECT_EQ(r.notices[0].entry, box);
        }
        for (const char* text : whole) {
            Query::EntryTexts entries;
            entries[box] = text;
            EXPECT_TRUE(Query::Calculate(entries).notices.empty()) << box << " \"" << text << '"';
        }
    }
}

TEST(Notices, NoticeIdsAreDistinctAndStable) {
    EXPECT_STREQ(Query::NoticeId(NoticeCode::OutsideRange), "outside_range");
    EXPECT_STREQ(Query::NoticeId(NoticeCode::NoSaturationAboveCritical), "no_saturation_above_critical");
    EXPECT_STREQ(Query::NoticeId(NoticeCode::NearCriticalExtrapolated), "near_critical_extrapolated");
    EXPECT_STREQ(Query::NoticeId(NoticeCode::DrynessOutsideUnitRange), "dryness_outside_0_1");
    EXPECT_STREQ(Query::NoticeId(NoticeCode::PartlyRead), "partly_read");
}

// ---- A grid of states inside the range: no notice -----------------------------------

// IFC-67's boundary between subregions 2 and 3, written out here from its coefficients.
double LimitLineBar(double t) {
    const double theta = (t + 273.15) / 647.3;
    return 221.2 * (15.74373327 - 34.17061978 * theta + 19.31380707 * theta * theta);
}

std::string Text(double value) { return Module1::ShortestText(value); }

void ExpectClean(const Query::EntryTexts& entries, int& checked) {
    const auto r = Query::Calculate(entries);
    if (!r.ok) return;  // faults are the business of the fault tests
    ++checked;
    if (r.notices.empty()) return;
    std::string shown;
    for (const auto& e : entries) shown += "\"" + e + "\" ";
    ADD_FAILURE() << shown << "gives: " << r.notices.front().text;
}

TEST(Notices, NoneForStatesInsideTheRange) {
    int checked = 0;
    const Query::EntryTexts ambient = {"", "", "", "", "", "0.1", "20"};
    // Saturation by pressure (0.00062 .. 16.5 MPa, ts up to 350 °C) and by temperature.
    for (double p = 0.00062; p < 16.5; p *= 1.37) {
        ExpectClean({Text(p)}, checked);
        for (double x : {0.0, 0.3, 1.0}) ExpectClean({Text(p), "", "", "", Text(x)}, checked);
    }
    for (double t = 0.5; t <= 350; t += 7.3) ExpectClean({"", Text(t), "", "", "", "0.1", "20"}, checked);

    // Single-phase states: water up to 350 °C from saturation to 100 MPa, steam from
    // saturation up to 800 °C and below the limit line; with their p-h, p-s and h-s inverses.
    for (double p = 0.001; p <= 100.0; p *= 1.6) {
        const double bar = 10 * p;
        for (double t = 1; t <= 800; t += 13.7) {
            double ts = 0;
            try {
                ts = Module7::SatTemperature(bar);
            } catch (const Module7::Fault&) {
                continue;
            }
            const bool liquid = t < ts - 0.5 && t <= 350 && ts < 374.15;
            const bool vapour = t > ts + 0.5 && bar < LimitLineBar(t) && ts < 374.15;
            if (!liquid && !vapour) continue;
            Query::EntryTexts entries = ambient;
            entries[0] = Text(p);
            entries[1] = Text(t);
            const auto direct = Query::Calculate(entries);
            // Above 374.15 °C the saturation pressure the case shows beside the state has its
            // own notice; the state's inverses below still run.
            if (t <= 374.15) ExpectClean(entries, checked);
            if (!direct.ok) continue;
            ExpectClean({Text(p), "", Text(direct.values[11]), "", "", "0.1", "20"}, checked);
            ExpectClean({Text(p), "", "", Text(direct.values[12]), "", "0.1", "20"}, checked);
            if (vapour) ExpectClean({"", "", Text(direct.values[11]), Text(direct.values[12])}, checked);
        }
    }
    EXPECT_GT(checked, 1500);
}

}  // namespace
