/*
 * Tests the saturation-pressure formula and its iterative inverse against reference figures, slow
 * convergence, a round trip along the line and faults. LastSatTemperatureSteps reports only the
 * most recent SatTemperature call, so each step check must directly follow the call it describes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Module7.h"
#include "Shown.h"

using namespace Module7;
using testing_support::Shown;

TEST(SatPressure, ReferenceFigures) {
    struct Case { double t; const char* ps; } cases[] = {
        {100, "1.0132526"}, {0, "0.0061080"}, {0.01, "0.0061124"}, {380, "237.0952"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Shown(SatPressure(c.t), c.ps)) << c.t;
    EXPECT_EQ(SatPressure(374.15), 221.2);  // theta is exactly 1
}

TEST(SatTemperature, ReferenceFiguresAndStepCounts) {
    struct Case { double p; const char* ts; int steps; } cases[] = {
        {0.006112, "0.0090006", 27}, {0.1, "45.832817", 14},   {1.01325, "99.999928", 7},
        {10, "179.884432", 5},       {100, "310.960695", 7},   {221.2, "374.150004", 9},
        {500, "441.334083", 24},     {1000, "493.692799", 134}, {230, "377.4366", 9},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Shown(SatTemperature(c.p), c.ts)) << c.p;
        EXPECT_EQ(LastSatTemperatureSteps(), c.steps) << c.p;
    }
    // Ties the inverse to the exact forward value: 221.2 bar must map within 4e-6 K of 374.15,
    // tighter than the 4.5e-6 that the shown figure alone allows.
    EXPECT_NEAR(SatTemperature(221.2), 374.15, 4e-6);
}

TEST(SatTemperature, SettlesWhereTheIterationSettlesSlowly) {
    // Only the step count matters here: about 950 steps, give or take 20, at this tiny pressure.
    SatTemperature(1e-10);
    EXPECT_NEAR(LastSatTemperatureSteps(), 950, 20);
    for (double p : {1250.0, 1260.0, 1275.0}) {
        const double t = SatTemperature(p);
        EXPECT_LT(std::fabs(SatPressure(t) / p - 1), 1e-7) << p;
        EXPECT_GT(LastSatTemperatureSteps(), 500) << p;
    }
}

TEST(SatTemperature, RoundTripOverTheSaturationLine) {
    // Steps of 0.5 are exact in binary, so t runs through 749 values from 0 to 374.0, and 374.15
    // itself is never reached.
    for (double t = 0; t <= 374.15; t += 0.5) EXPECT_NEAR(SatTemperature(SatPressure(t)), t, 1e-5) << t;
}

TEST(SaturationFaults, KindRoutineAndInputs) {
    struct Case { double (*fn)(double); double arg; FaultKind kind; const char* routine; } cases[] = {
        {SatPressure, -273.15, FaultKind::DivisionByZero, "SatPressure"},
        {SatPressure, 1e6, FaultKind::Overflow, "SatPressure"},
        {SatTemperature, 0, FaultKind::DivisionByZero, "SatTemperature"},
        {SatTemperature, -1, FaultKind::InvalidOperation, "SatTemperature"},
        {SatTemperature, 1300, FaultKind::NoConvergence, "SatTemperature"},  // alternates for ever
        {SatTemperature, 2000, FaultKind::Overflow, "SatPressure"},           // grows until exp overflows
    };
    for (const auto& c : cases) {
        try {
            c.fn(c.arg);
            ADD_FAILURE() << "no fault for " << c.arg;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind, c.kind) << f.what();
            EXPECT_EQ(f.routine, c.routine) << f.what();
        }
    }
    try {
        SatTemperature(1300);
    } catch (const Fault& f) {
        EXPECT_EQ(f.Input("p"), 1300);
        // The step count is recorded even when the call ends in a fault, and it equals the limit
        // for an input that never converges.
        EXPECT_EQ(LastSatTemperatureSteps(), kSatTemperatureStepLimit);
        EXPECT_NE(std::string(f.what()).find("SatTemperature(p=1300)"), std::string::npos) << f.what();
    }
}
