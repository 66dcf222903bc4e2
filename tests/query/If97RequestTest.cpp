// The calculation request computed from IAPWS-IF97: every case of the chain with the same
// display rules as IFC-67, the figures checked against python3-iapws's values for the same
// states; IF97's own notices and faults; IFC-67 stays the default.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "If97.h"
#include "Module1.h"
#include "Request.h"
#include "RequestCheck.h"

namespace {

using Query::Case;
using Query::Formulation;

// Expected value of each result box, Combo6..Combo23, with the tolerance of its figure (half
// a unit of its last printed digit); nullptr for a box the row does not check.
using Figures = std::array<const char*, Query::kResultCount>;

// One row of the chain table. It holds a label for SCOPED_TRACE, the seven entry texts, the case
// the request must choose, and the eighteen expected figures, where nullptr marks a box the row
// leaves unchecked.
struct If97Case {
    const char* name;
    Query::EntryTexts entries;
    Case chosen;
    Figures expected;
};

::testing::AssertionResult Shows(double value, const char* figure) {
    // The tolerance comes from the figure's own printed decimals. "0.2579792" has seven, so the
    // value passes within 0.5e-7 of 0.2579792, while "300" has none and allows ±0.5.
    const std::string f(figure);
    const auto point = f.find('.');
    // The number of decimals is the count of characters after the point: f.size() - point - 1.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(f.size() - point - 1);
    // The factor 1 + 1e-9 widens the bound a little, so a value exactly half a unit away still
    // passes even when the subtraction lands a rounding step past it.
    if (std::fabs(value - std::stod(f)) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " does not show as " << figure;
}

}  // namespace

TEST(If97Request, EveryCaseOfTheChain) {
    // Liquid column then vapour column: p, t, h, s, x, v, ps, ts, e (no ambient: e = h - 273.16 s).
    const If97Case cases[] = {
        {"pressure and temperature", {"1", "300", "", "", "", "", ""}, Case::PressureTemperature,
         {"1", "300", "3051.7032", "7.124712", "120.11437", "0.2579792", "8.587708", "0", nullptr,
          "1", "300", "3051.7032", "7.124712", "120.11437", "0.2579792", "8.587708", "0", nullptr}},
        {"pressure alone", {"1", "", "", "", "", "", ""}, Case::PressureAlone,
         {"1", "0", "762.6828", "2.138431", "0", "0.001127234", "0", "179.885632", nullptr,
          "1", "0", "2777.1195", "6.584979", "0", "0.1943489", "0", "179.885632", nullptr}},
        {"temperature alone", {"", "100", "", "", "", "", ""}, Case::TemperatureAlone,
         {"0", "100", "419.0992", "1.307014", "0", "0.001043455", "0.101418", "0", nullptr,
          "0", "100", "2675.5720", "7.354077", "0", "1.671861", "0.101418", "0", nullptr}},
        {"pressure and enthalpy, wet", {"1", "", "2000", "", "", "", ""}, Case::PressureEnthalpy,
         {"1", "179.885632", "0", "0", "0.61422489", "0", "0", "179.885632", nullptr,
          "1", "179.885632", "2000", "4.869612", "0.61422489", "0.1198088", "0", "179.885632", nullptr}},
        {"enthalpy and entropy", {"", "", "3000", "7", "", "", ""}, Case::EnthalpyEntropy,
         {"1.075465", "277.03919", "0", "0", "93.96744", "0", "0", "0", nullptr,
          "1.075465", "277.03919", "3000", "7", "93.96744", "0.2286678", "0", "0", nullptr}},
        {"pressure and dryness", {"1", "", "", "", "0.5", "", ""}, Case::PressureDryness,
         {"1", "179.885632", "0", "0", "0.5", "0", "0", "0", nullptr,
          "1", "179.885632", "1769.9012", "4.361705", "0.5", "0.09773806", "0", "0", nullptr}},
        {"pressure and entropy", {"1", "", "", "7", "", "", ""}, Case::PressureEntropy,
         {"1", "267.79840", "0", "0", "87.91277", "0", "0", "0", nullptr,
          "1", "267.79840", "2982.2571", "7", "87.91277", "0.2418398", "0", "0", nullptr}},
        // IFC-67's saturated water has no real value at 21 MPa; IF97 has (region 3).
        {"pressure alone in region 3", {"21", "", "", "", "", "", ""}, Case::PressureAlone,
         {"21", "0", "1889.3963", "4.109255", "0", "0.002211861", "0", "369.82734", nullptr,
          "21", "0", "2337.5432", "4.806241", "0", "0.00498768", "0", "369.82734", nullptr}},
    };
    // Each row runs under its own trace, so a failure names the row it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Query::RequestResult r = Query::Calculate(c.entries, Formulation::If97);
        // Stopping here keeps the values of a failed request from being read.
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.chosen, c.chosen);
        for (int i = 0; i < Query::kResultCount; ++i) {
            // A nullptr figure skips that box.
            if (c.expected[i]) {
                EXPECT_TRUE(Shows(r.values[i], c.expected[i])) << "box " << i;
            }
        }
        // With no ambient entries, each column's exergy box must equal h - 273.16 s of the same
        // column. Index 17 uses the vapour h and s at 11 and 12, and index 8 uses the liquid ones
        // at 2 and 3. This is checked on the unrounded values to 1e-9.
        EXPECT_NEAR(r.values[17], r.values[11] - 273.16 * r.values[12], 1e-9);
        EXPECT_NEAR(r.values[8], r.values[2] - 273.16 * r.values[3], 1e-9);
        // None of these states may raise a notice. The streamed front() is only evaluated when the
        // expectation fails, that is, when the vector has an element.
        EXPECT_TRUE(r.notices.empty()) << r.notices.front().text;
    }
}

TEST(If97Request, AmbientStateFromIf97) {
    // Entries 5 and 6 give an ambient state of 0.1 MPa and 20 °C. With it the exergy becomes (h -
    // h0) - T0 (s - s0), where T0 = 20 + 273.16 = 293.16.
    const auto r = Query::Calculate({"1", "300", "", "", "", "0.1", "20"}, Formulation::If97);
    ASSERT_TRUE(r.ok) << r.message;
    // h0 and s0 are the state at 0.1 MPa and 20 °C. The 1e-3 tolerance covers the digits these
    // constants and the 300 °C h and s carry.
    const double h0 = 84.011811, s0 = 0.2964829;  // 0.1 MPa, 20 °C
    EXPECT_NEAR(r.values[17], (3051.703186 - h0) - 293.16 * (7.1247125 - s0), 1e-3);
}

// Each row is a state IF97 still answers (r.ok is true) but flags. Some notice in the list, not
// necessarily the first, must carry the row's code and contain its text fragment.
TEST(If97Request, OutsideIf97RangeGivesANoticeAndExtendedValues) {
    struct Row {
        Query::EntryTexts entries;
        Query::NoticeCode code;
        const char* text;
    } rows[] = {
        {{"150", "300", "", "", "", "", ""}, Query::NoticeCode::If97OutsideRange, "150 MPa"},
        {{"60", "900", "", "", "", "", ""}, Query::NoticeCode::If97OutsideRange, "50 MPa"},
        {{"1", "400", "", "", "", "", ""}, Query::NoticeCode::NoSaturationAboveCritical, "临界"},
        {{"25", "400", "", "", "", "", ""}, Query::NoticeCode::NoSaturationAboveCritical, "25 MPa"},
        {{"1", "", "", "", "1.5", "", ""}, Query::NoticeCode::DrynessOutsideUnitRange, "1.5"},
        {{"1", "300", "", "", "", "200", "20"}, Query::NoticeCode::If97OutsideRange, "环境状态"},
    };
    for (const auto& row : rows) {
        const auto r = Query::Calculate(row.entries, Formulation::If97);
        ASSERT_TRUE(r.ok) << r.message;
        bool found = false;
        for (const auto& n : r.notices)
            if (n.code == row.code && n.text.find(row.text) != std::string::npos) found = true;
        // On failure this shows the first notice text, or nothing when no notice came.
        EXPECT_TRUE(found) << row.entries[0] << " MPa " << row.entries[1] << " °C: " << (r.notices.empty() ? "" : r.notices.front().text);
    }
    // The notice identifier is a fixed string, independent of the notice text.
    EXPECT_STREQ(Query::NoticeId(Query::NoticeCode::If97OutsideRange), "if97_outside_range");
    // Region 1's equation extended to 150 MPa at 300 °C.
    const auto r = Query::Calculate({"150", "300", "", "", "", "", ""}, Formulation::If97);
    // Beyond IF97's range the request still returns values. Here the vapour-column h equals
    // Region1's h at 150 MPa and 573.15 K exactly.
    EXPECT_DOUBLE_EQ(r.values[11], If97::Region1(150, 573.15).h);
}

// A request IF97 cannot answer fails with If97NoValue. Its message must name the formulation and
// the bound or value involved, for example 22.064 MPa for saturation by pressure alone at 25 MPa.
TEST(If97Request, NoIf97ValueIsAFaultNamingTheRange) {
    struct Row {
        Query::EntryTexts entries;
        const char* text;
    } rows[] = {
        {{"25", "", "", "", "", "", ""}, "22.064 MPa"},          // no saturation above the critical point
        {{"", "400", "", "", "", "", ""}, "647.096 K"},
        {{"1", "", "9000", "", "", "", ""}, "h = 9000 kJ/kg"},
        {{"120", "", "1000", "", "", "", ""}, "100 MPa"},
    };
    for (const auto& row : rows) {
        const auto r = Query::Calculate(row.entries, Formulation::If97);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, Query::FaultCode::If97NoValue);
        EXPECT_NE(r.message.find(row.text), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("IAPWS-IF97"), std::string::npos) << r.message;
    }
}

// Calling Calculate without a formulation must match the explicit Ifc67 call in outcome, texts and
// message. This is checked on a plain p-t state, an h-s request with ambient entries, and the
// faulting pressure of 25 MPa.
TEST(If97Request, Ifc67StaysTheDefault) {
    for (const Query::EntryTexts& e : {Query::EntryTexts{"1", "300", "", "", "", "", ""},
                                       Query::EntryTexts{"", "", "3000", "7", "", "0.1", "20"},
                                       Query::EntryTexts{"25", "", "", "", "", "", ""}}) {
        const auto a = Query::Calculate(e), b = Query::Calculate(e, Formulation::Ifc67);
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.texts, b.texts);
        EXPECT_EQ(a.message, b.message);
    }
    // The two formulations differ by about 0.4 kJ/kg at 1 MPa, 300 °C.
    const auto ifc = Query::Calculate({"1", "300", "", "", "", "", ""});
    const auto iapws = Query::Calculate({"1", "300", "", "", "", "", ""}, Formulation::If97);
    // At 1 MPa and 300 °C, IFC-67's h of about 3052.14 minus IF97's 3051.70 gives about 0.44. The
    // 0.1 tolerance checks only its sign and size.
    EXPECT_NEAR(ifc.values[11] - iapws.values[11], 0.44, 0.1);
}

namespace {

// Returns n points from `from` to `to` inclusive, spaced by a constant factor when log is set and
// evenly otherwise. n must be at least 2 because n - 1 is the divisor. For example, Grid(1e-9,
// 1e4, 31, true) multiplies by 10^(13/30), about 2.71, per step.
std::vector<double> Grid(double from, double to, int n, bool log) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(log ? from * std::pow(to / from, i / (n - 1.0)) : from + (to - from) * i / (n - 1.0));
    return out;
}

// Entries are written in shortest form, so each text reads back to the exact grid value.
std::string Text(double value) { return Module1::ShortestText(value); }

}  // namespace

// Every case walked over its plane far past IF97's range on every side: each request answers
// with eighteen finite numbers in the general format or one message, and the same twice.
TEST(If97Request, SweepsAnswerWellFormed) {
    // These grids run far beyond IF97 on every side: pressures 1e-9 to 1e4 on a log scale,
    // temperatures -300 to 5000, enthalpies -500 to 10000, entropies -1 to 20, and dryness 0 to
    // 10.
    const auto pressures = Grid(1e-9, 1e4, 31, true);
    const auto temperatures = Grid(-300, 5000, 31, false);
    const auto enthalpies = Grid(-500, 10000, 31, false);
    const auto entropies = Grid(-1, 20, 31, false);
    const auto drynesses = Grid(0, 10, 11, false);
    std::vector<Query::EntryTexts> requests;
    // Each pressure is tried alone and paired with every temperature, enthalpy, entropy and
    // dryness. It also serves as the ambient pressure of a fixed 1 MPa, 300 °C state. That gives
    // 31 × 106 = 3286 requests, and with the 62 temperature requests and 961 h-s pairs, 4309 in
    // all.
    for (double p : pressures) {
        requests.push_back({Text(p), "", "", "", "", "", ""});
        for (double t : temperatures) requests.push_back({Text(p), Text(t), "", "", "", "", ""});
        for (double h : enthalpies) requests.push_back({Text(p), "", Text(h), "", "", "", ""});
        for (double s : entropies) requests.push_back({Text(p), "", "", Text(s), "", "", ""});
        for (double x : drynesses) requests.push_back({Text(p), "", "", "", Text(x), "", ""});
        requests.push_back({"1", "300", "", "", "", Text(p), "25"});
    }
    for (double t : temperatures) {
        requests.push_back({"", Text(t), "", "", "", "", ""});
        requests.push_back({"1", "300", "", "", "", "0.1", Text(t)});
    }
    for (double h : enthalpies)
        for (double s : entropies) requests.push_back({"", "", Text(h), Text(s), "", "", ""});
    // Adding the bool r.ok counts each successful request as 1.
    int answered = 0;
    for (const auto& e : requests) {
        const auto r = Query::Calculate(e, Formulation::If97);
        const auto problem = RequestCheck::WellFormed(r);
        // WellFormed yields an empty result for a well-formed answer. *problem is streamed only
        // when the expectation fails, which is when it holds a description.
        EXPECT_FALSE(problem) << *problem << " for [" << e[0] << "][" << e[1] << "][" << e[2] << "][" << e[3]
                              << "][" << e[4] << "][" << e[5] << "][" << e[6] << "]";
        // A second identical call must give the same answer as the first.
        EXPECT_TRUE(RequestCheck::SameAnswer(r, Query::Calculate(e, Formulation::If97)));
        answered += r.ok;
    }
    std::printf("IF97 sweeps: %zu requests, %d with results\n", requests.size(), answered);
}
