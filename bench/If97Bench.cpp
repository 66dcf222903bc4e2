// ns per call of the IAPWS-IF97 routines, each beside the IFC-67 routine (Module7) that
// answers the same question over the same states (IFC-67 in bar and °C, IF97 in MPa and K).
#include <benchmark/benchmark.h>

#include <vector>

#include "If97.h"
#include "Module7.h"

namespace {

struct State {
    double p, T;  // MPa, K
    double h, s;  // IF97 values at (p, T), kJ/kg, kJ/(kg·K)
};

// Region 1: 0.1..90 MPa, 10 %..95 % of the way from 275 K to saturation (or 623.15 K).
std::vector<State> Liquid() {
    std::vector<State> out;
    for (double p : {0.1, 0.5, 1.0, 3.0, 6.0, 10.0, 15.0, 25.0, 50.0, 90.0}) {
        const double top = p < 16.5 ? If97::SatTemperature(p) : 623.15;
        for (double f : {0.1, 0.4, 0.7, 0.95}) {
            const double T = 275 + (top - 275) * f;
            const auto v = If97::Region1Vhs(p, T);
            out.push_back({p, T, v.h, v.s});
        }
    }
    return out;
}

// Region 2: 0.001..16 MPa, 10..300 K of superheat (subregions 2a, 2b, 2c).
std::vector<State> Vapour() {
    std::vector<State> out;
    for (double p : {0.001, 0.01, 0.1, 1.0, 3.0, 5.0, 8.0, 10.0, 13.0, 16.0})
        for (double dT : {10.0, 50.0, 120.0, 300.0}) {
            const double T = If97::SatTemperature(p) + dT;
            const auto v = If97::Region2Vhs(p, T);
            out.push_back({p, T, v.h, v.s});
        }
    return out;
}

// Region 3: 630..800 K above the B23 line to 100 MPa, both sides of the critical point.
std::vector<State> Dense() {
    std::vector<State> out;
    for (double T : {630.0, 640.0, 646.0, 650.0, 660.0, 700.0, 750.0, 800.0})
        for (double p : {25.0, 30.0, 40.0, 60.0, 100.0})
            if (p > If97::B23Pressure(T)) out.push_back({p, T, 0, 0});
    out.push_back({20.0, 635.0, 0, 0});
    out.push_back({19.0, 640.0, 0, 0});
    return out;
}

template <class F>
void Loop(benchmark::State& state, const std::vector<State>& states, F f) {
    size_t i = 0;
    for (auto _ : state) {
        f(states[i]);
        if (++i == states.size()) i = 0;
    }
}

// ---- v, h, s from (p, T) ----
void BM_Vhs_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::Region1Vhs(s.p, s.T)); });
}
void BM_Vhs_Region1_Ifc67(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) {
        double v, h, e;
        Module7::WaterProps(s.p * 10, s.T - 273.15, v, h, e);
        benchmark::DoNotOptimize(v + h + e);
    });
}
void BM_Vhs_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::Region2Vhs(s.p, s.T)); });
}
void BM_Vhs_Region2_Ifc67(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) {
        double v, h, e;
        Module7::SteamProps(s.p * 10, s.T - 273.15, v, h, e);
        benchmark::DoNotOptimize(v + h + e);
    });
}
// With the region chosen from (p, T) and range checks.
void BM_Vhs_Selected_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::VhsFromPT(s.p, s.T)); });
}
void BM_Vhs_Selected_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::VhsFromPT(s.p, s.T)); });
}
BENCHMARK(BM_Vhs_Region1_If97);
BENCHMARK(BM_Vhs_Region1_Ifc67);
BENCHMARK(BM_Vhs_Region2_If97);
BENCHMARK(BM_Vhs_Region2_Ifc67);
BENCHMARK(BM_Vhs_Selected_Region1_If97);
BENCHMARK(BM_Vhs_Selected_Region2_If97);

// ---- all seven properties (v, h, u, s, cp, cv, w) from (p, T) ----
void BM_All_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::Region1(s.p, s.T)); });
}
void BM_All_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::Region2(s.p, s.T)); });
}
void BM_All_Selected_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::FromPT(s.p, s.T)); });
}
BENCHMARK(BM_All_Region1_If97);
BENCHMARK(BM_All_Region2_If97);
BENCHMARK(BM_All_Selected_Region2_If97);

// ---- region 3 from (p, T): density by iteration, then all properties ----
void BM_All_Region3_If97(benchmark::State& st) {
    Loop(st, Dense(), [](const State& s) { benchmark::DoNotOptimize(If97::FromPT(s.p, s.T)); });
}
BENCHMARK(BM_All_Region3_If97);

// ---- saturation line ----
void BM_SatPressure_If97(benchmark::State& st) {
    double T = 273.15;
    for (auto _ : st) {
        benchmark::DoNotOptimize(If97::SatPressure(T));
        T = T < 640 ? T + 7.3 : 273.15;
    }
}
void BM_SatPressure_Ifc67(benchmark::State& st) {
    double t = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(Module7::SatPressure(t));
        t = t < 366 ? t + 7.3 : 0;
    }
}
void BM_SatTemperature_If97(benchmark::State& st) {
    double p = 0.001;
    for (auto _ : st) {
        benchmark::DoNotOptimize(If97::SatTemperature(p));
        p = p < 16 ? p * 1.37 : 0.001;
    }
}
void BM_SatTemperature_Ifc67(benchmark::State& st) {
    double p = 0.01;
    for (auto _ : st) {
        benchmark::DoNotOptimize(Module7::SatTemperature(p));
        p = p < 200 ? p * 1.37 : 0.01;
    }
}
BENCHMARK(BM_SatPressure_If97);
BENCHMARK(BM_SatPressure_Ifc67);
BENCHMARK(BM_SatTemperature_If97);
BENCHMARK(BM_SatTemperature_Ifc67);

// ---- T(p,h), T(p,s) ----
void BM_TPH_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::TemperatureFromPH(s.p, s.h)); });
}
void BM_TPH_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::TemperatureFromPH(s.p, s.h)); });
}
void BM_TPS_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::TemperatureFromPS(s.p, s.s)); });
}
void BM_TPS_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::TemperatureFromPS(s.p, s.s)); });
}
// IFC-67's state solvers at the same (p, h) and (p, s) (their own enthalpies differ slightly).
template <bool byEnthalpy>
void Ifc67Inverse(benchmark::State& st, const std::vector<State>& states) {
    Loop(st, states, [](const State& s) {
        double x, t, v, o;
        try {
            if (byEnthalpy) Module7::StateFromPH(s.p * 10, s.h, x, t, v, o);
            else Module7::StateFromPS(s.p * 10, s.s, x, t, v, o);
        } catch (const Module7::Fault&) {
        }
        benchmark::DoNotOptimize(t);
    });
}
void BM_TPH_Region1_Ifc67(benchmark::State& st) { Ifc67Inverse<true>(st, Liquid()); }
void BM_TPH_Region2_Ifc67(benchmark::State& st) { Ifc67Inverse<true>(st, Vapour()); }
void BM_TPS_Region1_Ifc67(benchmark::State& st) { Ifc67Inverse<false>(st, Liquid()); }
void BM_TPS_Region2_Ifc67(benchmark::State& st) { Ifc67Inverse<false>(st, Vapour()); }
BENCHMARK(BM_TPH_Region1_If97);
BENCHMARK(BM_TPH_Region1_Ifc67);
BENCHMARK(BM_TPH_Region2_If97);
BENCHMARK(BM_TPH_Region2_Ifc67);
BENCHMARK(BM_TPS_Region1_If97);
BENCHMARK(BM_TPS_Region1_Ifc67);
BENCHMARK(BM_TPS_Region2_If97);
BENCHMARK(BM_TPS_Region2_Ifc67);

// ---- p, T(h, s) ----
void BM_PTHS_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::PressureTemperatureFromHS(s.h, s.s)); });
}
// p, T and then all seven properties.
void BM_AllHS_Region2_If97(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) { benchmark::DoNotOptimize(If97::FromHS(s.h, s.s)); });
}
void BM_PTHS_Region2_Ifc67(benchmark::State& st) {
    Loop(st, Vapour(), [](const State& s) {
        double x, p, t, v;
        try {
            Module7::StateFromHS(s.h, s.s, x, p, t, v);
        } catch (const Module7::Fault&) {
        }
        benchmark::DoNotOptimize(p);
    });
}
void BM_PTHS_Region1_If97(benchmark::State& st) {
    Loop(st, Liquid(), [](const State& s) { benchmark::DoNotOptimize(If97::PressureTemperatureFromHS(s.h, s.s)); });
}
BENCHMARK(BM_PTHS_Region2_If97);
BENCHMARK(BM_PTHS_Region2_Ifc67);
BENCHMARK(BM_AllHS_Region2_If97);
BENCHMARK(BM_PTHS_Region1_If97);

}  // namespace
