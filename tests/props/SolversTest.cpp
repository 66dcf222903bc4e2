#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "Module7.h"
#include "Shown.h"

using namespace Module7;
using testing_support::Shown;

namespace {
const char* kKeep = nullptr;  // reference column not given

void ExpectShown(double value, const char* ref, const std::string& where) {
    if (ref) {
        EXPECT_TRUE(Shown(value, ref)) << where;
    }
}
}  // namespace

TEST(StateFromPT, RegionAndTemperatureDifference) {
    struct Case { double p, t; const char* x; bool vapour; } cases[] = {
        {10, 300, "120.115568", true},
        {10, 180, "1.115568", true},   // superheat below 1 K reported as 1 + superheat
        {1, 100, "1.368365", true},
        {10, 179, "-0.884432", false},
    };
    for (const auto& c : cases) {
        double x, v, h, s, rv, rh, rs;
        StateFromPT(c.p, c.t, x, v, h, s);
        EXPECT_TRUE(Shown(x, c.x)) << c.p << " " << c.t;
        (c.vapour ? SteamProps : WaterProps)(c.p, c.t, rv, rh, rs);
        EXPECT_EQ(v, rv);
        EXPECT_EQ(h, rh);
        EXPECT_EQ(s, rs);
    }
}

TEST(StateFromPT, SuperheatOfExactlyOneKelvinReportsOne) {
    const double ts = SatTemperature(10);
    double x, v, h, s;
    StateFromPT(10, ts + 1, x, v, h, s);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_LT(x, 1.5);
}

TEST(StateFromPT, ExactlyOnTheSaturationLineIsASaturationStateFault) {
    const double ts = SatTemperature(10);
    double x = 5, v = -1, h = -1, s = -1;
    try {
        StateFromPT(10, ts, x, v, h, s);
        FAIL() << "t = ts needs a dryness";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind, FaultKind::SaturationState);
        EXPECT_EQ(f.routine, "StateFromPT");
    }
    EXPECT_EQ(x, 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(s, -1);
}

TEST(WetStateFromPX, MixesTheSaturatedStatesAlongOneLine) {
    double t, v, h, s, v1, h1, s1, v2, h2, s2;
    const double ts = SatTemperature(10);
    WaterProps(10, ts, v1, h1, s1);
    SteamProps(10, ts, v2, h2, s2);

    WetStateFromPX(10, 0, t, v, h, s);
    EXPECT_EQ(t, ts);
    EXPECT_EQ(v, v1);
    EXPECT_EQ(h, h1);
    EXPECT_EQ(s, s1);

    WetStateFromPX(10, 1, t, v, h, s);
    EXPECT_TRUE(Shown(t, "179.884432"));
    EXPECT_TRUE(Shown(v, "0.194293"));
    EXPECT_TRUE(Shown(h, "2776.167"));
    EXPECT_TRUE(Shown(s, "6.582811"));

    WetStateFromPX(10, 0.5, t, v, h, s);
    EXPECT_NEAR(h, (h1 + h2) / 2, 1e-9);
    EXPECT_NEAR(v, (v1 + v2) / 2, 1e-12);

    for (double x : {1.2, -0.1}) {  // extrapolated, no fault
        WetStateFromPX(10, x, t, v, h, s);
        EXPECT_NEAR(h, h1 + (h2 - h1) * x, 1e-9) << x;
    }
}

TEST(StateFromPH, ReferenceStates) {
    struct Case { double p, h; const char *t, *x, *s; int steps; } cases[] = {
        {10, 3051.2, "299.560", "119.676", "7.1235", 4},
        {1, 2676.5, "100.157", "1.526", kKeep, -1},
        {10, 2000, "179.884", "0.6145", kKeep, 0},
        {10, 500, "118.990", "-60.894", kKeep, 4},
    };
    for (const auto& c : cases) {
        double x, t, v, s;
        StateFromPH(c.p, c.h, x, t, v, s);
        const std::string where = std::to_string(c.p) + " bar, " + std::to_string(c.h);
        ExpectShown(t, c.t, where);
        ExpectShown(x, c.x, where);
        ExpectShown(s, c.s, where);
        if (c.steps >= 0) {
            EXPECT_EQ(LastSolverSteps(), c.steps) << where;
        }
    }
}

TEST(StateFromPS, ReferenceStates) {
    struct Case { double p, s; const char *t, *x, *h; int steps; } cases[] = {
        {10, 7.1229, "299.401", "119.517", "3050.858", 4},
        {1, 7.3625, "100.125", "1.493", kKeep, -1},
        {1, 7.37, "101.510", "1.878", kKeep, -1},
        {10, 5.0, "179.884", "0.64388", "2059.104", 0},
        {10, 1.5, "117.517", "-62.367", kKeep, 5},
    };
    for (const auto& c : cases) {
        double x, t, v, h;
        StateFromPS(c.p, c.s, x, t, v, h);
        const std::string where = std::to_string(c.p) + " bar, " + std::to_string(c.s);
        ExpectShown(t, c.t, where);
        ExpectShown(x, c.x, where);
        ExpectShown(h, c.h, where);
        if (c.steps >= 0) {
            EXPECT_EQ(LastSolverSteps(), c.steps) << where;
        }
    }
}

TEST(InverseSolvers, SaturatedBoundsAreWetSteam) {
    const double ts = SatTemperature(10);
    double v1, h1, s1, v2, h2, s2;
    WaterProps(10, ts, v1, h1, s1);
    SteamProps(10, ts, v2, h2, s2);
    double x, t, v, s, h;
    StateFromPH(10, h1, x, t, v, s);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(v, v1);
    EXPECT_EQ(s, s1);
    StateFromPH(10, h2, x, t, v, s);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(t, ts);
    StateFromPS(10, s1, x, t, v, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(h, h1);
    StateFromPS(10, s2, x, t, v, h);
    EXPECT_EQ(x, 1);
    // Just above the vapour line the steering relation falls below saturation: the first
    // step stops at the saturated vapour.
    StateFromPH(10, h2 + 0.0005, x, t, v, s);
    EXPECT_EQ(t, ts);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(v, v2);
    EXPECT_EQ(LastSolverSteps(), 1);
    StateFromPS(10, s2 + 4e-8, x, t, v, h);
    EXPECT_EQ(t, ts);
    EXPECT_EQ(h, h2);
    EXPECT_EQ(LastSolverSteps(), 1);
}

TEST(StateFromHS, ReferenceStates) {
    struct Case { double h, s; const char *p, *t, *x, *v; int steps; } cases[] = {
        {3051.2, 7.1229, "10.0133", "299.577", "119.634", "0.25741", 12},
        {2875.3, 7.8343, "1.00114", "199.974", kKeep, kKeep, 7},
        {2000, 5.0, "6.18885", "160.052", "0.63635", kKeep, 15},
        {2500, 6.5, kKeep, "128.376", "0.90006", kKeep, -1},
    };
    for (const auto& c : cases) {
        double x, p, t, v;
        StateFromHS(c.h, c.s, x, p, t, v);
        const std::string where = std::to_string(c.h) + ", " + std::to_string(c.s);
        ExpectShown(p, c.p, where);
        ExpectShown(t, c.t, where);
        ExpectShown(x, c.x, where);
        ExpectShown(v, c.v, where);
        if (c.steps >= 0) {
            EXPECT_EQ(LastSolverSteps(), c.steps) << where;
        }
    }
}

// Superheated pairs that the secant iteration alone refuses (it stalls on the saturation
// line or one wild step throws it out of range): each is a state of the equations, which
// the call must find within the secant's own tolerances and at or above ts.
TEST(StateFromHS, SolvesSuperheatedPairsTheSecantIterationMisses) {
    struct Case { double h, s, p, t; } cases[] = {
        {2734.778, 6.987982, 3.19, 138.98},   // 3.3 K of superheat
        {2720.889, 5.576157, 111.08, 320.64},
        {2599.103, 5.274383, 161.10, 349.09},
        {3500, 7.4, 23.55, 516.6},            // the third secant step jumps to about 1e-27 bar
        {2521.77, 5.096483, 205.9, 372.6},
    };
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.h) + ", " + std::to_string(c.s);
        double x, p, t, v;
        ASSERT_NO_THROW(StateFromHS(c.h, c.s, x, p, t, v)) << where;
        EXPECT_NEAR(p, c.p, 0.01 * c.p) << where;
        EXPECT_NEAR(t, c.t, 0.1) << where;
        const double ts = SatTemperature(p);
        EXPECT_GE(t, ts) << where;
        EXPECT_EQ(x, t - ts < 1 ? t - ts + 1 : t - ts) << where;
        double v2, h2, s2;
        SteamProps(p, t, v2, h2, s2);
        EXPECT_LT(std::fabs(h2 - c.h), 0.0005) << where;
        EXPECT_LT(std::fabs(s2 - c.s), 1e-6) << where;
        EXPECT_EQ(v, v2) << where;
    }
}

TEST(StateFromHS, PairsItCannotSolveAreRecognisable) {
    // cause OutsideRegion: the state of the vapour equations with that h and s lies below
    // the saturation temperature; otherwise the secant iteration's own fault.
    struct Case { double h, s; FaultKind cause; } cases[] = {
        {1000, 2.6, FaultKind::InvalidOperation},    // subcooled water: tau < 0 in the first step
        {2583.9, 8.1488, FaultKind::OutsideRegion},  // just above the fitted vapour line, wet
        {2200.378, 22.12, FaultKind::OutsideRegion}, // about 1e-16 bar, 2 K below ts
        {300, 1.0, FaultKind::InvalidOperation},     // square root of a negative argument
    };
    for (const auto& c : cases) {
        double x, p, t, v;
        try {
            StateFromHS(c.h, c.s, x, p, t, v);
            ADD_FAILURE() << c.h << ", " << c.s << " solved";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind, FaultKind::HsNotSolvable) << f.what();
            EXPECT_EQ(f.cause, c.cause) << f.what();
            EXPECT_EQ(f.Input("h"), c.h);
            EXPECT_EQ(f.Input("s"), c.s);
            if (c.cause == FaultKind::OutsideRegion) {
                // the state found lies below ts and has the pair's h and s
                const double pf = f.Input("p"), tf = f.Input("t");
                EXPECT_LT(SatPressure(tf), pf) << f.what();
                double v2, h2, s2;
                SteamProps(pf, tf, v2, h2, s2);
                EXPECT_LT(std::fabs(h2 - c.h), 0.0005) << f.what();
                EXPECT_LT(std::fabs(s2 - c.s), 1e-6) << f.what();
            }
        }
    }
}

// Just above saturated steam, the p-h and p-s secant steps both fall below ts, are set
// back to saturation and give the same value twice: the band (about 0.0095 kJ/kg wide at
// 1-50 bar, 0.035 at 132 bar) must still be solved, at a temperature above ts.
TEST(InverseSolvers, BandJustAboveSaturatedSteamIsSolved) {
    double x0, t0, v0, s0;
    EXPECT_NO_THROW(StateFromPH(10, 2776.17, x0, t0, v0, s0));
    for (double p : {0.1, 1.0, 10.0, 50.0, 132.0, 190.0}) {
        const double ts = SatTemperature(p);
        double v2, h2, s2;
        SteamProps(p, ts, v2, h2, s2);
        for (double dh : {0.0011, 0.003, 0.005, 0.01, 0.02, 0.035}) {
            const std::string where = std::to_string(p) + " bar, h'' + " + std::to_string(dh);
            double x, t, v, s, vf, hf, sf;
            ASSERT_NO_THROW(StateFromPH(p, h2 + dh, x, t, v, s)) << where;
            EXPECT_GE(t, ts) << where;
            SteamProps(p, t, vf, hf, sf);
            EXPECT_LT(std::fabs(hf - (h2 + dh)), 0.001) << where;
            EXPECT_EQ(s, sf) << where;
        }
        for (double ds : {1e-7, 3e-6, 1e-5, 3e-5, 1e-4}) {
            const std::string where = std::to_string(p) + " bar, s'' + " + std::to_string(ds);
            double x, t, v, h, vf, hf, sf;
            ASSERT_NO_THROW(StateFromPS(p, s2 + ds, x, t, v, h)) << where;
            EXPECT_GE(t, ts) << where;
            SteamProps(p, t, vf, hf, sf);
            EXPECT_LE(std::fabs(sf - (s2 + ds)), 5e-8) << where;
            EXPECT_EQ(h, hf) << where;
        }
    }
}

TEST(SolverFaults, ReachTheCallerWithTheirOrigin) {
    double a, b2, c, d;
    struct Case { std::function<void()> call; FaultKind kind; const char* routine; const char* via; } cases[] = {
        {[&] { StateFromPH(197.5, 1000, a, b2, c, d); }, FaultKind::InvalidOperation, "WaterProps", "StateFromPH"},
        {[&] { StateFromPS(197.5, 3, a, b2, c, d); }, FaultKind::InvalidOperation, "WaterProps", "StateFromPS"},
        {[&] { WetStateFromPX(200, 0.5, a, b2, c, d); }, FaultKind::InvalidOperation, "WaterProps", "WetStateFromPX"},
        {[&] { StateFromPT(0, 100, a, b2, c, d); }, FaultKind::DivisionByZero, "SatTemperature", "StateFromPT"},
        {[&] { StateFromPT(1300, 500, a, b2, c, d); }, FaultKind::NoConvergence, "SatTemperature", "StateFromPT"},
        {[&] { StateFromPT(10, -273.15, a, b2, c, d); }, FaultKind::DivisionByZero, "WaterProps", "StateFromPT"},
        {[&] { WetStateFromPX(10, 1e308, a, b2, c, d); }, FaultKind::Overflow, "WetStateFromPX", "WetStateFromPX"},
    };
    for (const auto& k : cases) {
        try {
            k.call();
            ADD_FAILURE() << "no fault via " << k.via;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind, k.kind) << f.what();
            EXPECT_EQ(f.routine, k.routine) << f.what();
            EXPECT_TRUE(f.Involves(k.via)) << f.what();
        }
    }
}

TEST(SolverFaults, SubcooledIterationNearSaturationAtHighPressureStops) {
    // The fixed subcooled step diverges where the specific heat exceeds about twice
    // 4.1868 kJ/(kg K): the call must end in a fault, not loop.
    const double ts = SatTemperature(150);
    double v1, h1, s1;
    WaterProps(150, ts, v1, h1, s1);
    double x, t, v, s;
    StateFromPH(150, 0.99 * h1, x, t, v, s);  // settles, slowly
    EXPECT_GT(LastSolverSteps(), 100);
    EXPECT_THROW(StateFromPH(150, 0.999 * h1, x, t, v, s), Fault);

    const double ts180 = SatTemperature(180);
    WaterProps(180, ts180, v1, h1, s1);
    double h;
    EXPECT_THROW(StateFromPS(180, 0.999 * s1, x, t, v, h), Fault);
}

// Round trips: the inverse solver must give back the temperature from which the known
// quantity was computed, and its own result must reproduce that quantity.
TEST(RoundTrip, PressureAndEnthalpyOrEntropyOverAGrid) {
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 22.12, 50.0, 100.0, 150.0, 190.0}) {
        const double ts = SatTemperature(p);
        auto check = [&](double t, bool vapour) {
            double v, h, s;
            (vapour ? SteamProps : WaterProps)(p, t, v, h, s);
            double x, T, V, S, H;
            StateFromPH(p, h, x, T, V, S);
            EXPECT_NEAR(T, t, 2e-3) << "PH " << p << " bar " << t << " °C";
            EXPECT_EQ(x < 0, !vapour);
            StateFromPS(p, s, x, T, V, H);
            EXPECT_NEAR(T, t, 2e-3) << "PS " << p << " bar " << t << " °C";
            EXPECT_NEAR(H, h, 2e-3) << "PS " << p << " bar " << t << " °C";
        };
        for (int i = 0; i < 20; ++i) check(1 + (ts - 10) * i / 20.0, false);
        for (int i = 0; i <= 20; ++i) check(ts + 0.5 + (800 - ts) * i / 20.0, true);
    }
}

TEST(RoundTrip, EnthalpyAndEntropyOnSuperheatedStates) {
    // Well clear of the fitted vapour line, which follows the saturated vapour only to a
    // few kJ/kg.
    for (double p : {0.01, 0.1, 1.0, 10.0, 50.0, 100.0, 150.0}) {
        const double ts = SatTemperature(p);
        for (double t = ts + 30; t <= 800; t += 40) {
            double v, h, s, x, P, T, V;
            SteamProps(p, t, v, h, s);
            StateFromHS(h, s, x, P, T, V);
            EXPECT_NEAR(T, t, 0.01) << p << " bar " << t << " °C";
            EXPECT_NEAR(P / p, 1.0, 1e-4) << p << " bar " << t << " °C";
            double v2, h2, s2;
            SteamProps(P, T, v2, h2, s2);
            EXPECT_LT(std::fabs(h2 - h), 0.0005);
            EXPECT_LT(std::fabs(s2 - s), 1e-6);
            EXPECT_EQ(V, v2);
        }
    }
}

TEST(SolverFaults, BelowTheTriplePointNoVapourStateIsPresentedAsLiquid) {
    // At 1e-8 bar ts is about -106 °C and the extrapolated saturated "water" has more
    // enthalpy (5860 kJ/kg) than the saturated steam: an enthalpy of 62.5 kJ/kg goes to
    // the liquid branch, whose iteration settles at 14.9 °C, above ts.
    double x = 0, t = 0, v = 0, s = 0, h = 0;
    try {
        StateFromPH(1e-8, 62.5, x, t, v, s);
        FAIL() << "liquid values at " << t << " °C presented as a state of " << x << " K";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind, FaultKind::OutsideRegion) << f.what();
    }
    try {
        StateFromPS(1e-8, 0.5, x, t, v, h);
        FAIL() << "liquid values at " << t << " °C presented as a state of " << x << " K";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind, FaultKind::OutsideRegion) << f.what();
    }
}

TEST(SolverFaults, EnthalpyEntropyIterationHasABoundedAmountOfWork) {
    // Steered to tiny pressures, every step's saturation-temperature iteration takes
    // thousands of evaluations; the secant stops at its budget and the Newton iteration
    // that finishes the pair adds at most 60 steps of 42 evaluations and one more
    // saturation temperature.
    const unsigned long long bound = kHsEvaluationBudget + 2 * kSatTemperatureStepLimit + 60 * 42 + 10;
    for (auto [h, s] : {std::pair{2125.0, 20.0}, {2200.378, 22.12}, {3000.0, 100.0}, {10000.0, 20.0}}) {
        double x, p, t, v;
        const auto before = EvaluationCount();
        try {
            StateFromHS(h, s, x, p, t, v);
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind, FaultKind::HsNotSolvable) << f.what();
        }
        EXPECT_LE(EvaluationCount() - before, bound) << h << ", " << s;
    }
}

TEST(SolverFaults, NoNonFiniteNumberLeavesARoutineAsAResult) {
    // Library callers may pass anything: every call ends in finite outputs or a Fault.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, inf, -inf, 1e308, -1e308, 1e-300, -1, 0, 10, 300, 3000};
    using Solver = void (*)(double, double, double&, double&, double&, double&);
    const Solver solvers[] = {StateFromPT, WetStateFromPX, StateFromPH, StateFromPS, StateFromHS};
    for (double a : values)
        for (double b : values)
            for (Solver solve : solvers) {
                double out[4] = {};
                try {
                    solve(a, b, out[0], out[1], out[2], out[3]);
                } catch (const Fault&) {
                    continue;
                }
                for (double o : out) EXPECT_TRUE(std::isfinite(o)) << a << ", " << b;
            }
    for (double a : values) {
        for (double b : values) {
            double v = 0, h = 0, s = 0;
            try {
                SteamProps(a, b, v, h, s);
                EXPECT_TRUE(std::isfinite(v) && std::isfinite(h) && std::isfinite(s)) << a << ", " << b;
            } catch (const Fault&) {
            }
            try {
                WaterProps(a, b, v, h, s);
                EXPECT_TRUE(std::isfinite(v) && std::isfinite(h) && std::isfinite(s)) << a << ", " << b;
            } catch (const Fault&) {
            }
        }
        try {
            EXPECT_TRUE(std::isfinite(SatPressure(a))) << a;
        } catch (const Fault&) {
        }
        try {
            EXPECT_TRUE(std::isfinite(SatTemperature(a))) << a;
        } catch (const Fault&) {
        }
    }
}
