// ns per call of each property routine over a fixed spread of states.
#include <benchmark/benchmark.h>

#include <vector>

#include "Module7.h"

using namespace Module7;

namespace {

struct PT { double p, t; };

// Vapour states from 0.01 to 190 bar, 10 to 300 K of superheat.
std::vector<PT> VapourStates() {
    std::vector<PT> out;
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0})
        for (double dt : {10.0, 50.0, 120.0, 300.0}) out.push_back({p, SatTemperature(p) + dt});
    return out;
}

std::vector<PT> LiquidStates() {
    std::vector<PT> out;
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0}) {
        const double ts = SatTemperature(p);
        for (double f : {0.1, 0.4, 0.7, 0.95}) out.push_back({p, 1 + (ts - 1) * f});
    }
    return out;
}

void BM_SteamProps(benchmark::State& state) {
    const auto states = VapourStates();
    size_t i = 0;
    for (auto _ : state) {
        double v, h, s;
        const auto& st = states[i++ % states.size()];
        SteamProps(st.p, st.t, v, h, s);
        benchmark::DoNotOptimize(v + h + s);
    }
}
BENCHMARK(BM_SteamProps);

void BM_WaterProps(benchmark::State& state) {
    const auto states = LiquidStates();
    size_t i = 0;
    for (auto _ : state) {
        double v, h, s;
        const auto& st = states[i++ % states.size()];
        WaterProps(st.p, st.t, v, h, s);
        benchmark::DoNotOptimize(v + h + s);
    }
}
BENCHMARK(BM_WaterProps);

void BM_SatPressure(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SatPressure(t));
        t = t < 370 ? t + 7.3 : 0;
    }
}
BENCHMARK(BM_SatPressure);

void BM_SatTemperature(benchmark::State& state) {
    const double p = static_cast<double>(state.range(0)) / 1000.0;
    for (auto _ : state) benchmark::DoNotOptimize(SatTemperature(p));
    state.SetLabel(std::to_string(p) + " bar");
}
BENCHMARK(BM_SatTemperature)->Arg(10000)->Arg(10)->Arg(100000)->Arg(1000000);

void BM_StateFromPT(benchmark::State& state) {
    auto states = state.range(0) ? VapourStates() : LiquidStates();
    size_t i = 0;
    for (auto _ : state) {
        double x, v, h, s;
        const auto& st = states[i++ % states.size()];
        StateFromPT(st.p, st.t, x, v, h, s);
        benchmark::DoNotOptimize(x + v + h + s);
    }
    state.SetLabel(state.range(0) ? "superheated" : "subcooled");
}
BENCHMARK(BM_StateFromPT)->Arg(0)->Arg(1);

void BM_WetStateFromPX(benchmark::State& state) {
    const double ps[] = {0.01, 0.1, 1.0, 10.0, 100.0, 190.0};
    size_t i = 0;
    for (auto _ : state) {
        double t, v, h, s;
        WetStateFromPX(ps[i++ % 6], 0.8, t, v, h, s);
        benchmark::DoNotOptimize(t + v + h + s);
    }
}
BENCHMARK(BM_WetStateFromPX);

// Known quantities of the solvers' cases: 0 subcooled, 1 wet, 2 superheated.
struct Known { double p, h, s; };
std::vector<Known> KnownStates(int region) {
    std::vector<Known> out;
    if (region == 1) {
        for (double p : {0.01, 0.1, 1.0, 10.0, 50.0, 100.0, 150.0, 190.0}) {
            double t, v, h, s;
            WetStateFromPX(p, 0.7, t, v, h, s);
            out.push_back({p, h, s});
        }
        return out;
    }
    for (const auto& st : region == 0 ? LiquidStates() : VapourStates()) {
        double v, h, s;
        (region == 0 ? WaterProps : SteamProps)(st.p, st.t, v, h, s);
        out.push_back({st.p, h, s});
    }
    return out;
}

const char* RegionName(int64_t r) { return r == 0 ? "subcooled" : r == 1 ? "wet" : "superheated"; }

void BM_StateFromPH(benchmark::State& state) {
    const auto known = KnownStates(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        double x, t, v, s;
        const auto& k = known[i++ % known.size()];
        StateFromPH(k.p, k.h, x, t, v, s);
        benchmark::DoNotOptimize(x + t + v + s);
    }
    state.SetLabel(RegionName(state.range(0)));
}
BENCHMARK(BM_StateFromPH)->Arg(0)->Arg(1)->Arg(2);

void BM_StateFromPS(benchmark::State& state) {
    const auto known = KnownStates(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        double x, t, v, h;
        const auto& k = known[i++ % known.size()];
        StateFromPS(k.p, k.s, x, t, v, h);
        benchmark::DoNotOptimize(x + t + v + h);
    }
    state.SetLabel(RegionName(state.range(0)));
}
BENCHMARK(BM_StateFromPS)->Arg(0)->Arg(1)->Arg(2);

// The superheated states of the spread that StateFromHS solves (next to the saturation
// line at 150 bar and above its fitted vapour line does not settle).
std::vector<Known> SolvableHs() {
    std::vector<Known> out;
    for (const auto& k : KnownStates(2)) {
        double x, p, t, v;
        try {
            StateFromHS(k.h, k.s, x, p, t, v);
            out.push_back(k);
        } catch (const Fault&) {
        }
    }
    return out;
}

// StateFromHS per state of the spread, so that the median over the spread can be read off.
void BM_StateFromHS(benchmark::State& state) {
    static const auto known = SolvableHs();
    const auto& k = known[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        double x, p, t, v;
        StateFromHS(k.h, k.s, x, p, t, v);
        benchmark::DoNotOptimize(x + p + t + v);
    }
    state.SetLabel("superheated p=" + std::to_string(k.p) + " steps=" + std::to_string(LastSolverSteps()));
}
BENCHMARK(BM_StateFromHS)->DenseRange(0, static_cast<int>(SolvableHs().size()) - 1);

void BM_StateFromHSWet(benchmark::State& state) {
    // Dryness 0.9: lower dryness lies above the fitted vapour line at high pressure.
    std::vector<Known> known;
    for (double p : {0.1, 1.0, 10.0, 100.0}) {
        double t, v, h, s;
        WetStateFromPX(p, 0.9, t, v, h, s);
        known.push_back({p, h, s});
    }
    size_t i = 0;
    for (auto _ : state) {
        double x, p, t, v;
        const auto& k = known[i++ % known.size()];
        StateFromHS(k.h, k.s, x, p, t, v);
        benchmark::DoNotOptimize(x + p + t + v);
    }
    state.SetLabel("wet");
}
BENCHMARK(BM_StateFromHSWet);

}  // namespace
