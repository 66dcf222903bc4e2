/*
 * Implements the chart subcommand. CLI11 parses the diagram kind, the output file, the size, an
 * optional --range and the same state entries as a single request. A Chart::Scene is built for the
 * diagram, given the parsed view, and exported once a QGuiApplication exists. Usage and range
 * errors return 2 before any Qt object is made. When any state option was given, Query::Calculate
 * runs on the entries: success puts its marks on the scene, while failure prints the message and
 * sets status 1, but the chart is still written. A failed export returns 2 whatever the
 * calculation gave.
 */
#include "ChartCommand.h"

#include <CLI/CLI.hpp>

#include <QGuiApplication>

#include <iostream>
#include <optional>
#include <sstream>

#include "ChartPainter.h"
#include "Request.h"

namespace Cli {

namespace {

constexpr const char* kDescription =
    "Draws the h-s (Mollier), T-s or p-h chart of water and steam after IFC-67 to a PNG or\n"
    "SVG file, with the state of the given quantities marked (the same options as a single\n"
    "request: pressure in MPa, temperature in °C, ...). Needs no display.\n";

constexpr const char* kFooter =
    "\n"
    "--range takes two spans, the quantities in the order of the chart's name:\n"
    "  hs: h0:h1,s0:s1 (kJ/kg, kJ/(kg·K))   ts: t0:t1,s0:s1 (°C, kJ/(kg·K))\n"
    "  ph: p0:p1,h0:h1 (MPa, kJ/kg; p0 > 0)\n"
    "\n"
    "Exit status: 0 written; 1 written, but the state to mark could not be calculated (the\n"
    "message is on standard error); 2 usage error or the file cannot be written.\n"
    "\n"
    "Examples:\n"
    "  torvanel-cli chart hs --out mollier.svg\n"
    "  torvanel-cli chart hs --out state.png -p 1 -t 300 --width 1600 --height 1200\n"
    "  torvanel-cli chart ph --out ph.svg --range 0.01:30,500:3500\n";

// A closed interval parsed from "a:b"; ParseSpan builds one only with both ends finite and b > a.
struct Span {
    double a, b;
};

// Splits at the first colon and needs stod to use up each side entirely, so "1:2x" and "1:" fail;
// stod's exceptions for empty or out-of-range text also give nullopt. Example: "500:3500" gives
// {500, 3500}, while "3:3" fails because b must exceed a.
std::optional<Span> ParseSpan(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        std::size_t used = 0;
        const std::string first = text.substr(0, colon), second = text.substr(colon + 1);
        const double a = std::stod(first, &used);
        if (used != first.size()) return std::nullopt;
        const double b = std::stod(second, &used);
        if (used != second.size()) return std::nullopt;
        if (!std::isfinite(a) || !std::isfinite(b) || !(b > a)) return std::nullopt;
        return Span{a, b};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The view of --range, or a message.
std::optional<Chart::View> ParseRange(Chart::Diagram diagram, const std::string& text, std::string& message) {
    const auto comma = text.find(',');
    // Only the first comma splits, so a third span stays in the second one's text and makes
    // ParseSpan fail there: for "1:2,3:4,5:6", stod stops at "4" in "4,5:6".
    const auto first = comma == std::string::npos ? std::nullopt : ParseSpan(text.substr(0, comma));
    const auto second = comma == std::string::npos ? std::nullopt : ParseSpan(text.substr(comma + 1));
    if (!first || !second) {
        message = "--range takes two spans a:b,c:d with a < b and c < d, e.g. 2000:4000,5:9";
        return std::nullopt;
    }
    switch (diagram) {
        // The spans go into View second first, for every diagram alike; the footer names the hs
        // spans as h then s.
        case Chart::Diagram::HS: return Chart::View{second->a, second->b, first->a, first->b};
        case Chart::Diagram::TS: return Chart::View{second->a, second->b, first->a, first->b};
        case Chart::Diagram::PH:
            if (!(first->a > 0)) {
                message = "--range: the pressures of the p-h chart must be above 0";
                return std::nullopt;
            }
            // p-h pressures enter the view as base-10 logarithms, so 0.01:30 becomes -2 to about
            // 1.477. The p0 > 0 check above keeps log10 defined, and p1 > p0 already holds from
            // ParseSpan.
            return Chart::View{second->a, second->b, std::log10(first->a), std::log10(first->b)};
    }
    // Reached only for a Diagram value outside the three cases.
    return std::nullopt;
}

}  // namespace

int RunChart(int argc, char** argv) {
    CLI::App app{kDescription, "torvanel-cli chart"};
    app.footer(kFooter);
    app.get_formatter()->column_width(34);

    std::string kind, out, range;
    int width = 1200, height = 850;
    Query::EntryTexts entries;
    // IsMember limits the positional to hs, ts or ph; the dereference of DiagramFromId further
    // down relies on that.
    app.add_option("diagram", kind, "hs, ts or ph")->required()->check(CLI::IsMember({"hs", "ts", "ph"}));
    app.add_option("--out", out, "the file to write, FILE.png or FILE.svg")->required()->type_name("FILE");
    app.add_option("--width", width, "width in pixels (default 1200)")->check(CLI::Range(200, 10000));
    app.add_option("--height", height, "height in pixels (default 850)")->check(CLI::Range(150, 10000));
    app.add_option("--range", range, "the view, see below")->type_name("A:B,C:D");
    // One name and one help text per Query entry, in the order of EntryTexts, since entries[i]
    // receives option i; both arrays are sized by kEntryCount.
    const char* names[Query::kEntryCount] = {
        "-p,--pressure", "-t,--temperature", "-H,--enthalpy", "-s,--entropy",
        "-x,--dryness",  "--ambient-pressure", "--ambient-temperature",
    };
    const char* help[Query::kEntryCount] = {
        "pressure, MPa", "temperature, °C", "specific enthalpy, kJ/kg", "specific entropy, kJ/(kg·K)",
        "dryness", "ambient pressure, MPa", "ambient temperature, °C",
    };
    bool anyState = false;
    std::vector<CLI::Option*> stateOptions;
    for (int i = 0; i < Query::kEntryCount; ++i)
        stateOptions.push_back(app.add_option(names[i], entries[i], help[i])->type_name("TEXT"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // --help prints the help and returns its exit code through CLI11.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "torvanel-cli chart: " << e.what() << "\nRun 'torvanel-cli chart --help' for the options.\n";
        return 2;
    }
    // count() tells whether an option appeared at all, so even an empty value such as -p "" counts
    // as a state to mark.
    for (auto* option : stateOptions) anyState = anyState || option->count() > 0;

    const Chart::Diagram diagram = *Chart::DiagramFromId(kind);
    Chart::Scene scene(diagram);
    // An empty --range keeps the scene's default view.
    if (!range.empty()) {
        std::string message;
        const auto view = ParseRange(diagram, range, message);
        if (!view) {
            std::cerr << "torvanel-cli chart: " << message << "\n";
            return 2;
        }
        scene.SetView(*view);
    }

    // Painting needs a Gui application; with no display given, the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and the argv pointer, so both live as locals until
    // the function returns; argv is null-terminated.
    int qtArgc = 1;
    char name[] = "torvanel-cli";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);

    // Stays 0 unless the calculation below fails; a failed export overrides it with 2.
    int status = 0;
    if (anyState) {
        const auto result = Query::Calculate(entries);
        if (result.ok) {
            scene.marks() = Chart::MarksFromRequest(entries, result);
        } else {
            std::cerr << "错误：" << result.message << "\n";
            status = 1;
        }
    }
    QString error;
    if (!scene.Export(QString::fromStdString(out), width, height, &error)) {
        std::cerr << "torvanel-cli chart: " << error.toStdString() << "\n";
        return 2;
    }
    return status;
}

}  // namespace Cli
