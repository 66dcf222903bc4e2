// The C++ reference for the Python array functions (bench/python_arrays.py): each property
// routine over a grid of states held in arrays, outputs and a fault code written to
// arrays, as a C++ caller would loop. Reports ns per state (items = states). The grids
// are those of python_arrays.py: state i of n has u = (i % 1000) / 1000 and
// w = (i / 1000 % 1000) / 1000.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "If97.h"
#include "Module7.h"

using namespace Module7;

namespace {

// Inputs of state i: a0 + a1 * u and b0 + b1 * w.
struct Grid {
    // With u and w both running from 0 to 0.999, the first input spans a0 to a0 + 0.999 * a1. For
    // {10, 990, 1, 349} that is 10 to 999.01, and the second input spans 1 to 349.651.
    double a0, a1, b0, b1;
};

// Run builds NIn input columns and NOut output columns before timing. It then evaluates routine
// once per state in every iteration, passing it one gathered row as const std::array<double, NIn>&
// and std::array<double, NOut>&.
template <std::size_t NIn, std::size_t NOut, class Routine>
void Run(benchmark::State& state, Grid g, Routine routine) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::array<std::vector<double>, NIn> in;
    for (auto& column : in) column.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i % 1000) / 1000.0;
        // u cycles every 1000 states; w steps once per 1000 and wraps after 10^6. For example, i =
        // 123456 gives u = 0.456 and w = 0.123.
        const double w = static_cast<double>(i / 1000 % 1000) / 1000.0;
        in[0][i] = g.a0 + g.a1 * u;
        // if constexpr is needed because for NIn == 1 there is no in[1], so a plain if would not
        // compile; single-input routines simply ignore b0 and b1.
        if constexpr (NIn > 1) in[1][i] = g.b0 + g.b1 * w;
    }
    std::array<std::vector<double>, NOut> out;
    for (auto& column : out) column.resize(n);
    std::vector<std::int8_t> errors(n);

    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            std::array<double, NIn> a;
            // Each state's inputs are copied into a local row, as a caller looping over arrays
            // would do.
            for (std::size_t k = 0; k < NIn; ++k) a[k] = in[k][i];
            std::array<double, NOut> o;
            try {
                // The routine may have written part of o before throwing, so both handlers
                // overwrite the whole row with NaN.
                routine(a, o);
                errors[i] = 0;
            } catch (const Fault& fault) {
                o.fill(std::numeric_limits<double>::quiet_NaN());
                // Error codes are 0 for success and 1 + kind for a Fault. Exceptions of any other
                // type are not caught and leave the benchmark.
                errors[i] = static_cast<std::int8_t>(1 + static_cast<int>(fault.kind));
            } catch (const If97::Error& error) {
                o.fill(std::numeric_limits<double>::quiet_NaN());
                // If97 errors map the same way, 1 + code().
                errors[i] = static_cast<std::int8_t>(1 + static_cast<int>(error.code()));
            }
            // Outputs are stored for failed states too, as NaN.
            for (std::size_t k = 0; k < NOut; ++k) out[k][i] = o[k];
        }
        // ClobberMemory makes the stores to out and errors count as observable, so the loop body
        // is not discarded.
        benchmark::ClobberMemory();
    }
    // Items are iterations times n, so the reported rate is per state.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <std::size_t N>
using In = std::array<double, N>;

void BM_sat_pressure(benchmark::State& s) {
    Run<1, 1>(s, {0.01, 370, 0, 0}, [](const In<1>& a, In<1>& o) { o[0] = SatPressure(a[0]); });
}
void BM_sat_temperature(benchmark::State& s) {
    Run<1, 1>(s, {0.01, 220, 0, 0}, [](const In<1>& a, In<1>& o) { o[0] = SatTemperature(a[0]); });
}
void BM_water_props(benchmark::State& s) {
    Run<2, 3>(s, {10, 990, 1, 349}, [](const In<2>& a, In<3>& o) { WaterProps(a[0], a[1], o[0], o[1], o[2]); });
}
void BM_steam_props(benchmark::State& s) {
    Run<2, 3>(s, {0.01, 99.99, 320, 480}, [](const In<2>& a, In<3>& o) { SteamProps(a[0], a[1], o[0], o[1], o[2]); });
}
void BM_state_from_pt(benchmark::State& s) {
    Run<2, 4>(s, {0.01, 999.99, 1, 799},
              [](const In<2>& a, In<4>& o) { StateFromPT(a[0], a[1], o[0], o[1], o[2], o[3]); });
}
void BM_wet_state_from_px(benchmark::State& s) {
    Run<2, 4>(s, {0.1, 199.9, 0, 1},
              [](const In<2>& a, In<4>& o) { WetStateFromPX(a[0], a[1], o[0], o[1], o[2], o[3]); });
}
void BM_state_from_ph(benchmark::State& s) {
    Run<2, 4>(s, {0.1, 199.9, 100, 3400},
              [](const In<2>& a, In<4>& o) { StateFromPH(a[0], a[1], o[0], o[1], o[2], o[3]); });
}
void BM_state_from_ps(benchmark::State& s) {
    Run<2, 4>(s, {0.1, 199.9, 0.5, 8},
              [](const In<2>& a, In<4>& o) { StateFromPS(a[0], a[1], o[0], o[1], o[2], o[3]); });
}
void BM_state_from_hs(benchmark::State& s) {
    // The first input spans 2600 to 3599 and the second 6 to 7.998 (6.198 at the 10^5 states it is
    // registered with).
    Run<2, 4>(s, {2600, 1000, 6, 2}, [](const In<2>& a, In<4>& o) { StateFromHS(a[0], a[1], o[0], o[1], o[2], o[3]); });
}
// IAPWS-IF97 (MPa, K): the eleven properties of a state.
void Put(const If97::Properties& r, In<11>& o) {
    // The region enum is cast through int so that o[0] holds its number; the other ten follow in
    // the listed order.
    o = {static_cast<double>(static_cast<int>(r.region)), r.p, r.T, r.v, r.h, r.u, r.s, r.cp, r.cv, r.w, r.x};
}
void BM_if97_state_from_pt(benchmark::State& s) {
    Run<2, 11>(s, {0.01, 99.99, 280, 790}, [](const In<2>& a, In<11>& o) { Put(If97::FromPT(a[0], a[1]), o); });
}
void BM_if97_state_from_ph(benchmark::State& s) {
    Run<2, 11>(s, {0.01, 99.99, 100, 3500}, [](const In<2>& a, In<11>& o) { Put(If97::FromPH(a[0], a[1]), o); });
}

// 10^6 states each; the h-s solver takes about 20 us a state there, so 10^5 for it.
constexpr std::int64_t kStates = 1000000;
// The Arg value is n, the number of states per iteration.
BENCHMARK(BM_sat_pressure)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sat_temperature)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_water_props)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_steam_props)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_state_from_pt)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wet_state_from_px)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_state_from_ph)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_state_from_ps)->Arg(kStates)->Unit(benchmark::kMillisecond);
// With 10^5 states, i / 1000 only reaches 99, so w stays within 0..0.099 and the second input
// within 6..6.198.
BENCHMARK(BM_state_from_hs)->Arg(kStates / 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_if97_state_from_pt)->Arg(kStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_if97_state_from_ph)->Arg(kStates)->Unit(benchmark::kMillisecond);

}  // namespace
