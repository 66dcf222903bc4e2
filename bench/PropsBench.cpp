// ns per call of each property routine over a fixed spread of states.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "Module7.h"

using namespace Module7;

namespace {

struct PT { double p, t; };

// Vapour states from 0.01 to 190 bar, 10 to 300 K of superheat.
std::vector<PT> VapourStates() {
    std::vector<PT> out;
    // Ten pressures times four superheats give 40 states, with t = SatTemperature(p) + dt.
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0})
        for (double dt : {10.0, 50.0, 120.0, 300.0}) out.push_back({p, SatTemperature(p) + dt});
    return out;
}

std::vector<PT> LiquidStates() {
    std::vector<PT> out;
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0}) {
        const double ts = SatTemperature(p);
        // The temperatures lie between 1 and the saturation temperature. If ts were 100, they
        // would be 10.9, 40.6, 70.3 and 95.05.
        for (double f : {0.1, 0.4, 0.7, 0.95}) out.push_back({p, 1 + (ts - 1) * f});
    }
    return out;
}

void BM_SteamProps(benchmark::State& state) {
    // The states are built before the timed loop, so their cost is not measured.
    const auto states = VapourStates();
    size_t i = 0;
    for (auto _ : state) {
        double v, h, s;
        // i++ % size walks the 40 states in order and repeats, so consecutive calls see different
        // states.
        const auto& st = states[i++ % states.size()];
        SteamProps(st.p, st.t, v, h, s);
        // Summing all three outputs into DoNotOptimize keeps each of them live.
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
        // Because the test runs before the step, t = 365 still advances to 372.3, which is
        // evaluated before t resets to 0. That gives 52 values per sweep.
        t = t < 370 ? t + 7.3 : 0;
    }
}
BENCHMARK(BM_SatPressure);

void BM_SatTemperature(benchmark::State& state) {
    // The Arg is divided by 1000: 10000 becomes 10, 10 becomes 0.01, 100000 becomes 100, and
    // 1000000 becomes 1000.
    const double p = static_cast<double>(state.range(0)) / 1000.0;
    for (auto _ : state) benchmark::DoNotOptimize(SatTemperature(p));
    state.SetLabel(std::to_string(p) + " bar");
}
BENCHMARK(BM_SatTemperature)->Arg(10000)->Arg(10)->Arg(100000)->Arg(1000000);

void BM_StateFromPT(benchmark::State& state) {
    // Arg 1 selects the vapour states and Arg 0 the liquid states.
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
        // The 6 must match the length of ps.
        WetStateFromPX(ps[i++ % 6], 0.8, t, v, h, s);
        benchmark::DoNotOptimize(t + v + h + s);
    }
}
BENCHMARK(BM_WetStateFromPX);

// Known quantities of the solvers' cases: 0 subcooled, 1 wet, 2 superheated.
struct Known { double p, h, s; };
// For region 1, eight wet states at dryness 0.7 come from WetStateFromPX. For any other region,
// the forward routines are evaluated on the liquid (0) or vapour states, so the inverse solvers
// get p, h and s that agree with them. Any value other than 0 or 1 is treated as superheated.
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
    // The range-for binds the temporary vector chosen by the conditional, which keeps it alive for
    // the loop.
    for (const auto& st : region == 0 ? LiquidStates() : VapourStates()) {
        double v, h, s;
        (region == 0 ? WaterProps : SteamProps)(st.p, st.t, v, h, s);
        out.push_back({st.p, h, s});
    }
    return out;
}

// Any value other than 0 or 1 is labelled superheated, matching KnownStates.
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

// Superheated (h, s) pairs from 0.01 to 190 bar, from 0.01 K of superheat (the band next
// to the saturation line where the secant iteration stalls) to 300 K.
struct HsPair { double p, dt, h, s; };
std::vector<HsPair> HsSpread() {
    std::vector<HsPair> out;
    // Ten pressures times eight superheats give 80 pairs, with index = pressure index * 8 +
    // superheat index. For example, index 17 gives p = 1.0 and dt = 0.1.
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0})
        for (double dt : {0.01, 0.1, 1.0, 3.3, 10.0, 50.0, 120.0, 300.0}) {
            double v, h, s;
            SteamProps(p, SatTemperature(p) + dt, v, h, s);
            out.push_back({p, dt, h, s});
        }
    return out;
}

// StateFromHS per pair of the spread, so that the median and the worst over the spread can
// be read off.
void BM_StateFromHS(benchmark::State& state) {
    // Being a function-local static, the spread is built once on first use and shared by all 80
    // registered instances.
    static const auto spread = HsSpread();
    const auto& k = spread[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        double x, p, t, v;
        StateFromHS(k.h, k.s, x, p, t, v);
        benchmark::DoNotOptimize(x + p + t + v);
    }
    // The steps figure is whatever LastSolverSteps() returns after the final timed call.
    state.SetLabel("p=" + std::to_string(k.p) + " dt=" + std::to_string(k.dt) +
                   " steps=" + std::to_string(LastSolverSteps()));
}
// HsSpread() is called again here only to size the range: DenseRange(0, 79) is inclusive, giving
// one instance per pair.
BENCHMARK(BM_StateFromHS)->DenseRange(0, static_cast<int>(HsSpread().size()) - 1);

// The costliest pairs the sweeps and a random search of the (h, s) plane found: far pairs
// whose every trial pressure needs a long saturation-temperature iteration.
struct HsRow { double h, s; const char* what; };
constexpr HsRow kWorstHs[] = {
    {2200.378, 22.12, "below ts at 1e-16 bar"},
    {3526.2368969827667, 26.251640667561418, "superheated at 4.5e-17 bar"},
    {2805.0617827363467, 5.012603468511065, "beyond 1284 bar"},
    {3579.9469158681713, 5.8031398807375743, "beyond 1284 bar, the secant's whole budget"},
    {7736.2678489976934, 19.395345910422144, "no state found, the secant's whole budget"},
    {2125, 20, "below ts at 1.5e-15 bar"},
    {3241.6869447887657, 5.57202814251624, "the sweep's costliest subregion-2 pair, 1000 bar"},
};

void BM_StateFromHSWorst(benchmark::State& state) {
    const auto& k = kWorstHs[state.range(0)];
    for (auto _ : state) {
        // The outputs start at zero because StateFromHS may throw before writing them, and the sum
        // below still reads them.
        double x = 0, p = 0, t = 0, v = 0;
        try {
            // A Fault is swallowed so that refused pairs are timed for their whole attempt.
            StateFromHS(k.h, k.s, x, p, t, v);
        } catch (const Fault&) {
        }
        benchmark::DoNotOptimize(x + p + t + v);
    }
    state.SetLabel(std::to_string(k.h) + ", " + std::to_string(k.s) + ": " + k.what);
}
// Indices 0 through 6 give one instance per row of kWorstHs.
BENCHMARK(BM_StateFromHSWorst)->DenseRange(0, static_cast<int>(std::size(kWorstHs)) - 1)->Unit(benchmark::kMicrosecond);

void BM_StateFromHSWet(benchmark::State& state) {
    // Dryness 0.9: lower dryness lies above the fitted vapour line at high pressure.
    std::vector<Known> known;
    // Four pressures give four wet (h, s) pairs, which the loop visits in turn.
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
