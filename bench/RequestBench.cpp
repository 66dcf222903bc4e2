// Cost of one calculation request per case of the chain, and batch throughput.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Batch.h"
#include "Request.h"

namespace {

void Request(benchmark::State& state, Query::EntryTexts entries) {
    for (auto _ : state) {
        auto result = Query::Calculate(entries);
        benchmark::DoNotOptimize(result);
        if (!result.ok) state.SkipWithError(result.message.c_str());
    }
}

BENCHMARK_CAPTURE(Request, 1_PressureAlone, Query::EntryTexts{"1"});
BENCHMARK_CAPTURE(Request, 2_PressureTemperature, Query::EntryTexts{"1", "300"});
BENCHMARK_CAPTURE(Request, 3_PressureEnthalpy, Query::EntryTexts{"1", "", "3051.2"});
BENCHMARK_CAPTURE(Request, 4_TemperatureAlone, Query::EntryTexts{"", "100"});
BENCHMARK_CAPTURE(Request, 5_EnthalpyEntropy, Query::EntryTexts{"", "", "3051.2", "7.1229"});
BENCHMARK_CAPTURE(Request, 6_PressureDryness, Query::EntryTexts{"1", "", "", "", "0.9"});
BENCHMARK_CAPTURE(Request, 7_PressureEntropy, Query::EntryTexts{"1", "", "", "7.1229"});
BENCHMARK_CAPTURE(Request, PressureTemperatureWithAmbient,
                  Query::EntryTexts{"1", "300", "", "", "", "0.1", "20"});

// Pressure-and-temperature rows over 0.01..10 MPa and 20..600 °C, superheated and subcooled.
std::string PressureTemperatureCsv(int rows) {
    std::ostringstream csv;
    csv << "pressure,temperature\n";
    for (int i = 0; i < rows; ++i) csv << 0.01 + (i % 1000) * 0.01 << ',' << 20 + (i % 58) * 10 << '\n';
    return csv.str();
}

}  // namespace

namespace {

void BatchThroughput(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string csv = PressureTemperatureCsv(rows);
    for (auto _ : state) {
        std::ostringstream out, diagnostics;
        const auto summary = Cli::RunBatch(csv, out, diagnostics, false, "bench");
        if (summary.rows != rows || summary.malformed != 0) state.SkipWithError("batch lost rows");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BatchThroughput)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
