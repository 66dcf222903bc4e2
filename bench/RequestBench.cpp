// Cost of one calculation request per case of the chain, and batch throughput.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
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

// Pressure-and-temperature rows through the whole batch (read, compute, write) with
// --jobs 1 and 2, output counted in memory.
void BatchThroughput(benchmark::State& state) {
    CountingSink out;
    RunRows(state, out, [] {});
}
BENCHMARK(BatchThroughput)->ArgsProduct({{200000}, {1, 2}})->ArgNames({"rows", "jobs"})->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BatchToFile)->ArgsProduct({{200000}, {1, 2}})->ArgNames({"rows", "jobs"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
