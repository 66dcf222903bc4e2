// torvanel-cli: the calculation request of the query window from the shell, one request
// from options or a batch from CSV.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "Batch.h"
#include "Output.h"
#include "Request.h"

namespace {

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
    "ambient_pressure, ambient_temperature (other columns are echoed). The output CSV echoes\n"
    "the input columns, then liquid_pressure ... liquid_exergy, vapour_pressure ...\n"
    "vapour_exergy and error. A faulting row fills error and leaves its results empty;\n"
    "an unreadable row is reported on standard error with its line number.\n"
    "\n"
    "Exit status: 0 every request gave results; 1 some request faulted or some CSV row\n"
    "could not be read (every other row is still written); 2 usage error or unreadable\n"
    "file.\n"
    "\n"
    "Examples:\n"
    "  torvanel-cli -p 1 -t 300                 superheated steam at 1 MPa, 300 °C\n"
    "  torvanel-cli -p 1 -x 0.9 --json          wet steam, as JSON\n"
    "  torvanel-cli -H 3051.2 -s 7.1229         state from enthalpy and entropy\n"
    "  torvanel-cli -p 1 -t 300 --ambient-pressure 0.1 --ambient-temperature 20\n"
    "  torvanel-cli --batch states.csv > results.csv\n"
    "  printf 'pressure,temperature\\n1,300\\n' | torvanel-cli --batch -\n";

bool ReadAll(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "torvanel-cli"};
    app.footer(kFooter);
    app.get_formatter()->column_width(34);

    Query::EntryTexts entries;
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
    std::vector<CLI::Option*> quantityOptions;
    for (int i = 0; i < Query::kEntryCount; ++i)
        quantityOptions.push_back(app.add_option(names[i], entries[i], help[i])->type_name("TEXT"));

    bool json = false;
    bool precise = false;
    std::string batch;
    auto* jsonOption = app.add_flag("--json", json, "print {\"liquid\": {...}, \"vapour\": {...}} or {\"error\": ...}");
    app.add_flag("--precise", precise, "unrounded values (shortest text that reads back exactly)");
    auto* batchOption = app.add_option("--batch", batch, "CSV file of requests, or - for standard input")
                            ->type_name("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "torvanel-cli: " << e.what() << "\nRun 'torvanel-cli --help' for the options.\n";
        return kExitUsage;
    }
    // Checked here rather than with CLI11's excludes, which would clutter every help line.
    if (batchOption->count() > 0) {
        for (auto* option : quantityOptions) {
            if (option->count() > 0 || jsonOption->count() > 0) {
                std::cerr << "torvanel-cli: --batch takes the quantities from its CSV file; it cannot be "
                             "combined with " << (jsonOption->count() > 0 ? "--json" : option->get_name())
                          << "\nRun 'torvanel-cli --help' for the options.\n";
                return kExitUsage;
            }
        }
        if (batch.empty()) {
            std::cerr << "torvanel-cli: --batch needs a file name, or - for standard input\n";
            return kExitUsage;
        }
    }

    if (batchOption->count() > 0) {
        std::string text;
        if (!ReadAll(batch, text)) {
            std::cerr << "torvanel-cli: cannot read '" << batch << "'\n";
            return kExitUsage;
        }
        try {
            const auto summary = Cli::RunBatch(text, std::cout, std::cerr, precise,
                                               batch == "-" ? "<stdin>" : batch);
            std::cout.flush();
            // A malformed row is a request that could not be made; the rest were written.
            return summary.faulted > 0 || summary.malformed > 0 ? kExitFault : kExitOk;
        } catch (const Cli::UsageError& e) {
            std::cerr << "torvanel-cli: " << e.what() << "\n";
            return kExitUsage;
        }
    }

    const auto result = Query::Calculate(entries);
    if (json) {
        // A box text quoted in a message may hold bytes that are not UTF-8.
        std::cout << Cli::ToJson(result, precise).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else if (result.ok) {
        std::cout << Cli::Table(result, precise);
    } else {
        std::cerr << "错误：" << result.message << "\n" << Cli::NoticeLines(result);
    }
    return result.ok ? kExitOk : kExitFault;
}
