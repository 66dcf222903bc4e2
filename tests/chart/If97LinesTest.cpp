// The IAPWS-IF97 lines over the chart against the If97 library: the dome is its saturation
// line up to the critical point, every sampled point of an isobar or isotherm computes back
// to the line's value, and the lines are those of the IFC-67 chart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ChartCore.h"
#include "ChartTestSupport.h"
#include "If97.h"
#include "If97Lines.h"

namespace {

using namespace Chart;
using ChartTest::ForEachPointInView;
using ChartTest::InView;
using ChartTest::Name;

// The default views and views zoomed onto the critical point, where IF97 is all there is.
std::vector<std::pair<Diagram, View>> Views() {
    return {
        {Diagram::HS, DefaultView(Diagram::HS)},
        {Diagram::TS, DefaultView(Diagram::TS)},
        {Diagram::PH, DefaultView(Diagram::PH)},
        {Diagram::HS, {3.8, 5.2, 1700, 2500}},
        {Diagram::TS, {3.6, 5.2, 330, 420}},
        {Diagram::PH, {1500, 2700, std::log10(12.0), std::log10(40.0)}},
    };
}

// The ends of a line's wet part are points of the dome, checked against the saturation
// line itself.
bool SaturatedEnd(const State& state) { return state.wet && (state.x == 0 || state.x == 1); }

std::set<double> Values(const Geometry& g, LineKind kind) {
    std::set<double> values;
    for (const Isoline& line : g.lines)
        if (line.kind == kind) values.insert(line.value);
    return values;
}

TEST(If97Lines, TheIfc67ChartsValuesWithinIf97sRangeAndNoFailure) {
    for (const auto& [d, view] : Views()) {
        const Geometry ifc67 = ComputeGeometry(d, view);
        const Geometry g = ComputeIf97Geometry(ifc67);
        EXPECT_EQ(g.diagram, d);
        EXPECT_EQ(Values(g, LineKind::Isobar), Values(ifc67, LineKind::Isobar)) << Name(d, view);
        EXPECT_EQ(Values(g, LineKind::Isotherm), Values(ifc67, LineKind::Isotherm)) << Name(d, view);
        for (const FailedPoint& f : g.failures)
            ADD_FAILURE() << Name(d, view) << ": line " << f.value << " at " << f.parameter << ": " << f.what;
        for (const Isoline& line : g.lines) {
            if (line.kind == LineKind::Isobar || line.kind == LineKind::Isotherm) {
                EXPECT_TRUE(line.label.empty());
            }
            for (const Piece& piece : line.pieces) {
                ASSERT_EQ(piece.points.size(), piece.states.size());
                for (std::size_t i = 0; i < piece.points.size(); ++i) {
                    const State& state = piece.states[i];
                    EXPECT_EQ(piece.points[i].u, ToPlane(d, state).u);
                    EXPECT_EQ(piece.points[i].v, ToPlane(d, state).v);
                    EXPECT_GE(state.t, -1e-9);
                    EXPECT_LE(state.t, kMaxT + 1e-9);
                    EXPECT_GT(state.p, 0);
                    EXPECT_LE(state.p, kMaxP * (1 + 1e-12));
                }
            }
        }
    }
}

// Both sides of the dome are If97::SaturationAtT from the triple point to the critical
// point, where they meet, past the end of IFC-67's saturated water.
TEST(If97Lines, DomeIsSaturationAtTUpToTheCriticalPoint) {
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeIf97Geometry(ComputeGeometry(d, view));
        std::vector<const Isoline*> sides;
        for (const Isoline& line : g.lines)
            if (line.kind == LineKind::SatLiquid || line.kind == LineKind::SatVapour) sides.push_back(&line);
        ASSERT_EQ(sides.size(), 2u) << Name(d, view);
        for (const Isoline* side : sides) {
            ASSERT_EQ(side->pieces.size(), 1u) << Name(d, view);
            const auto& states = side->pieces[0].states;
            EXPECT_DOUBLE_EQ(states.front().t, kTripleT);
            EXPECT_DOUBLE_EQ(states.back().t, kIf97CriticalT);
            EXPECT_NEAR(states.back().p, kIf97CriticalP, 1e-6);
            const bool vapour = side->kind == LineKind::SatVapour;
            for (const State& state : states) {
                const If97::Saturation sat = If97::SaturationAtT(state.t + 273.15);
                const If97::Properties& expected = vapour ? sat.vapour : sat.liquid;
                EXPECT_NEAR(state.p, expected.p * 10.0, 1e-12 * state.p);
                EXPECT_EQ(state.h, expected.h);
                EXPECT_EQ(state.s, expected.s);
                EXPECT_TRUE(state.wet);
                EXPECT_EQ(state.x, vapour ? 1.0 : 0.0);
            }
        }
        const State& liquidTop = sides[0]->pieces[0].states.back();
        const State& vapourTop = sides[1]->pieces[0].states.back();
        EXPECT_NEAR(liquidTop.h, vapourTop.h, 0.01);
        EXPECT_NEAR(liquidTop.s, vapourTop.s, 1e-5);
    }
}

// Near the critical point the sides leave t with an infinite slope: still, the true
// saturation state halfway (in t) between two neighbouring points lies by their chord.
TEST(If97Lines, DomeStaysSmoothUpToTheCriticalPoint) {
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeIf97Geometry(ComputeGeometry(d, view));
        double worst = 0;
        for (const Isoline& line : g.lines) {
            if (line.kind != LineKind::SatLiquid && line.kind != LineKind::SatVapour) continue;
            const Piece& piece = line.pieces.at(0);
            for (std::size_t i = 1; i < piece.points.size(); ++i) {
                const PlanePoint pa = piece.points[i - 1], pb = piece.points[i];
                if (!InView(view, pa) || !InView(view, pb)) continue;
                const double t = 0.5 * (piece.states[i - 1].t + piece.states[i].t);
                const If97::Saturation sat = If97::SaturationAtT(t + 273.15);
                const If97::Properties& q = line.kind == LineKind::SatVapour ? sat.vapour : sat.liquid;
                const PlanePoint m = ToPlane(d, State{q.p * 10, t, q.h, q.s, 0, true});
                const double du = (pb.u - pa.u) / view.Width(), dv = (pb.v - pa.v) / view.Height();
                const double mu = (m.u - pa.u) / view.Width(), mv = (m.v - pa.v) / view.Height();
                const double length = std::hypot(du, dv);
                worst = std::max(worst, length > 0 ? std::fabs(du * mv - dv * mu) / length : std::hypot(mu, mv));
            }
        }
        EXPECT_LT(worst, 0.002) << Name(d, view);  // two pixels on a 1000-pixel chart
    }
}

// Isobars (h-s, T-s): at the line's pressure and the point's entropy, If97::FromPS gives
// back the point's enthalpy or temperature, and for wet points the dryness.
TEST(If97Lines, IsobarPointsComputeBack) {
    for (const auto& [d, view] : Views()) {
        if (d == Diagram::PH) continue;
        const Geometry g = ComputeIf97Geometry(ComputeGeometry(d, view));
        int checked = 0;
        ForEachPointInView(g, view, LineKind::Isobar, 3,
                           [&](const Isoline& line, const PlanePoint& point, const State& state) {
            EXPECT_EQ(state.p, line.value);
            if (SaturatedEnd(state)) return;
            const If97::Properties back = If97::FromPS(line.value / 10.0, point.u);
            if (d == Diagram::HS)
                EXPECT_NEAR(back.h, point.v, 1e-6 * std::fabs(point.v) + 1e-6) << line.value << " bar s " << point.u;
            else
                EXPECT_NEAR(back.T - 273.15, point.v, 1e-6) << line.value << " bar s " << point.u;
            if (state.wet) {
                EXPECT_NEAR(back.x, state.x, 1e-7) << line.value << " bar s " << point.u;
            }
            ++checked;
        });
        EXPECT_GT(checked, 40) << Name(d, view);
    }
}

// Isotherms (h-s, p-h): at the point's pressure and enthalpy, If97::FromPH gives back the
// line's temperature (on the p-h chart's wet part the saturation temperature), and on the
// h-s chart the point's entropy.
TEST(If97Lines, IsothermPointsComputeBack) {
    for (const auto& [d, view] : Views()) {
        if (d == Diagram::TS) continue;
        const Geometry g = ComputeIf97Geometry(ComputeGeometry(d, view));
        int checked = 0;
        ForEachPointInView(g, view, LineKind::Isotherm, 3,
                           [&](const Isoline& line, const PlanePoint& point, const State& state) {
            if (SaturatedEnd(state)) return;
            const double p = d == Diagram::PH ? 10.0 * std::pow(10.0, point.v) : state.p;
            EXPECT_NEAR(p, state.p, 1e-12 * state.p);
            const double h = d == Diagram::PH ? point.u : point.v;
            const If97::Properties back = If97::FromPH(p / 10.0, h);
            // At 350 °C regions 1 and 3 meet, and agree only to the release's consistency.
            const double tolerance = line.value == 350 ? 1e-3 : 1e-5;
            EXPECT_NEAR(back.T - 273.15, line.value, tolerance) << Name(d, view) << " p " << p << " h " << h;
            if (d == Diagram::HS) {
                EXPECT_NEAR(back.s, point.u, 1e-8) << "p " << p << " h " << h;
            }
            ++checked;
        });
        EXPECT_GT(checked, 40) << Name(d, view);
    }
}

// A point the formulation cannot give breaks the line and is reported with the line and
// the parameter, as for the IFC-67 lines.
TEST(If97Lines, FailingPointsBreakTheLineAndAreReported) {
    std::vector<FailedPoint> failures;
    Sampler sampler(Diagram::TS, DefaultView(Diagram::TS), 0.0006, failures);
    Isoline line{LineKind::Isobar, 10, {}, {}};
    sampler.Add(line, 200.0, 800.0, Spacing::Linear, [](double t) {
        if (t > 400 && t < 500) throw If97::Error(If97::ErrorCode::NoConvergence, "no convergence");
        const If97::Properties q = If97::FromPT(1.0, t + 273.15);
        return State{10, t, q.h, q.s, 0, false};
    });
    EXPECT_EQ(line.pieces.size(), 2u);
    ASSERT_FALSE(failures.empty());
    for (const FailedPoint& f : failures) {
        EXPECT_EQ(f.kind, LineKind::Isobar);
        EXPECT_EQ(f.value, 10);
        EXPECT_GT(f.parameter, 400);
        EXPECT_LT(f.parameter, 500);
        EXPECT_EQ(f.what, "no convergence");
    }
    for (const Piece& piece : line.pieces)
        for (const State& state : piece.states) EXPECT_FALSE(state.t > 400 && state.t < 500);
}

}  // namespace
