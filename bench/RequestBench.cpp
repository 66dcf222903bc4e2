// Cost of one calculation request per case of the chain, and batch throughput.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Batch.h"
#include "Module1.h"
#include "Module7.h"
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

// Enthalpy-entropy requests over a spread of superheated pairs (0.01 to 190 bar, 0.01 to
// 300 K of superheat, the band next to the saturation line included), one per iteration:
// the mean; per pair in props_bench BM_StateFromHS.
std::vector<Query::EntryTexts> HsSpreadRequests() {
    std::vector<Query::EntryTexts> out;
    for (double p : {0.01, 0.1, 1.0, 5.0, 10.0, 30.0, 60.0, 100.0, 150.0, 190.0})
        for (double dt : {0.01, 0.1, 1.0, 3.3, 10.0, 50.0, 120.0, 300.0}) {
            double v, h, s;
            Module7::SteamProps(p, Module7::SatTemperature(p) + dt, v, h, s);
            out.push_back({"", "", Module1::ShortestText(h), Module1::ShortestText(s)});
        }
    return out;
}

void EnthalpyEntropySpread(benchmark::State& state) {
    const auto requests = HsSpreadRequests();
    size_t i = 0;
    for (auto _ : state) {
        auto result = Query::Calculate(requests[i++ % requests.size()]);
        benchmark::DoNotOptimize(result);
        if (!result.ok) state.SkipWithError(result.message.c_str());
    }
}
BENCHMARK(EnthalpyEntropySpread);

// The costliest h-s requests found by the sweeps and a random search, answered or refused.
void WorstRequest(benchmark::State& state, Query::EntryTexts entries) {
    for (auto _ : state) {
        auto result = Query::Calculate(entries);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK_CAPTURE(WorstRequest, HsBelowTsAt1e_16Bar, Query::EntryTexts{"", "", "2200.378", "22.12"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WorstRequest, HsSuperheatedAt4e_17Bar,
                  Query::EntryTexts{"", "", "3526.2368969827667", "26.251640667561418"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WorstRequest, HsBeyond1284Bar, Query::EntryTexts{"", "", "2805.0617827363467", "5.012603468511065"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WorstRequest, HsBeyond1284BarWholeBudget,
                  Query::EntryTexts{"", "", "3579.9469158681713", "5.8031398807375743"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WorstRequest, HsNearSaturationAt1Bar, Query::EntryTexts{"", "", "2675.4", "7.3598"})
    ->Unit(benchmark::kMicrosecond);

// Pressure-and-temperature rows over 0.01..10 MPa and 20..600 °C, superheated and subcooled.
std::string PressureTemperatureCsv(int rows) {
    std::ostringstream csv;
    csv << "pressure,temperature\n";
    for (int i = 0; i < rows; ++i) csv << 0.01 + (i % 1000) * 0.01 << ',' << 20 + (i % 58) * 10 << '\n';
    return csv.str();
}

}  // namespace

namespace {

// Counts the bytes instead of keeping them.
class CountingSink : public Cli::ByteSink {
public:
    void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
    std::size_t bytes_ = 0;
};

void RunRows(benchmark::State& state, Cli::ByteSink& out, const std::function<void()>& rewind) {
    const int rows = static_cast<int>(state.range(0));
    const std::string csv = PressureTemperatureCsv(rows);
    Cli::BatchOptions options;
    options.jobs = static_cast<int>(state.range(1));
    options.source = "bench";
    for (auto _ : state) {
        rewind();
        Cli::StringSource input(csv);
        CountingSink diagnostics;
        const auto summary = Cli::RunBatch(input, out, diagnostics, options);
        if (summary.rows != rows || summary.malformed != 0) state.SkipWithError("batch lost rows");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The requests alone of the rows below, without reading or writing CSV: the bound the batch
// approaches.
void BatchRowsRequestsOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::vector<Query::EntryTexts> entries;
    for (int i = 0; i < rows; ++i) {
        char p[32], t[32];
        std::snprintf(p, sizeof p, "%g", 0.01 + (i % 1000) * 0.01);
        std::snprintf(t, sizeof t, "%d", 20 + (i % 58) * 10);
        entries.push_back({p, t});
    }
    for (auto _ : state)
        for (const auto& e : entries) benchmark::DoNotOptimize(Query::Calculate(e));
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BatchRowsRequestsOnly)->Arg(200000)->Unit(benchmark::kMillisecond);

// Pressure-and-temperature rows through the whole batch (read, compute, write) with
// --jobs 1 and 2, output counted in memory.
void BatchThroughput(benchmark::State& state) {
    CountingSink out;
    RunRows(state, out, [] {});
}
BENCHMARK(BatchThroughput)->ArgsProduct({{200000}, {1, 2}})->ArgNames({"rows", "jobs"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same with the output written to a file, as `torvanel-cli --batch in.csv > out.csv` does.
void BatchToFile(benchmark::State& state) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        state.SkipWithError("no temporary file");
        return;
    }
    Cli::FdSink out(fileno(file), "the temporary file");
    RunRows(state, out, [&] {
        if (::ftruncate(fileno(file), 0) != 0 || ::lseek(fileno(file), 0, SEEK_SET) != 0)
            state.SkipWithError("cannot rewind the temporary file");
    });
    std::fclose(file);
}
BENCHMARK(BatchToFile)->ArgsProduct({{200000}, {1, 2}})->ArgNames({"rows", "jobs"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

namespace {

// Batch rows of the costliest h-s kinds (the command line's amplification case, once
// 7.2 ms a row): time per row is the reciprocal of items per second.
void HsWorstBatch(benchmark::State& state) {
    std::string csv = "enthalpy,entropy\n";
    for (int i = 0; i < 500; ++i) csv += i % 2 ? "2200.378,22.12\n" : "3526.2368969827667,26.251640667561418\n";
    Cli::BatchOptions options;
    options.jobs = static_cast<int>(state.range(0));
    options.source = "bench";
    for (auto _ : state) {
        std::string out, diagnostics;
        const auto summary = Cli::RunBatch(csv, out, diagnostics, options);
        if (summary.rows != 500) state.SkipWithError("batch lost rows");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(HsWorstBatch)->Arg(1)->ArgName("jobs")->Unit(benchmark::kMillisecond);

}  // namespace
