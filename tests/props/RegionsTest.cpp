#include <gtest/gtest.h>

#include <cmath>

#include "Module7.h"
#include "Shown.h"

using namespace Module7;
using testing_support::Shown;

TEST(WaterProps, ReferenceFigures) {
    struct Case { double p, t; const char *v, *h, *s; } cases[] = {
        {0.006112, 0.01, "0.0010002", "0.00061", "0.000000"},  // triple point
        {1.01325, 100, "0.0010437", "419.06", "1.3069"},
    };
    for (const auto& c : cases) {
        double v, h, s;
        WaterProps(c.p, c.t, v, h, s);
        EXPECT_TRUE(Shown(v, c.v)) << c.p << " " << c.t;
        EXPECT_TRUE(Shown(h, c.h)) << c.p << " " << c.t;
        EXPECT_TRUE(Shown(s, c.s)) << c.p << " " << c.t;
    }
}

TEST(WaterProps, SaturatedWaterUpTo197_4BarButNotFrom197_5) {
    double v = -1, h = -1, s = -1;
    const double t1 = SatTemperature(197.4);
    EXPECT_TRUE(Shown(t1, "364.610"));
    WaterProps(197.4, t1, v, h, s);
    EXPECT_TRUE(Shown(v, "0.0020895"));
    EXPECT_TRUE(Shown(h, "1835.20"));

    v = h = s = -1;
    const double t2 = SatTemperature(197.5);
    EXPECT_TRUE(Shown(t2, "364.652"));
    try {
        WaterProps(197.5, t2, v, h, s);
        FAIL() << "saturated water at 197.5 bar has no real value";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind, FaultKind::InvalidOperation);
        EXPECT_EQ(f.routine, "WaterProps");
    }
    EXPECT_EQ(v, -1);  // aborted before v was written
}

TEST(WaterProps, OddPowerOfNegativeBaseKeepsItsSign) {
    // Above 150 °C a6 - theta < 0; a sign slip in the ninth power shows in h and s at once.
    double v, h, s;
    WaterProps(100, 300, v, h, s);
    // Steam-table values of compressed water at 10 MPa, 300 °C, to table accuracy.
    EXPECT_NEAR(h, 1343.1, 1.0);
    EXPECT_NEAR(s, 3.248, 0.005);
}

TEST(SteamProps, ReferenceStates) {
    struct Case { double p, t; const char *v, *h, *s; } cases[] = {
        {1, 99.63, "1.69372", "2675.431", "7.359811"},
        {10, 300, "0.257976", "3052.143", "7.125143"},
        {100, 400, "0.0264082", "3099.926", "6.218180"},
        {200, 550, "0.0165480", "3394.075", "6.337428"},
        {0.05, 50, "29.7830", "2593.728", "8.498143"},
    };
    for (const auto& c : cases) {
        double p = c.p, t = c.t, v, h, s;
        SteamProps(p, t, v, h, s);
        EXPECT_TRUE(Shown(v, c.v)) << c.p << " " << c.t;
        EXPECT_TRUE(Shown(h, c.h)) << c.p << " " << c.t;
        EXPECT_TRUE(Shown(s, c.s)) << c.p << " " << c.t;
        EXPECT_EQ(p, c.p);
        EXPECT_EQ(t, c.t);
    }
}

TEST(SteamProps, ThresholdsChangeOnlyTheLastDigits) {
    // Limit-line terms enter at beta = 0.1 (22.12 bar), orders 6 to 8 of h and s at
    // beta = 0.005 (1.106 bar, where they are below the last bit of h); just below, the
    // results differ only slightly.
    for (double p : {22.12, 1.106}) {
        const double t = SatTemperature(p) + 20;
        double v1, h1, s1, v2, h2, s2;
        SteamProps(p, t, v1, h1, s1);
        SteamProps(std::nextafter(p, 0.0), t, v2, h2, s2);
        if (p == 22.12) {
            EXPECT_NE(h1, h2);  // the limit-line terms are included at the threshold
        }
        EXPECT_NEAR(h1, h2, 2e-3) << p;
        EXPECT_NEAR(s1, s2, 1e-6) << p;
        EXPECT_NEAR(v1 / v2, 1.0, 1e-6) << p;
    }
}

TEST(SteamProps, LiquidSideGivesContinuedVapourValues) {
    double v, h, s;
    EXPECT_NO_THROW(SteamProps(10, 100, v, h, s));
    EXPECT_TRUE(std::isfinite(v) && std::isfinite(h) && std::isfinite(s));
}

TEST(RegionFaults, StopAtTheFailingStepAndKeepEarlierOutputs) {
    // Which outputs a faulting call has written: "-" untouched, "+" new value.
    using Fn = void (*)(double, double, double&, double&, double&);
    struct Case { Fn fn; double p, t; FaultKind kind; const char* written; } cases[] = {
        {WaterProps, 10, -273.15, FaultKind::DivisionByZero, "---"},
        {SteamProps, 0, 100, FaultKind::DivisionByZero, "---"},
        {SteamProps, -1, 100, FaultKind::InvalidOperation, "++-"},
        {SteamProps, 1, -273.15, FaultKind::DivisionByZero, "++-"},
        {SteamProps, 1, -300, FaultKind::InvalidOperation, "++-"},
    };
    for (const auto& c : cases) {
        double out[3] = {-7, -7, -7};
        try {
            c.fn(c.p, c.t, out[0], out[1], out[2]);
            ADD_FAILURE() << "no fault at " << c.p << ", " << c.t;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind, c.kind) << f.what();
            EXPECT_EQ(f.Input("p"), c.p);
            EXPECT_EQ(f.Input("t"), c.t);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i] != -7, c.written[i] == '+') << c.p << " " << c.t << " output " << i;
            EXPECT_TRUE(std::isfinite(out[i]));
        }
    }
}
