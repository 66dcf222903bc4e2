// The chart's geometry against the property library: every drawn point of a line computed
// back with the solvers, the dome against the saturation and region routines, the range,
// the labels and the readout.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <string>

#include "ChartCore.h"
#include "ChartTestSupport.h"
#include "Module7.h"

namespace {

using namespace Chart;
using ChartTest::ForEachPointInView;
using ChartTest::InView;
using ChartTest::Name;
using Module7::Fault;

// The three charts every test runs over.
const Diagram kDiagrams[] = {Diagram::HS, Diagram::TS, Diagram::PH};

// The default view and one zoomed to a tenth of it around a busy part of each chart.
std::vector<std::pair<Diagram, View>> Views() {
    // Each chart's default view, plus one zoomed view per chart.
    std::vector<std::pair<Diagram, View>> views;
    for (Diagram d : kDiagrams) views.push_back({d, DefaultView(d)});
    // On h-s the horizontal coordinate is entropy and the vertical enthalpy; on T-s the vertical
    // is temperature.
    views.push_back({Diagram::HS, {6.4, 6.8, 2700, 2900}});
    views.push_back({Diagram::TS, {5.5, 6.5, 150, 230}});
    // On p-h the vertical is log10 of pressure in MPa: −0.2 to 0.3 spans about 6.3 to 20 bar.
    views.push_back({Diagram::PH, {2600, 3000, -0.2, 0.3}});
    return views;
}

double PressureOf(Diagram d, const PlanePoint& point, const State& state) {
    // On p-h the pressure comes from the vertical coordinate, in bar: v = 0.3 gives 10 × 10^0.3 ≈
    // 19.95 bar; the other charts take it from the state.
    return d == Diagram::PH ? 10.0 * std::pow(10.0, point.v) : state.p;
}

// StateFromPH and StateFromPS place the known quantity against saturated water first,
// which has no value from about 197.5 bar: above, they cannot compute a point back.
constexpr double kSolversReach = 197.0;  // bar

// A liquid end point exactly on saturation, which the subcooled iterations cannot reach.
bool OnSaturation(const State& state) {
    // A single-phase state whose pressure matches the saturation pressure at its temperature to a
    // relative 1e-9.
    return !state.wet && std::fabs(state.p / Module7::SatPressure(state.t) - 1) < 1e-9;
}

TEST(ChartGeometry, NoPointOfTheDefaultSetFails) {
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeGeometry(d, view);
        for (const FailedPoint& f : g.failures)
            ADD_FAILURE() << Name(d, view) << ": line " << f.value << " at " << f.parameter << ": " << f.what;
        // More than ten lines per view, so a view cannot pass simply by drawing nothing.
        EXPECT_GT(g.lines.size(), 10u) << Name(d, view);
    }
}

TEST(ChartGeometry, EveryPointSitsWhereItsStateIs) {
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeGeometry(d, view);
        for (const Isoline& line : g.lines) {
            for (const Piece& piece : line.pieces) {
                // Points and states run in parallel, one state per drawn point.
                ASSERT_EQ(piece.points.size(), piece.states.size());
                for (std::size_t i = 0; i < piece.points.size(); ++i) {
                    const PlanePoint expected = ToPlane(d, piece.states[i]);
                    // Exact equality: each point must be exactly ToPlane of its state, with
                    // nothing adjusted after the conversion.
                    ASSERT_EQ(piece.points[i].u, expected.u);
                    ASSERT_EQ(piece.points[i].v, expected.v);
                }
            }
        }
    }
}

// The dome is the library's saturation line: ps(t), then subregion 1 and subregion 2 at
// (ps, t), from the triple point to the end of saturated water.
TEST(ChartDome, MatchesSatPressureWaterPropsSteamProps) {
    const double end = DomeEndT();
    // The dome's end temperature lies between 364.6 and 364.7 °C.
    EXPECT_GT(end, 364.6);
    EXPECT_LT(end, 364.7);
    double v, h, s;
    EXPECT_NO_THROW(Module7::WaterProps(Module7::SatPressure(end), end, v, h, s));
    // WaterProps still works at the end temperature but throws 0.001 K above it, so the end is the
    // last temperature saturated water has.
    EXPECT_THROW(Module7::WaterProps(Module7::SatPressure(end + 0.001), end + 0.001, v, h, s), Fault);

    for (Diagram d : kDiagrams) {
        const Geometry g = ComputeGeometry(d, DefaultView(d));
        int sides = 0;
        for (const Isoline& line : g.lines) {
            if (line.kind != LineKind::SatLiquid && line.kind != LineKind::SatVapour) continue;
            ++sides;
            // Each side of the dome is a single unbroken piece.
            ASSERT_EQ(line.pieces.size(), 1u);
            const auto& states = line.pieces[0].states;
            EXPECT_DOUBLE_EQ(states.front().t, kTripleT);
            EXPECT_DOUBLE_EQ(states.back().t, end);
            for (const State& state : states) {
                // Exact equality: the dome's states must come from these same library routines,
                // unchanged.
                EXPECT_EQ(state.p, Module7::SatPressure(state.t));
                if (line.kind == LineKind::SatLiquid)
                    Module7::WaterProps(state.p, state.t, v, h, s);
                else
                    Module7::SteamProps(state.p, state.t, v, h, s);
                EXPECT_EQ(state.h, h);
                EXPECT_EQ(state.s, s);
                // Every dome state is flagged wet.
                EXPECT_TRUE(state.wet);
            }
        }
        // Exactly two sides per chart, liquid and vapour.
        EXPECT_EQ(sides, 2) << DiagramId(d);
    }
}

// Isobars: at the line's pressure and the point's entropy, StateFromPS gives back the
// point's other coordinate; on the h-s chart StateFromHS also gives back the pressure of
// the vapour points.
TEST(ChartIsolines, IsobarPointsComputeBack) {
    for (const auto& [d, view] : Views()) {
        if (d == Diagram::PH) continue;
        const Geometry g = ComputeGeometry(d, view);
        int checked = 0, hsChecked = 0;
        ForEachPointInView(g, view, LineKind::Isobar, 3,
                           [&](const Isoline& line, const PlanePoint& point, const State& state) {
            // Each isobar state carries exactly the line's pressure.
            EXPECT_EQ(state.p, line.value);
            // Points above the solvers' reach, and liquid ends lying exactly on saturation, cannot
            // be computed back and are skipped.
            if (line.value > kSolversReach || OnSaturation(state)) return;
            double x, t, v, h;
            try {
                // Arguments are pressure and entropy in; dryness, temperature, volume and enthalpy
                // out.
                Module7::StateFromPS(line.value, point.u, x, t, v, h);
            } catch (const Fault& f) {
                ADD_FAILURE() << Name(d, view) << " isobar " << line.value << " bar, s " << point.u << ": "
                              << f.what();
                return;
            }
            // On h-s the enthalpy must come back within 0.002; on T-s the temperature, within
            // 0.002 K.
            if (d == Diagram::HS)
                EXPECT_NEAR(h, point.v, 0.002) << "isobar " << line.value << " bar at s " << point.u;
            else
                EXPECT_NEAR(t, point.v, 0.002) << "isobar " << line.value << " bar at s " << point.u;
            ++checked;
            // Single-phase points with x > 0 are the vapour side of the isobar.
            if (d == Diagram::HS && !state.wet && state.x > 0) {
                // Where the h-s iteration reaches (it faults next to its fitted
                // vapour line), it gives back the pressure.
                double p;
                try {
                    Module7::StateFromHS(point.v, point.u, x, p, t, v);
                } catch (const Fault&) {
                    return;
                }
                // Relative tolerance: at 100 bar the pressure must come back within 0.01 bar.
                EXPECT_NEAR(p, line.value, 1e-4 * line.value) << "h " << point.v << " s " << point.u;
                ++hsChecked;
            }
        });
        // A minimum count, so the check cannot pass by skipping almost every point.
        EXPECT_GT(checked, 100) << Name(d, view);
        if (d == Diagram::HS) {
            EXPECT_GT(hsChecked, 20) << Name(d, view);
        }
    }
}

// Isotherms: StateFromPH at the point's pressure and enthalpy gives back the line's
// temperature (in the wet part of the p-h chart, the saturation temperature).
TEST(ChartIsolines, IsothermPointsComputeBack) {
    for (const auto& [d, view] : Views()) {
        if (d == Diagram::TS) continue;
        const Geometry g = ComputeGeometry(d, view);
        int checked = 0;
        ForEachPointInView(g, view, LineKind::Isotherm, 3,
                           [&](const Isoline& line, const PlanePoint& point, const State& state) {
            const double p = PressureOf(d, point, state);
            const double h = d == Diagram::PH ? point.u : point.v;
            double x, t, v, s;
            // The dome's points are checked against the library directly.
            if (OnSaturation(state) || (state.wet && (state.x == 0 || state.x == 1))) return;
            if (p > kSolversReach) {
                // Above the reach only h-s can check, and only with vapour-side points (x not
                // negative), through the h-s iteration.
                if (d != Diagram::HS || state.x < 0) return;
                double pBack;
                try {
                    Module7::StateFromHS(h, point.u, x, pBack, t, v);
                } catch (const Fault&) {
                    return;
                }
                EXPECT_NEAR(t, line.value, 0.01) << Name(d, view) << " p " << p << " h " << h;
                // The iteration must return both the line's temperature and the point's pressure.
                EXPECT_NEAR(pBack, p, 1e-4 * p) << Name(d, view) << " h " << h;
                ++checked;
                return;
            }
            try {
                Module7::StateFromPH(p, h, x, t, v, s);
            } catch (const Fault& f) {
                ADD_FAILURE() << Name(d, view) << " isotherm " << line.value << " °C, p " << p << ": " << f.what();
                return;
            }
            // Each computed-back temperature must lie within 0.01 K of the line's value.
            EXPECT_NEAR(t, line.value, 0.01) << Name(d, view) << " p " << p << " h " << h;
            if (d == Diagram::HS) {
                // On h-s the entropy must also come back, within 2e-5.
                EXPECT_NEAR(s, point.u, 2e-5) << "p " << p << " h " << h;
            }
            ++checked;
        });
        EXPECT_GT(checked, 50) << Name(d, view);
    }
}

// Lines of constant dryness: StateFromPH (p-h) or StateFromPS (h-s, T-s) at the point's
// pressure gives back the line's dryness; the points lie between the triple point and the
// end of saturated water.
TEST(ChartIsolines, DrynessPointsComputeBack) {
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeGeometry(d, view);
        int checked = 0;
        ForEachPointInView(g, view, LineKind::Dryness, 2,
                           [&](const Isoline& line, const PlanePoint& point, const State& state) {
            // Lines of constant dryness exist only inside the dome, between the triple point and
            // the dome's end.
            ASSERT_TRUE(state.wet);
            EXPECT_GE(state.t, kTripleT);
            EXPECT_LE(state.t, DomeEndT());
            const double p = PressureOf(d, point, state);
            double x, t, v, other;
            // On p-h the point's horizontal coordinate is enthalpy; on the other two charts it is
            // entropy.
            if (d == Diagram::PH)
                Module7::StateFromPH(p, point.u, x, t, v, other);
            else
                Module7::StateFromPS(p, point.u, x, t, v, other);
            // Next to the end of saturated water h' and s' change without bound with
            // t, so the solvers' 1e-7 in pressure shows in x there.
            const double tolerance = state.t < DomeEndT() - 1 ? 2e-5 : 1e-3;
            EXPECT_NEAR(x, line.value, tolerance) << Name(d, view) << " p " << p << " t " << state.t;
            ++checked;
        });
        EXPECT_GT(checked, 30) << Name(d, view);
    }
}

// Zoomed or not, the polyline stays within a fraction of the view of the curve: the true
// state halfway (in temperature) between two neighbouring vapour points of an isobar lies
// next to their chord.
TEST(ChartIsolines, StaySmoothAtEveryScale) {
    for (const auto& [d, view] : Views()) {
        if (d == Diagram::PH) continue;
        const Geometry g = ComputeGeometry(d, view);
        double worst = 0;
        for (const Isoline& line : g.lines) {
            if (line.kind != LineKind::Isobar) continue;
            for (const Piece& piece : line.pieces) {
                for (std::size_t i = 1; i < piece.points.size(); ++i) {
                    const State& a = piece.states[i - 1];
                    const State& b = piece.states[i];
                    // Only pairs of vapour points; written as !(x > 0), the check also drops a NaN
                    // dryness.
                    if (a.wet || b.wet || !(a.x > 0) || !(b.x > 0)) continue;
                    const PlanePoint pa = piece.points[i - 1], pb = piece.points[i];
                    if (!InView(view, pa) || !InView(view, pb)) continue;
                    double v, h, s;
                    // The true state at the temperature halfway between the two points, at the
                    // same pressure.
                    Module7::SteamProps(a.p, 0.5 * (a.t + b.t), v, h, s);
                    const PlanePoint m = ToPlane(d, State{a.p, 0.5 * (a.t + b.t), h, s, 0, false});
                    // Offsets are divided by the view's width and height, so the deviation is a
                    // fraction of the view at any zoom.
                    const double du = (pb.u - pa.u) / view.Width(), dv = (pb.v - pa.v) / view.Height();
                    const double mu = (m.u - pa.u) / view.Width(), mv = (m.v - pa.v) / view.Height();
                    const double length = std::hypot(du, dv);
                    // Perpendicular distance from the midpoint to the chord: cross product over
                    // chord length; a horizontal chord of 0.1 with the midpoint 0.0005 above it
                    // gives 0.0005.
                    const double off = length > 0 ? std::fabs(du * mv - dv * mu) / length : 0;
                    worst = std::max(worst, off);
                }
            }
        }
        EXPECT_LT(worst, 0.001) << Name(d, view);  // about one pixel on a 1000-pixel chart
    }
}

TEST(ChartIsolines, ZoomedViewsGetDenserLines) {
    const Geometry wide = ComputeGeometry(Diagram::HS, DefaultView(Diagram::HS));
    const Geometry close = ComputeGeometry(Diagram::HS, {6.4, 6.8, 2700, 2900});
    // The default h-s view draws isotherms every 50 °C; zoomed in, the step must be finer.
    EXPECT_EQ(wide.isothermStep, 50);
    EXPECT_LT(close.isothermStep, 50);
    auto count = [](const Geometry& g, LineKind kind) {
        int n = 0;
        // A bool adds 1 when the kind matches, 0 otherwise.
        for (const Isoline& line : g.lines) n += line.kind == kind;
        return n;
    };
    EXPECT_GT(count(close, LineKind::Isobar), count(wide, LineKind::Isobar));
    EXPECT_GT(count(close, LineKind::Isotherm), count(wide, LineKind::Isotherm));
}

// ---- Range -----------------------------------------------------------------------------
bool InsidePolygon(const std::vector<PlanePoint>& polygon, PlanePoint p) {
    // Even-odd ray casting: each polygon edge crossing the horizontal line through p, to the right
    // of p, toggles inside; an empty polygon gives false.
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PlanePoint a = polygon[i], b = polygon[j];
        // The first test requires the edge to straddle p.v, so b.v − a.v is never zero in the
        // division.
        if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u) inside = !inside;
    }
    return inside;
}

struct RangeCase {
    const char* name;
    double p, t;  // bar, °C
    // True when the properties come from WaterProps, false when from SteamProps.
    bool liquid;
    // Whether the point must fall inside the covered polygon and inside the near-critical polygon.
    bool covered, nearCritical;
};

TEST(ChartRange, CoveredAndNearCriticalParts) {
    Module7::LoadCoefficients();
    const RangeCase cases[] = {
        {"superheated 1 MPa 300 °C", 10, 300, false, true, false},
        {"subcooled 10 MPa 200 °C", 100, 200, true, true, false},
        {"steam 50 MPa 700 °C", 500, 700, false, true, false},
        {"steam 0.01 MPa 50 °C", 0.1, 50, false, true, false},
        {"subregion 3: 25 MPa 385 °C", 250, 385, false, false, true},
        {"steam above 1000 bar: 110 MPa 700 °C", 1100, 700, false, false, false},
        {"liquid above 1000 bar: 110 MPa 100 °C", 1100, 100, true, false, false},
    };
    for (Diagram d : kDiagrams) {
        const Geometry g = ComputeGeometry(d, DefaultView(d));
        for (const RangeCase& c : cases) {
            double v, h, s;
            if (c.liquid)
                Module7::WaterProps(c.p, c.t, v, h, s);
            else
                Module7::SteamProps(c.p, c.t, v, h, s);
            // Dryness −1 marks liquid and 1 steam, in a single-phase state.
            const State state{c.p, c.t, h, s, c.liquid ? -1.0 : 1.0, false};
            const PlanePoint point = ToPlane(d, state);
            EXPECT_EQ(InsidePolygon(g.covered, point), c.covered) << DiagramId(d) << ": " << c.name;
            EXPECT_EQ(InsidePolygon(g.nearCritical, point), c.nearCritical) << DiagramId(d) << ": " << c.name;
            // Covered() on the state must agree with the polygon test on every chart.
            EXPECT_EQ(Covered(state), c.covered) << c.name;
        }
    }
}

TEST(ChartRange, LimitLineMeetsSaturationAt350AndTheTopAt1000Bar) {
    Module7::LoadCoefficients();
    // The limit line must meet the saturation curve at 350 °C within 0.05 bar.
    EXPECT_NEAR(LimitLineP(350), Module7::SatPressure(350), 0.05);
    // LimitLineT inverts LimitLineP: at 1000 bar the round trip holds to 1e-9.
    EXPECT_NEAR(LimitLineP(LimitLineT(1000)), 1000, 1e-9);
    EXPECT_GT(LimitLineT(1000), 585);
    EXPECT_LT(LimitLineT(1000), 595);
}

// ---- Axes and labels -----------------------------------------------------------------------
TEST(ChartAxes, TicksAreRoundNumbers) {
    std::vector<std::string> majors;
    // Ticks with empty text are minor ticks; only the labelled majors are compared, here every 0.5
    // from 5 to 9.
    for (const Tick& t : LinearTicks(5, 9, 8))
        if (!t.text.empty()) majors.push_back(t.text);
    EXPECT_EQ(majors, (std::vector<std::string>{"5", "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9"}));
    majors.clear();
    for (const Tick& t : LinearTicks(2000, 4000, 8))
        if (!t.text.empty()) majors.push_back(t.text);
    EXPECT_EQ(majors.front(), "2000");
    EXPECT_EQ(majors.back(), "4000");
    majors.clear();
    for (const Tick& t : LogTicks(-3, 2, 4))
        if (!t.text.empty()) majors.push_back(t.text);
    // Spanning five decades, the log axis labels only the powers of ten.
    EXPECT_EQ(majors, (std::vector<std::string>{"0.001", "0.01", "0.1", "1", "10", "100"}));
    majors.clear();
    for (const Tick& t : LogTicks(-1, 1, 8))
        if (!t.text.empty()) majors.push_back(t.text);
    // Over two decades with room for eight labels, 1-2-5 steps are labelled within each decade.
    EXPECT_EQ(majors, (std::vector<std::string>{"0.1", "0.2", "0.5", "1", "2", "5", "10"}));
}

// Shortest screen distance from p to any segment of the line: p is projected onto each segment,
// with the projection clamped to its ends and a zero-length segment using its start point.
double DistanceToLine(const Isoline& line, const Frame& frame, ScreenPoint p) {
    double best = 1e300;
    for (const Piece& piece : line.pieces) {
        for (std::size_t i = 1; i < piece.points.size(); ++i) {
            const ScreenPoint a = frame.ToScreen(piece.points[i - 1]), b = frame.ToScreen(piece.points[i]);
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            const double f = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(a.x + f * dx - p.x, a.y + f * dy - p.y));
        }
    }
    return best;
}

TEST(ChartLabels, OnTheirLinesInsideTheFrameNeverOverlapping) {
    // A fixed measure of 7 px per byte of text and 13 px height makes placement independent of
    // fonts.
    const Measure measure = [](const std::string& text) {
        return std::pair<double, double>(7.0 * static_cast<double>(text.size()), 13.0);
    };
    for (const auto& [d, view] : Views()) {
        const Geometry g = ComputeGeometry(d, view);
        Frame frame;
        frame.view = view;
        frame.left = 80;
        frame.top = 60;
        frame.width = 1100;
        frame.height = 730;
        // An area reserved in advance, which no placed label may overlap.
        const PlacedLabel keep{-1, 600, 400, 0, 120, 20};
        const auto labels = PlaceLabels(g, frame, measure, {keep});
        EXPECT_GE(labels.size(), 8u) << Name(d, view);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const PlacedLabel& a = labels[i];
            EXPECT_FALSE(a.Overlaps(keep)) << Name(d, view);
            // Angles are bounded to at most 1.4 and at least −π/2 − 0.2 radians.
            EXPECT_LE(a.angle, 1.4);  // upright, steep text reading from the bottom up
            EXPECT_GE(a.angle, -M_PI / 2 - 0.2);
            // The label's centre must lie within 1 px of its own line.
            EXPECT_LT(DistanceToLine(g.lines[static_cast<std::size_t>(a.line)], frame, {a.x, a.y}), 1.0)
                << Name(d, view) << " " << g.lines[static_cast<std::size_t>(a.line)].label;
            const double c = std::cos(a.angle), s = std::sin(a.angle);
            for (double sx : {-1.0, 1.0}) {
                for (double sy : {-1.0, 1.0}) {
                    // Corners of the rotated box: the centre plus half the width along (cos, sin)
                    // and half the height along (−sin, cos); all four must lie inside the frame.
                    const double x = a.x + sx * a.w / 2 * c - sy * a.h / 2 * s;
                    const double y = a.y + sx * a.w / 2 * s + sy * a.h / 2 * c;
                    EXPECT_GE(x, frame.left);
                    EXPECT_LE(x, frame.left + frame.width);
                    EXPECT_GE(y, frame.top);
                    EXPECT_LE(y, frame.top + frame.height);
                }
            }
            // Each label is checked against every label placed before it.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(a.Overlaps(labels[j])) << Name(d, view) << ": " << g.lines[a.line].label << " / "
                                                    << g.lines[labels[j].line].label;
        }
    }
}

// ---- Readout ---------------------------------------------------------------------------------
struct ReadoutCase {
    const char* name;
    // For wet cases p is unused, since the saturation pressure at t is taken.
    double p, t, x;  // x < 0: single phase at (p, t); else wet at t with dryness x
};

TEST(ChartReadout, GivesBackTheStateUnderThePoint) {
    Module7::LoadCoefficients();
    const ReadoutCase cases[] = {
        {"superheated 1 MPa 300 °C", 10, 300, -1},
        {"superheated 10 MPa 500 °C", 100, 500, -1},
        {"wet x 0.9 at 150 °C", 0, 150, 0.9},
        {"wet x 0.3 at 100 °C", 0, 100, 0.3},
        {"subcooled 10 MPa 200 °C", 100, 200, -1},
        {"subcooled 50 MPa 100 °C", 500, 100, -1},
        {"steam 50 MPa 700 °C", 500, 700, -1},
    };
    for (Diagram d : kDiagrams) {
        for (const ReadoutCase& c : cases) {
            State state;
            if (c.x >= 0) {
                const double p = Module7::SatPressure(c.t);
                double v1, h1, s1, v2, h2, s2;
                Module7::WaterProps(p, c.t, v1, h1, s1);
                Module7::SteamProps(p, c.t, v2, h2, s2);
                // A wet state by the lever rule: h = h' + x (h'' − h'), likewise for s; at x 0.9
                // it lies nine tenths of the way to saturated steam.
                state = {p, c.t, h1 + c.x * (h2 - h1), s1 + c.x * (s2 - s1), c.x, true};
            } else {
                double x, v;
                Module7::StateFromPT(c.p, c.t, x, v, state.h, state.s);
                state.p = c.p;
                state.t = c.t;
            }
            // A round trip: the state's plane point must read back as the same state.
            const Readout r = StateAt(d, ToPlane(d, state));
            ASSERT_TRUE(r.ok) << DiagramId(d) << ": " << c.name << ": " << r.message;
            EXPECT_TRUE(r.covered) << DiagramId(d) << ": " << c.name;
            EXPECT_EQ(r.state.wet, c.x >= 0) << DiagramId(d) << ": " << c.name;
            // The h-s wet iteration settles its temperature to 0.001 K per step only.
            EXPECT_NEAR(r.state.p, state.p, 1e-3 * state.p) << DiagramId(d) << ": " << c.name;
            EXPECT_NEAR(r.state.t, state.t, 0.05) << DiagramId(d) << ": " << c.name;
            EXPECT_NEAR(r.state.h, state.h, 0.02) << DiagramId(d) << ": " << c.name;
            EXPECT_NEAR(r.state.s, state.s, 2e-5) << DiagramId(d) << ": " << c.name;
            if (c.x >= 0) {
                EXPECT_NEAR(r.state.x, c.x, 1e-4) << DiagramId(d) << ": " << c.name;
            }
        }
    }
}

TEST(ChartReadout, OutsideTheTemperatureRangeThereIsNoState) {
    // 900 °C lies above and −10 °C below the temperature range, so no state comes back.
    EXPECT_FALSE(StateAt(Diagram::TS, {7, 900}).ok);
    EXPECT_FALSE(StateAt(Diagram::TS, {7, -10}).ok);
}

// The texts go into the query window's boxes, which read a point only: under a
// comma-decimal locale (made with localedef when none is installed) they keep the point.
TEST(ChartText, PointWhateverTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The current locale is saved so it can be restored at the end.
    const std::string saved = previous ? previous : "C";
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!comma) {
        const auto dir = std::filesystem::temp_directory_path() / "torvanel-locales";
        std::filesystem::create_directories(dir);
        // Without an installed German locale, one is compiled into a temporary folder, and LOCPATH
        // is pointed there.
        const std::string make = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::filesystem::exists(dir / "de_DE.UTF-8") || std::system(make.c_str()) == 0) {
            ::setenv("LOCPATH", dir.c_str(), 1);
            comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    // If neither works the test is skipped; the failed setlocale calls leave the locale unchanged.
    if (!comma) GTEST_SKIP() << "no comma-decimal locale can be made here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // snprintf must show the comma, so the checks below really run under a comma-decimal locale.
    EXPECT_STREQ(probe, "1,5") << "the locale does not write a decimal comma";
    EXPECT_EQ(Fixed(3051.25, 3), "3051.25");
    EXPECT_EQ(Number(0.0025), "0.0025");
    // The saved locale is restored; failed EXPECTs above do not return early, so this always runs
    // after the skip check.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ChartText, NumbersWithoutTrailingZeros) {
    EXPECT_EQ(Number(0.001), "0.001");
    EXPECT_EQ(Number(10), "10");
    EXPECT_EQ(Number(2.5), "2.5");
    // Negative zero prints as plain "0".
    EXPECT_EQ(Number(-0.0), "0");
    EXPECT_EQ(Fixed(3051.2, 3), "3051.2");
    // −0.0001 rounded to two places becomes "0", not "-0".
    EXPECT_EQ(Fixed(-0.0001, 2), "0");
    // 1e300 is written out in full, with 301 digits and no exponent or fraction.
    EXPECT_EQ(Fixed(1e300, 2).size(), 301u);
    EXPECT_EQ(DiagramFromId("ph"), Diagram::PH);
    // An unknown id gives an empty optional.
    EXPECT_FALSE(DiagramFromId("xy").has_value());
}

}  // namespace
