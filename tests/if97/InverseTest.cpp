// Round trips of every inverse over grids covering all regions, region selection, the
// saturation line in region 3, wet states and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "If97.h"

using namespace If97;

namespace {

struct PT {
    double p, T;
};

// States of every region: pressures 1 kPa..100 MPa, temperatures 273.15..2273.15 K, denser
// around the critical point; within the range only.
std::vector<PT> Grid() {
    std::vector<PT> out;
    std::vector<double> ps;
    for (double e = -3; e <= 2.0001; e += 0.25) ps.push_back(std::pow(10.0, e));
    for (double p : {16.6, 18.0, 20.0, 21.0, 22.0, 22.5, 23.0, 25.0, 30.0, 40.0, 60.0}) ps.push_back(p);
    std::vector<double> Ts;
    for (double T = 273.16; T <= 2273.15; T += T < 900 ? 9.7 : 61.0) Ts.push_back(T);
    for (double T : {623.2, 630.0, 640.0, 646.0, 647.5, 650.0, 660.0, 700.0, 800.0, 860.0, 1073.15}) Ts.push_back(T);
    for (double p : ps)
        for (double T : Ts)
            if (T <= kT25 || p <= kPMax5) out.push_back({p, T});
    return out;
}

double Rel(double a, double b) { return std::abs(a - b) / std::abs(b); }

}  // namespace

TEST(If97RegionOf, Boundaries) {
    struct Case { double p, T; Region region; } cases[] = {
        {3, 300, Region::One},        {0.0035, 300, Region::Two},    {30, 700, Region::Two},
        {25, 650, Region::Three},     {100, 623.16, Region::Three},  {100, 623.15, Region::One},
        {20, 640, Region::Three},     {18, 640, Region::Two},        {100, 860, Region::Three},
        {100, 863.16, Region::Two},   {30, 1073.15, Region::Two},    {30, 1073.16, Region::Five},
        {SatPressure(500), 500, Region::One},  // on the saturation line: liquid
        {SatPressure(500) * (1 - 1e-12), 500, Region::Two},
    };
    for (const auto& c : cases) EXPECT_EQ(RegionOf(c.p, c.T), c.region) << c.p << " MPa " << c.T << " K";
}

TEST(If97RoundTrip, TemperatureFromPhAndPsOverAllRegions) {
    int n = 0;
    for (const auto& st : Grid()) {
        const Properties o = FromPT(st.p, st.T);
        const Properties a = FromPH(st.p, o.h);
        const Properties b = FromPS(st.p, o.s);
        EXPECT_EQ(a.region, o.region) << st.p << " " << st.T;
        EXPECT_LT(Rel(a.T, st.T), 1e-9) << "T(p,h) at " << st.p << " MPa " << st.T << " K";
        EXPECT_LT(Rel(b.T, st.T), 1e-9) << "T(p,s) at " << st.p << " MPa " << st.T << " K";
        // The forward equations reproduce the target: 1e-9 kJ/kg (kJ/(kg·K)) or relative, a
        // temperature error below 1e-9 K.
        EXPECT_NEAR(a.h, o.h, 1e-9 * std::max(std::abs(o.h), 1.0)) << st.p << " " << st.T;
        EXPECT_NEAR(b.s, o.s, 1e-9 * std::max(std::abs(o.s), 1.0)) << st.p << " " << st.T;
        EXPECT_EQ(TemperatureFromPH(st.p, o.h), a.T);
        EXPECT_EQ(TemperatureFromPS(st.p, o.s), b.T);
        ++n;
    }
    EXPECT_GT(n, 2000);
}

TEST(If97RoundTrip, PressureAndTemperatureFromHsOverAllRegions) {
    for (const auto& st : Grid()) {
        const Properties o = FromPT(st.p, st.T);
        const Properties r = FromHS(o.h, o.s);
        EXPECT_LT(Rel(r.p, st.p), 1e-8) << "p(h,s) at " << st.p << " MPa " << st.T << " K";
        EXPECT_LT(Rel(r.T, st.T), 1e-9) << "T(h,s) at " << st.p << " MPa " << st.T << " K";
        const PressureTemperature pt = PressureTemperatureFromHS(o.h, o.s);
        EXPECT_EQ(pt.p, r.p);
        EXPECT_EQ(pt.T, r.T);
    }
}

TEST(If97RoundTrip, WetStatesFromPxTxPhPsHs) {
    for (double T = 273.15; T <= kTc - 0.05; T += 3.7) {
        // 0.6 to 0.9: wet states whose h or s the region 2 backward equations put in the gas.
        for (double x : {0.0, 0.1, 0.5, 0.6, 0.7, 0.8, 0.9, 0.99, 1.0}) {
            const Properties w = FromTX(T, x);
            EXPECT_EQ(w.region, Region::Four);
            EXPECT_EQ(w.T, T);
            EXPECT_EQ(w.p, SatPressure(T));
            if (x > 0 && x < 1) {
                const Properties a = FromPH(w.p, w.h);
                EXPECT_EQ(a.region, Region::Four) << T << " " << x;
                EXPECT_NEAR(a.x, x, 1e-9) << T;
                EXPECT_NEAR(FromPS(w.p, w.s).x, x, 1e-9) << T;
                const Properties hs = FromHS(w.h, w.s);
                EXPECT_LT(Rel(hs.T, T), 1e-9) << T << " " << x;
                EXPECT_NEAR(hs.x, x, 1e-7) << T;
                const Properties px = FromPX(w.p, x);
                EXPECT_LT(Rel(px.h, w.h), 1e-9) << T;
            }
        }
    }
}

// Exactly on the saturated ends in region 3 (16.53 to 22.064 MPa), p-h and p-s give the
// saturated liquid or vapour of that side, not the other root of the density iteration.
TEST(If97RoundTrip, SaturatedEndsInRegionThree) {
    for (double p : {17.0, 20.0, 22.0}) {
        const Saturation sat = SaturationAtP(p);
        for (const Properties* end : {&sat.liquid, &sat.vapour}) {
            EXPECT_LT(Rel(FromPS(p, end->s).h, end->h), 1e-9) << p;
            EXPECT_LT(Rel(FromPH(p, end->h).s, end->s), 1e-9) << p;
        }
    }
}

TEST(If97Saturation, RegionThreeSideIsInPhaseEquilibrium) {
    // Above 623.15 K both saturated states come from the Helmholtz function at the pressure of the
    // saturation-pressure equation; their Gibbs energies agree within the formulations' consistency.
    for (double T = 623.2; T < kTc; T += 1.7) {
        const Saturation sat = SaturationAtT(T);
        EXPECT_EQ(sat.liquid.region, Region::Three);
        EXPECT_GT(1 / sat.liquid.v, kRhoc) << T;
        EXPECT_LT(1 / sat.vapour.v, kRhoc) << T;
        const double gl = sat.liquid.h - T * sat.liquid.s, gv = sat.vapour.h - T * sat.vapour.s;
        EXPECT_LT(std::abs(gl - gv), 0.05) << T;  // kJ/kg
        EXPECT_GT(sat.vapour.h - sat.liquid.h, 0) << T;
    }
    // Continuity at 623.15 K between the region 1/2 and the region 3 saturated states.
    const Saturation below = SaturationAtT(623.15), above = SaturationAtT(623.15 + 1e-9);
    EXPECT_LT(Rel(above.liquid.h, below.liquid.h), 1e-4);
    EXPECT_LT(Rel(above.vapour.h, below.vapour.h), 1e-4);
    // Up to the critical point the liquid stays the denser side.
    for (double d = 1e-9; d < 1; d *= 1.7) {
        const Saturation byP = SaturationAtP(kPc - d), byT = SaturationAtT(kTc - d);
        EXPECT_LE(byP.liquid.v, byP.vapour.v) << d;
        EXPECT_LE(byT.liquid.v, byT.vapour.v) << d;
        EXPECT_LE(byT.liquid.h, byT.vapour.h) << d;
    }
    // The critical point itself: both sides meet.
    const Saturation c = SaturationAtP(kPc);
    EXPECT_LT(Rel(c.liquid.v, c.vapour.v), 1e-6);
    EXPECT_NEAR(SatTemperature(kPc), kTc, 1e-3);
    // Saturated water and steam at any pressure up to the critical one.
    for (double p = 0.001; p < kPc; p *= 1.3) {
        const Saturation s = SaturationAtP(p);
        EXPECT_LT(s.liquid.h, s.vapour.h) << p;
        EXPECT_LT(s.liquid.v, s.vapour.v) << p;
        EXPECT_LT(Rel(SatPressure(SatTemperature(p)), p), 1e-12) << p;
    }
}

TEST(If97Region3, DensityReproducesPressure) {
    for (double T = 623.2; T <= 863.1; T += 4.9)
        for (double p = B23Pressure(T) + 1e-6; p <= 100; p += 1.9) {
            const double rho = Region3Density(p, T);
            EXPECT_LT(Rel(Region3(rho, T).p, p), 1e-12) << p << " MPa " << T << " K";
            if (T < kTc) {
                EXPECT_EQ(rho > kRhoc, p >= SatPressure(T)) << p << " MPa " << T << " K";
            }
        }
}

// Where the region 3 equation has no root (a cold liquid denser than any region 3 state), the
// iteration says so instead of handing back the end of its bracket.
TEST(If97Region3, NoDensityWhereTheEquationHasNoRoot) {
    for (auto [p, T] : {std::pair{25.0, 300.0}, std::pair{200.0, 650.0}})
        EXPECT_THROW(Region3Density(p, T), Error) << p << " MPa " << T << " K";
}

TEST(If97Errors, NameTheValueAndTheRange) {
    struct Case {
        std::function<void()> call;
        ErrorCode code;
        const char* text;
    } cases[] = {
        {[] { FromPT(120, 500); }, ErrorCode::OutOfRange, "p = 120 MPa"},
        {[] { FromPT(60, 1500); }, ErrorCode::OutOfRange, "p <= 50 MPa"},
        {[] { FromPT(1, 250); }, ErrorCode::OutOfRange, "273.15 K <= T <= 2273.15 K"},
        {[] { FromPT(0, 500); }, ErrorCode::OutOfRange, "0 < p"},
        {[] { FromPT(1, 3000); }, ErrorCode::OutOfRange, "T = 3000 K"},
        {[] { FromPT(NAN, 500); }, ErrorCode::InvalidInput, "number"},
        {[] { SatPressure(650); }, ErrorCode::OutOfRange, "647.096 K"},
        {[] { SatTemperature(23); }, ErrorCode::OutOfRange, "22.064 MPa"},
        {[] { FromPX(1, 1.5); }, ErrorCode::OutOfRange, "0 <= x <= 1"},
        {[] { FromPH(1, -100); }, ErrorCode::OutOfRange, "h = -100 kJ/kg"},
        {[] { FromPH(1, 9000); }, ErrorCode::OutOfRange, "at p = 1 MPa"},
        {[] { FromPS(1, 20); }, ErrorCode::OutOfRange, "s = 20"},
        {[] { FromPH(101, 1000); }, ErrorCode::OutOfRange, "0 < p <= 100 MPa"},
        {[] { FromHS(-500, 1); }, ErrorCode::OutOfRange, "h = -500 kJ/kg is outside the range for s = 1"},
        {[] { FromHS(9000, 2); }, ErrorCode::OutOfRange, "h = 9000"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

TEST(If97Threads, SameResultsOnFourThreads) {
    const auto grid = Grid();
    std::vector<double> once;
    for (const auto& st : grid) once.push_back(FromPH(st.p, FromPT(st.p, st.T).h).T);
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&grid, &r] {
            for (const auto& st : grid) r.push_back(FromPH(st.p, FromPT(st.p, st.T).h).T);
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, once);
}

// Whatever a caller passes (NaN, infinities, extremes), every entry point ends in a finite
// answer or an If97::Error; none loops without end.
TEST(If97Errors, AnyInputEndsInAValueOrAnError) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {nan, inf, -inf, -1e300, -1, 0, 1e-300, 1e-9, 0.5, 1, 3.7, 22.064, 100,
                                        273.15, 647.096, 1000, 2273.15, 5000, 1e300};
    int answers = 0, errors = 0;
    auto run = [&](const std::function<Properties()>& f) {
        try {
            const Properties o = f();
            EXPECT_TRUE(std::isfinite(o.p) && std::isfinite(o.T) && std::isfinite(o.v) && std::isfinite(o.h) &&
                        std::isfinite(o.s) && std::isfinite(o.u));
            ++answers;
        } catch (const Error&) {
            ++errors;
        }
    };
    for (double a : values)
        for (double b : values) {
            run([=] { return FromPT(a, b); });
            run([=] { return FromPH(a, b); });
            run([=] { return FromPS(a, b); });
            run([=] { return FromHS(a, b); });
            run([=] { return FromPX(a, b); });
            run([=] { return FromTX(a, b); });
            run([=] { return Region1(a, b); });
            run([=] { return Region2(a, b); });
            run([=] { return Region5(a, b); });
            run([=] { return Region3(a, b); });
        }
    EXPECT_GT(answers, 0);
    EXPECT_GT(errors, 0);
}
