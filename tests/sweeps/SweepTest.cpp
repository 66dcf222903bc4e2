// Sweeps: every case of the chain walked over its whole input plane on a grid, far past
// the formulation's range on every side. Each request must answer with eighteen finite
// numbers in the general format or one message, within a bounded amount of work; where the
// inverse cases give results, the forward equations must give back the known quantities.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Module1.h"
#include "Module7.h"
#include "Request.h"
#include "RequestCheck.h"

namespace {

using Query::Case;

// A request may evaluate the saturation-pressure and region equations this many times: a
// deterministic stand-in for "far below a second" (about 30 ns an evaluation).
constexpr unsigned long long kEvaluationBound = 200000;

std::vector<double> LogGrid(double from, double to, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(from * std::pow(to / from, i / (n - 1.0)));
    return out;
}

std::vector<double> LinGrid(double from, double to, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(from + (to - from) * i / (n - 1.0));
    return out;
}

const std::vector<double> kPressuresMPa = LogGrid(1e-9, 1e4, 53);
const std::vector<double> kTemperatures = LinGrid(-300, 5000, 54);
const std::vector<double> kEnthalpies = LinGrid(-500, 10000, 57);
const std::vector<double> kEntropies = LinGrid(-1, 20, 43);
const std::vector<double> kDrynesses = LinGrid(0, 10, 41);

std::string Text(double value) { return Module1::ShortestText(value); }

struct Outcome {
    Query::RequestResult result;
    unsigned long long evaluations;
    double seconds;
};

// Statistics of one sweep, reported once per test.
struct Tally {
    int requests = 0, answered = 0, faulted = 0;
    unsigned long long maxEvaluations = 0;
    double slowest = 0;
    std::string slowestEntries;
    std::map<std::string, int> messagesByCode;

    void Report(const char* name) const {
        std::printf("%s: %d requests, %d with results, %d faults; most evaluations %llu; slowest "
                    "%.3f ms (%s)\n",
                    name, requests, answered, faulted, maxEvaluations, slowest * 1e3,
                    slowestEntries.c_str());
    }
};

Outcome Request(const Query::EntryTexts& entries, Tally& tally) {
    const auto before = Module7::EvaluationCount();
    const auto start = std::chrono::steady_clock::now();
    Outcome out{Query::Calculate(entries), 0, 0};
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.evaluations = Module7::EvaluationCount() - before;

    std::string shown;
    for (const auto& e : entries) shown += "[" + e + "]";
    ++tally.requests;
    (out.result.ok ? tally.answered : tally.faulted)++;
    if (out.evaluations > tally.maxEvaluations) tally.maxEvaluations = out.evaluations;
    if (out.seconds > tally.slowest) {
        tally.slowest = out.seconds;
        tally.slowestEntries = shown;
    }
    if (auto problem = RequestCheck::WellFormed(out.result)) ADD_FAILURE() << shown << ": " << *problem;
    EXPECT_LE(out.evaluations, kEvaluationBound) << shown;
    EXPECT_TRUE(RequestCheck::SameAnswer(out.result, Query::Calculate(entries))) << shown;
    return out;
}

// Indices of the unrounded working values (display units: MPa).
enum { kP = 9, kT = 10, kH = 11, kS = 12, kX = 13, kV = 14 };

// The forward equations at the state the p-h or p-s case found at pBar (the request's own
// pressure, 10 times the entry): subcooled below the saturation temperature, superheated
// above it, and at it the wet mixture of the saturated states with dryness x.
struct Forward { double h, s, v; };
Forward ForwardState(double pBar, double t, double x) {
    const double ts = Module7::SatTemperature(pBar);
    Forward f{};
    if (t > ts) {
        Module7::SteamProps(pBar, t, f.v, f.h, f.s);
    } else if (t < ts) {
        Module7::WaterProps(pBar, t, f.v, f.h, f.s);
    } else {
        double v1, h1, s1, v2, h2, s2;
        Module7::WaterProps(pBar, ts, v1, h1, s1);
        Module7::SteamProps(pBar, ts, v2, h2, s2);
        f = {h1 + (h2 - h1) * x, s1 + (s2 - s1) * x, v1 + (v2 - v1) * x};
    }
    return f;
}

TEST(Sweep, PressureAlone) {
    Tally tally;
    for (double p : LogGrid(1e-9, 1e4, 400)) Request({Text(p), "", "", "", "", "", ""}, tally);
    tally.Report("pressure alone");
}

TEST(Sweep, TemperatureAlone) {
    Tally tally;
    for (double t : LinGrid(-300, 5000, 400)) Request({"", Text(t), "", "", "", "", ""}, tally);
    tally.Report("temperature alone");
}

TEST(Sweep, PressureAndTemperature) {
    Tally tally;
    for (double p : kPressuresMPa)
        for (double t : kTemperatures) {
            const auto out = Request({Text(p), Text(t), "", "", "", "", ""}, tally);
            if (!out.result.ok || out.result.chosen != Case::PressureTemperature) continue;
            // Both columns hold the same state.
            for (int i = 0; i < 9; ++i) EXPECT_EQ(out.result.texts[i], out.result.texts[i + 9]);
        }
    tally.Report("pressure and temperature");
}

TEST(Sweep, PressureAndDryness) {
    Tally tally;
    for (double p : kPressuresMPa)
        for (double x : kDrynesses) Request({Text(p), "", "", "", Text(x), "", ""}, tally);
    tally.Report("pressure and dryness");
}

TEST(Sweep, PressureAndEnthalpyAgreesWithForwardEquations) {
    Tally tally;
    for (double p : kPressuresMPa)
        for (double h : kEnthalpies) {
            const auto out = Request({Text(p), "", Text(h), "", "", "", ""}, tally);
            if (!out.result.ok || out.result.chosen != Case::PressureEnthalpy) continue;
            const auto& v = out.result.values;
            const Forward f = ForwardState(10 * p, v[kT], v[kX]);
            EXPECT_NEAR(f.h, h, 1e-3) << p << " MPa, " << h << " kJ/kg";
            EXPECT_NEAR(f.s, v[kS], 1e-9 * std::fabs(f.s) + 1e-12) << p << " MPa, " << h;
        }
    tally.Report("pressure and enthalpy");
}

TEST(Sweep, PressureAndEntropyAgreesWithForwardEquations) {
    Tally tally;
    for (double p : kPressuresMPa)
        for (double s : kEntropies) {
            const auto out = Request({Text(p), "", "", Text(s), "", "", ""}, tally);
            if (!out.result.ok || out.result.chosen != Case::PressureEntropy) continue;
            const auto& v = out.result.values;
            const Forward f = ForwardState(10 * p, v[kT], v[kX]);
            EXPECT_NEAR(f.s, s, 5e-7) << p << " MPa, " << s << " kJ/(kg K)";
            EXPECT_NEAR(f.h, v[kH], 1e-9 * std::fabs(f.h) + 1e-9) << p << " MPa, " << s;
        }
    tally.Report("pressure and entropy");
}

TEST(Sweep, EnthalpyAndEntropyAgreesWithForwardEquations) {
    Tally tally;
    for (double h : kEnthalpies)
        for (double s : kEntropies) {
            const auto out = Request({"", "", Text(h), Text(s), "", "", ""}, tally);
            if (!out.result.ok || out.result.chosen != Case::EnthalpyEntropy) continue;
            // Superheated: the steam equations at the found (p, t) give back h and s. Wet (the
            // state lies at or below the fitted vapour line): the mixture of the saturated
            // states at (p, t) with the found dryness gives back h; t comes from the fit.
            const auto& v = out.result.values;
            const double pBar = v[kP] * 10, t = v[kT];
            double vs, hs, ss;
            Module7::SteamProps(pBar, t, vs, hs, ss);
            if (std::fabs(hs - h) < 5e-4 && std::fabs(ss - s) < 1e-6) continue;
            double v1, h1, s1;
            Module7::WaterProps(pBar, t, v1, h1, s1);
            EXPECT_NEAR(h1 + (hs - h1) * v[kX], h, 1e-6 * std::fabs(h) + 1e-9)
                << h << " kJ/kg, " << s << " kJ/(kg K): neither superheated nor wet";
            EXPECT_NEAR(Module7::SatPressure(t), pBar, 1e-12 * pBar) << h << ", " << s;
        }
    tally.Report("enthalpy and entropy");
}

// (h, s) pairs of IFC-67 subregion 2 from the triple point to 1000 bar and 800 °C, below
// the limit line, on a grid dense next to the saturation line (0.001 to 5 K of
// superheat): every pair that the fitted vapour line sends to the superheated branch is
// solved back to a state within the secant iteration's tolerances, at or above ts, next to
// the state it was made from, within a bounded amount of work.
TEST(Sweep, EnthalpyAndEntropyOfSubregion2SolveBack) {
    constexpr double kVapourLineCoef[] = {-32230.913, 16763.0198, -2684.70102, 126.015382, 6.08691173,
                                          -0.515969833};
    auto fittedVapourLine = [&](double s) {
        double sum = 0, power = 1;
        for (double c : kVapourLineCoef) {
            sum += power * c;
            power *= s;
        }
        return sum;
    };
    const unsigned long long bound =
        Module7::kHsEvaluationBudget + 2 * Module7::kSatTemperatureStepLimit + 60 * 42 + 10;
    int pairs = 0, wetByFit = 0;
    unsigned long long most = 0;
    double worstH = 0, worstS = 0, worstDp = 0, worstDt = 0;
    for (double p : LogGrid(0.00611, 1000, 160)) {
        const double ts = Module7::SatTemperature(p);
        std::vector<double> temperatures;
        for (double dt : {0.001, 0.01, 0.1, 0.5, 1.0, 2.0, 3.3, 5.0}) temperatures.push_back(ts + dt);
        for (double t : LinGrid(ts, 800, 60)) temperatures.push_back(t);
        for (double t : temperatures) {
            const double theta = (t + 273.15) / 647.3;
            const double pL = 221.2 * (Module7::L0 + Module7::L1 * theta + Module7::L2 * theta * theta);
            if (t <= ts || t > 800 || (t > 350 && p > pL) || (t <= 350 && p > 221.2)) continue;
            double v, h, s;
            Module7::SteamProps(p, t, v, h, s);
            if (h <= fittedVapourLine(s)) {
                ++wetByFit;
                continue;
            }
            ++pairs;
            const std::string where = std::to_string(p) + " bar, " + std::to_string(t) + " °C: " +
                                      Text(h) + " kJ/kg, " + Text(s) + " kJ/(kg K)";
            double X, P, T, V;
            const auto before = Module7::EvaluationCount();
            try {
                Module7::StateFromHS(h, s, X, P, T, V);
            } catch (const Module7::Fault& f) {
                ADD_FAILURE() << where << " refused: " << f.what();
                continue;
            }
            const auto work = Module7::EvaluationCount() - before;
            EXPECT_LE(work, bound) << where;
            if (work > most) {
                most = work;
                worstH = h;
                worstS = s;
            }
            double v2, h2, s2;
            Module7::SteamProps(P, T, v2, h2, s2);
            EXPECT_LT(std::fabs(h2 - h), 0.0005) << where;
            EXPECT_LT(std::fabs(s2 - s), 1e-6) << where;
            EXPECT_GE(T, Module7::SatTemperature(P)) << where;
            EXPECT_NEAR(P / p, 1.0, 2e-3) << where;
            EXPECT_NEAR(T, t, 0.2) << where;
            worstDp = std::max(worstDp, std::fabs(P / p - 1));
            worstDt = std::max(worstDt, std::fabs(T - t));
        }
    }
    std::printf("h-s of subregion 2: %d pairs solved back (%d more sent to the wet branch by the "
                "fitted vapour line); most evaluations %llu (%s, %s); largest deviation %.2g of p, "
                "%.2g K\n",
                pairs, wetByFit, most, Text(worstH).c_str(), Text(worstS).c_str(), worstDp, worstDt);
}

TEST(Sweep, AmbientStateOverItsPlane) {
    Tally tally;
    for (double p0 : LogGrid(1e-9, 1e4, 27))
        for (double t0 : LinGrid(-300, 5000, 27)) Request({"1", "300", "", "", "", Text(p0), Text(t0)}, tally);
    tally.Report("ambient state");
}

}  // namespace
