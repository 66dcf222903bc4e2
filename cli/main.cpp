// torvanel-cli: the calculation request of the query window from the shell, one request
// from options or a batch from CSV.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <thread>

#include "Batch.h"
#include "CompareOutput.h"
#include "ChartCommand.h"
#include "Output.h"
#include "Request.h"
#include "Text.h"

namespace {

// The footer describes these statuses: 0 when every request gave results, 1 when some request
// faulted or some CSV row could not be read, and 2 for usage or I/O errors.
constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

constexpr const char* kDescription =
    "Torvanel: water and steam properties after IFC-67, the calculation of the query window\n"
    "from the command line.\n"
    "\n"
    "Give the known quantities as the texts you would type into the window's boxes: pressure\n"
    "in MPa, temperature in °C, specific enthalpy in kJ/kg, specific entropy in kJ/(kg·K),\n"
    "dryness, and for the exergy the ambient pressure (MPa) and temperature (°C). Each text is\n"
    "read by its leading number (\"1.5MPa\" is 1.5, \"1,5\" is 1, \"abc\" is 0); a box left out\n"
    "is empty, which reads as 0. The combination decides the case: pressure alone,\n"
    "pressure and temperature, pressure and enthalpy, temperature alone, enthalpy and\n"
    "entropy, pressure and dryness, pressure and entropy; any other combination echoes the\n"
    "entries.\n";

constexpr const char* kFooter =
    "\n"
    "Output: the liquid-side and vapour-side result columns of the window (rounded to 3\n"
    "decimals, 5 for the specific volume); --precise gives the unrounded values instead.\n"
    "Results keep their values even where IFC-67 does not hold; a notice then follows the\n"
    "table (\"注意：...\"), and --json adds \"notices\": [{\"code\": ..., \"text\": ...}]. Codes:\n"
    "outside_range, no_saturation_above_critical, near_critical_extrapolated,\n"
    "dryness_outside_0_1, partly_read (a box's text goes on after its leading number).\n"
    "\n"
    "Batch: --batch FILE (or - for standard input) reads CSV (RFC 4180, UTF-8) with a header\n"
    "row naming any of the columns pressure, temperature, enthalpy, entropy, dryness,\n"
    "ambient_pressure, ambient_temperature; case, surrounding spaces and a bracketed unit are\n"
    "ignored (\"Pressure (MPa)\"), and the window's labels are accepted (压力(MPa), 温度（度）,\n"
    "...). Other columns are echoed; one that looks like a quantity but matches none (\"temp\",\n"
    "\"p\", \"pressure (bar)\") is a usage error. The output CSV echoes the input columns, then\n"
    "liquid_pressure ... liquid_exergy, vapour_pressure ... vapour_exergy, error and notices\n"
    "(\"code: text; ...\"). Every data row gives one output row, in input order: a faulting\n"
    "row fills error and leaves its results empty; a row that cannot be read (a misplaced\n"
    "quote, more or fewer fields than the header, longer than 1 MiB) gets an error naming its\n"
    "line, also reported on standard error. Echoed cells that a spreadsheet would run as a\n"
    "formula (starting with = + - @, a tab or a carriage return, but not a plain number such\n"
    "as -1.5) get a leading apostrophe. Rows are read, computed and written a block at a\n"
    "time, so output starts at once and memory does not grow with the file; --jobs N\n"
    "computes on N threads (default: all cores) with output identical to --jobs 1. When\n"
    "standard error is a terminal (and the rows go elsewhere), a long batch shows rows\n"
    "done, rows/s and the time left there.\n"
    "\n"
    "Formulations: IFC-67 is the calculator's own and the default. --formulation if97 computes\n"
    "the same boxes, cases and display rules from IAPWS-IF97 (the table then starts with\n"
    "\"按 IAPWS-IF97 计算\", --json says \"formulation\": \"if97\", batch columns are named\n"
    "if97_...). --compare shows both and their difference IF97 - IFC-67, absolute and\n"
    "relative to the IFC-67 value: two tables (--json: {\"ifc67\": ..., \"if97\": ...,\n"
    "\"difference\": {\"liquid\": {\"enthalpy\": {\"absolute\": ..., \"relative\": ...}}}});\n"
    "a batch adds if97_..., if97_error, if97_notices, difference_... and\n"
    "difference_..._relative columns after IFC-67's. Where one formulation faults the other\n"
    "still answers and its difference is empty (null).\n"
    "\n"
    "Exit status: 0 every request gave results; 1 some request faulted or some CSV row\n"
    "could not be read (every other row is still written); 2 usage error, input that\n"
    "cannot be read or output that cannot be written (the system's reason is given).\n"
    "\n"
    "Examples:\n"
    "  torvanel-cli -p 1 -t 300                 superheated steam at 1 MPa, 300 °C\n"
    "  torvanel-cli -p 1 -x 0.9 --json          wet steam, as JSON\n"
    "  torvanel-cli -H 3051.2 -s 7.1229         state from enthalpy and entropy\n"
    "  torvanel-cli -p 1 -t 300 --ambient-pressure 0.1 --ambient-temperature 20\n"
    "  torvanel-cli --batch states.csv > results.csv\n"
    "  torvanel-cli --batch states.csv --jobs 1 > results.csv   on one thread\n"    "  torvanel-cli -p 10 -t 500 --compare      IFC-67 beside IAPWS-IF97\n"
    "  torvanel-cli --batch states.csv --compare > both.csv\n"
    "  printf 'pressure,temperature\\n1,300\\n' | torvanel-cli --batch -\n"
    "  torvanel-cli chart hs --out mollier.svg -p 1 -t 300\n"
    "                                           the h-s chart with the state marked (also ts,\n"
    "                                           ph; see torvanel-cli chart --help)\n";

// "-p=1" as "-p 1": CLI11 would take "=1" as the text of the box, which reads as 0.
std::vector<std::string> SplitShortOptionsWithEquals(int argc, char** argv) {
    // The program name and everything from "--" on are copied unchanged. Only a single-dash option
    // with a one-letter name followed directly by '=' is split. "-p=1" becomes "-p", "1";
    // "--pressure=1" and "-p1" stay as they are.
    std::vector<std::string> args;
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // "--" is itself pushed below, so CLI11 still sees the separator.
        if (arg == "--") options = false;
        if (options && i > 0 && arg.size() >= 3 && arg[0] == '-' && arg[1] != '-' && arg[2] == '=') {
            args.push_back(arg.substr(0, 2));
            args.push_back(arg.substr(3));
        } else {
            args.push_back(std::move(arg));
        }
    }
    return args;
}

// Rows done, rows/s and the time left on one line of standard error, redrawn at most five
// times a second once the batch has run for half a second; diagnostics clear it first.
class ProgressLine : public Cli::ByteSink {
public:
    // The clock starts at construction, so the elapsed time and rows/s cover everything from the
    // start of the batch.
    explicit ProgressLine(bool shown) : shown_(shown), start_(Clock::now()) {}

    void Update(const Cli::BatchProgress& progress) {
        // The row count is kept even when the line is not shown, for the totals that Finish
        // writes.
        rows_ = progress.rows;
        if (!shown_) return;
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Nothing is drawn in the first half second, and then at most once per 200 ms. `last_`
        // starts at the clock's zero time.
        if (elapsed < 0.5 || now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        char line[160];
        int n = std::snprintf(line, sizeof line, "\r%lld rows, %.0f rows/s", progress.rows,
                              static_cast<double>(progress.rows) / elapsed);
        if (progress.totalBytes > 0 && progress.bytesRead > 0) {
            // The time left extrapolates the rate of bytes read. For example, 2 s elapsed with 25
            // of 100 MB read gives 2 × 75 / 25 = 6 s left. It needs a known total size and at
            // least one byte read.
            const double left = elapsed * static_cast<double>(progress.totalBytes - progress.bytesRead) /
                                static_cast<double>(progress.bytesRead);
            // The leading "\r" puts each draw over the previous one, and "\x1b[K" erases what is
            // left of a longer earlier line.
            n += std::snprintf(line + n, sizeof line - n, ", %.0f s left", left);
        }
        std::snprintf(line + n, sizeof line - n, "\x1b[K");
        Put(line);
        drawn_ = shownOnce_ = true;
    }
    // The batch's diagnostics arrive here, because this object is the error sink given to
    // RunBatch. Clearing first keeps a message from being appended to the progress text.
    void Write(std::string_view bytes) override {
        Clear();
        Put(bytes);
    }
    // Ends the line with the totals, if it was ever drawn.
    void Finish() {
        // Without a drawn line there is nothing to end, so a batch that was never shown adds no
        // summary line.
        if (!shownOnce_) return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        char line[160];
        std::snprintf(line, sizeof line, "\r%lld rows in %.1f s\x1b[K\n", rows_, elapsed);
        Put(line);
        // Resetting both flags makes a second Finish write nothing.
        drawn_ = shownOnce_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Clear() {
        if (drawn_) Put("\r\x1b[K");
        drawn_ = false;
    }
    // Write failures on standard error are swallowed, so a broken progress line cannot stop a
    // batch whose rows go elsewhere.
    void Put(std::string_view bytes) {
        try {
            sink_.Write(bytes);
        } catch (const Cli::IoError&) {
        }
    }

    Cli::FdSink sink_{STDERR_FILENO, "standard error"};
    bool shown_;
    bool drawn_ = false;      // the line is on the terminal now
    bool shownOnce_ = false;  // it has been, so the totals end it
    long long rows_ = 0;
    Clock::time_point start_, last_{};
};

// Opens the input, runs the batch into standard output with this progress line as the diagnostic
// sink, and maps the summary or exception to an exit status.
int Batch(const std::string& path, bool precise, int jobs, Query::Formulation formulation, bool compare) {
    const bool fromStdin = path == "-";
    // The path comes from the command line, so it is escaped before it appears in any message.
    const std::string name = fromStdin ? "standard input" : "'" + Cli::EscapeControls(path) + "'";
    // Standard input is used as it is; a named file is opened read-only with close-on-exec.
    const int fd = fromStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // `errno` still holds the failure of open here, and its message gives the system's reason.
        std::cerr << "torvanel-cli: cannot read " << name << ": " << std::generic_category().message(errno) << "\n";
        return kExitUsage;
    }
    Cli::FdSource input(fd, name);
    Cli::FdSink out(STDOUT_FILENO, "standard output");
    // Not over rows that go to the same terminal, where the line would break into them.
    ProgressLine progress(::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1);
    Cli::BatchOptions options;
    options.precise = precise;
    options.jobs = jobs;
    options.formulation = formulation;
    options.compare = compare;
    // The source name passed to the batch is the escaped path without the quotes used in `name`.
    options.source = fromStdin ? "<stdin>" : Cli::EscapeControls(path);
    // The callback captures `progress` by reference, which is fine because `progress` lives until
    // this function returns, after RunBatch.
    options.progress = [&](const Cli::BatchProgress& p) { progress.Update(p); };
    int status = kExitOk;
    try {
        // `progress` is passed both as a ByteSink and through the callback, so redraws and
        // diagnostics go through the same object.
        const auto summary = Cli::RunBatch(input, out, progress, options);
        // A malformed row is a request that could not be made; the rest were written.
        status = summary.faulted > 0 || summary.malformed > 0 ? kExitFault : kExitOk;
        progress.Finish();
    } catch (const Cli::UsageError& e) {
        std::cerr << "torvanel-cli: " << e.what() << "\n";
        status = kExitUsage;
    } catch (const Cli::IoError& e) {
        progress.Finish();
        std::cerr << "torvanel-cli: " << e.what() << "\n";
        status = kExitUsage;
    }
    // Standard input is not owned here and stays open.
    if (!fromStdin) ::close(fd);
    return status;
}

// The cores this process may run on (taskset and cpusets narrow them), at least 1.
int CoresAvailable() {
    // With pid 0, sched_getaffinity reports the calling thread's CPU mask, and CPU_COUNT counts
    // its set bits.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Writes a whole single-request answer or help text; a failed write is reported.
int Print(std::string_view text, int status) {
    // A fresh sink is made per call; the whole text goes in one Write, so a failure is reported
    // once and turns the status into 2.
    try {
        Cli::FdSink(STDOUT_FILENO, "standard output").Write(text);
    } catch (const Cli::IoError& e) {
        std::cerr << "torvanel-cli: " << e.what() << "\n";
        return kExitUsage;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The chart subcommand gets its own argument vector starting at "chart", and it is handled
    // before CLI11 sees any option.
    if (argc > 1 && std::string(argv[1]) == "chart") return Cli::RunChart(argc - 1, argv + 1);
    CLI::App app{kDescription, "torvanel-cli"};
    app.footer(kFooter);
    // The column width is wider than CLI11's default, to fit the long option names such as
    // "--ambient-temperature TEXT".
    app.get_formatter()->column_width(34);

    // The entries are kept as texts, so "1.5MPa" reaches the calculation unchanged and is read
    // there by its leading number. A box that is not given stays empty.
    Query::EntryTexts entries;
    // The names and help strings follow the entry order of EntryTexts: pressure, temperature,
    // enthalpy, entropy, dryness, ambient pressure, ambient temperature.
    const char* names[Query::kEntryCount] = {
        "-p,--pressure", "-t,--temperature", "-H,--enthalpy", "-s,--entropy",
        "-x,--dryness",  "--ambient-pressure", "--ambient-temperature",
    };
    const char* help[Query::kEntryCount] = {
        "pressure, MPa (box 压力(MPa))",
        "temperature, °C (box 温度（度）)",
        "specific enthalpy, kJ/kg (box 比焓(kJ/kg))",
        "specific entropy, kJ/(kg·K) (box 比熵(kJ/kg K))",
        "dryness (with a pressure: wet steam) (box 干度（温差）)",
        "ambient pressure for the exergy, MPa (box 环境压力（MPa))",
        "ambient temperature for the exergy, °C (box 环境温度（度）)",
    };
    // The option pointers are kept to find quantities given together with --batch.
    std::vector<CLI::Option*> quantityOptions;
    for (int i = 0; i < Query::kEntryCount; ++i)
        quantityOptions.push_back(app.add_option(names[i], entries[i], help[i])->type_name("TEXT"));

    bool json = false;
    bool precise = false;
    std::string batch;
    // The default is computed before the option is declared, so its help line can show the number.
    int jobs = CoresAvailable();
    auto* jsonOption = app.add_flag("--json", json, "print {\"liquid\": {...}, \"vapour\": {...}} or {\"error\": ...}");
    app.add_flag("--precise", precise, "unrounded values (shortest text that reads back exactly)");
    std::string formulationName = "ifc67";
    bool compare = false;
    app.add_option("--formulation", formulationName,
                   "ifc67 (the calculator's own, default) or if97 (IAPWS-IF97, same boxes and cases)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"ifc67", "if97"}));
    app.add_flag("--compare", compare, "both formulations and their difference (IF97 - IFC-67)");
    auto* batchOption = app.add_option("--batch", batch, "CSV file of requests, or - for standard input")
                            ->type_name("FILE");
    auto* jobsOption = app.add_option("-j,--jobs", jobs, "threads computing batch rows (default: all cores this process may use, here " +
                                                             std::to_string(jobs) + ")")
                           ->type_name("N")
                           ->check(CLI::Range(1, 1024));

    // `argp` points into `args`, which must stay alive until parsing ends.
    const auto args = SplitShortOptionsWithEquals(argc, argv);
    std::vector<const char*> argp;
    for (const auto& arg : args) argp.push_back(arg.c_str());
    try {
        app.parse(static_cast<int>(argp.size()), argp.data());
    } catch (const CLI::CallForHelp&) {
        // Help goes to standard output with status 0, and a failed write still turns into status
        // 2.
        return Print(app.help(), kExitOk);
    } catch (const CLI::ParseError& e) {
        // CLI11 messages quote the arguments given, so they are escaped before they reach the
        // terminal.
        std::cerr << "torvanel-cli: " << Cli::EscapeControls(e.what())
                  << "\nRun 'torvanel-cli --help' for the options.\n";
        return kExitUsage;
    }
    const Query::Formulation formulation =
        formulationName == "if97" ? Query::Formulation::If97 : Query::Formulation::Ifc67;
    // Checked here rather than with CLI11's excludes, which would clutter every help line.
    if (batchOption->count() > 0) {
        // `--json` is tested on every pass, so it is reported on the first pass, ahead of any
        // quantity option.
        for (auto* option : quantityOptions) {
            if (option->count() > 0 || jsonOption->count() > 0) {
                std::cerr << "torvanel-cli: --batch takes the quantities from its CSV file; it cannot be "
                             "combined with " << (jsonOption->count() > 0 ? "--json" : option->get_name())
                          << "\nRun 'torvanel-cli --help' for the options.\n";
                return kExitUsage;
            }
        }
        // This catches an explicit empty argument, as in --batch "".
        if (batch.empty()) {
            std::cerr << "torvanel-cli: --batch needs a file name, or - for standard input\n";
            return kExitUsage;
        }
        return Batch(batch, precise, jobs, formulation, compare);
    }
    // Only an explicit --jobs is refused; the default set from the core count does not count.
    if (jobsOption->count() > 0) {
        std::cerr << "torvanel-cli: --jobs is for --batch\nRun 'torvanel-cli --help' for the options.\n";
        return kExitUsage;
    }

    // --compare computes both formulations whatever --formulation says. The status is 1 when
    // either of them faults.
    if (compare) {
        const Query::Comparison comparison = Query::Compare(entries);
        const int status = comparison.ifc67.ok && comparison.if97.ok ? kExitOk : kExitFault;
        if (json)
            return Print(Cli::CompareJson(comparison, precise).dump(2, ' ', false,
                                                                    nlohmann::json::error_handler_t::replace) +
                             "\n",
                         status);
        return Print(Cli::CompareTable(comparison, precise), status);
    }

    const auto result = Query::Calculate(entries, formulation);
    const int status = result.ok ? kExitOk : kExitFault;
    if (json) {
        // A box text quoted in a message may hold bytes that are not UTF-8.
        // IFC-67's JSON keeps the form it always had; IF97's names its formulation first.
        return Print(Cli::ToJson(result, precise, formulation == Query::Formulation::If97 ? "if97" : nullptr)
                             .dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
                         "\n",
                     status);
    }
    // A fault prints only to standard error (message escaped, notices after) with status 1, and
    // nothing goes to standard output.
    if (!result.ok) {
        std::cerr << (formulation == Query::Formulation::If97 ? "IAPWS-IF97 " : "") << "错误："
                  << Cli::EscapeControls(result.message) << "\n"
                  << Cli::NoticeLines(result);
        return status;
    }
    // IFC-67's table is the window's; an IF97 one says whose numbers it shows.
    const std::string title = formulation == Query::Formulation::If97 ? "按 IAPWS-IF97 计算\n" : "";
    // The title is empty for IFC-67, so its table starts at the first row.
    return Print(title + Cli::Table(result, precise), status);
}
