/*
 * Formats a Query::Comparison of the two formulations three ways: a padded text table, ordered
 * JSON and extra CSV cells. Results are indexed 0-8 for the liquid side and 9-17 for the vapour
 * side, one row per quantity. Rounding goes through Shown, which keeps values as they are when
 * `precise` is set. The column names from CompareColumns and the cells from CompareCells must stay
 * in the same order.
 */
#include "CompareOutput.h"

#include <algorithm>
#include <cmath>

#include "Module1.h"
#include "Output.h"
#include "Text.h"

namespace Cli {

namespace {

constexpr const char* kSideHeadings[2] = {"过冷水 饱和水", "过热蒸汽饱和蒸汽"};
constexpr const char* kColumnHeadings[4] = {"IFC-67", "IAPWS-IF97", "差值", "相对差(%)"};

// Pads with spaces to a display width, so two-column CJK text lines up; text already wider is left
// as is.
std::string Padded(const std::string& text, int width) {
    std::string padded = text;
    for (int w = DisplayWidth(text); w < width; ++w) padded += ' ';
    return padded;
}

// A difference as a number for JSON and CSV: unrounded, or rounded like its result (the
// relative one to 1e-6, that is 1e-4 %).
double Shown(double value, int digits, bool precise) {
    // Non-finite differences pass through untouched; Cell and the JSON writer turn them into an
    // empty cell or null.
    if (precise || !std::isfinite(value)) return value;
    const double rounded = Module1::RoundTo(value, digits);
    // Maps a rounded -0.0 to 0.0, so a tiny negative difference prints as 0, not -0.
    return rounded == 0.0 ? 0.0 : rounded;
}

std::string Cell(double value, int digits, bool precise) {
    if (!std::isfinite(value)) return {};
    const double shown = Shown(value, digits, precise);
    return precise ? Module1::ShortestText(shown) : Module1::GeneralFormat(shown);
}

// Relative differences are fractions, so 6 digits means 1e-4 percent.
constexpr int kRelativeDigits = 6;

std::string SideLines(const char* name, const Query::RequestResult& result) {
    std::string lines;
    if (!result.ok) lines += std::string(name) + " 错误：" + EscapeControls(result.message) + "\n";
    for (const auto& notice : result.notices)
        lines += std::string(name) + " 注意：" + EscapeControls(notice.text) + "\n";
    return lines;
}

}  // namespace

std::string CompareTable(const Query::Comparison& c, bool precise) {
    std::string table;
    // When neither formulation succeeded, no block is drawn and only the fault lines remain.
    for (int side = 0; side < 2 && (c.ifc67.ok || c.if97.ok); ++side) {
        std::vector<std::array<std::string, 5>> rows;
        rows.push_back({kSideHeadings[side], kColumnHeadings[0], kColumnHeadings[1], kColumnHeadings[2],
                        kColumnHeadings[3]});
        for (int r = 0; r < 9; ++r) {
            const int i = 9 * side + r;
            rows.push_back({std::string(Query::ResultLabel(i)),
                            c.ifc67.ok ? ResultText(c.ifc67, i, precise) : std::string(),
                            c.if97.ok ? ResultText(c.if97, i, precise) : std::string(),
                            precise ? Cell(c.difference[i], 0, true) : Query::DifferenceText(c, i),
                            precise ? Cell(100.0 * c.relative[i], 0, true) : Query::RelativePercentText(c, i)});
        }
        // Each column is as wide as its widest cell plus two spaces of gap.
        std::array<int, 5> widths{};
        for (const auto& row : rows)
            for (int k = 0; k < 5; ++k) widths[k] = std::max(widths[k], DisplayWidth(row[k]) + 2);
        if (side > 0) table += '\n';
        for (const auto& row : rows) {
            std::string line;
            // The last column is not padded, and the trailing spaces left by empty cells are cut.
            for (int k = 0; k < 5; ++k) line += k < 4 ? Padded(row[k], widths[k]) : row[k];
            while (!line.empty() && line.back() == ' ') line.pop_back();
            table += line + '\n';
        }
    }
    return table + SideLines("IFC-67", c.ifc67) + SideLines("IAPWS-IF97", c.if97);
}

nlohmann::ordered_json CompareJson(const Query::Comparison& c, bool precise) {
    nlohmann::ordered_json difference = nlohmann::ordered_json::object();
    // Both sides are written even when a formulation failed, with null wherever a difference is
    // not finite.
    for (int side = 0; side < 2; ++side) {
        nlohmann::ordered_json quantities = nlohmann::ordered_json::object();
        for (int r = 0; r < 9; ++r) {
            const int i = 9 * side + r;
            auto number = [](double value) {
                return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
            };
            quantities[std::string(kQuantityNames[r])] = {
                {"absolute", number(Shown(c.difference[i], Query::ResultDigits(i), precise))},
                {"relative", number(Shown(c.relative[i], kRelativeDigits, precise))}};
        }
        difference[side == 0 ? "liquid" : "vapour"] = std::move(quantities);
    }
    return {{"ifc67", ToJson(c.ifc67, precise)}, {"if97", ToJson(c.if97, precise)}, {"difference", difference}};
}

std::vector<std::string> CompareColumns(const std::vector<std::string>& resultColumns) {
    std::vector<std::string> columns;
    for (const auto& name : resultColumns) columns.push_back("if97_" + name);
    // These two match the error and notices cells that ResultCells writes after the if97 results.
    columns.push_back("if97_error");
    columns.push_back("if97_notices");
    for (const auto& name : resultColumns) columns.push_back("difference_" + name);
    for (const auto& name : resultColumns) columns.push_back("difference_" + name + "_relative");
    return columns;
}

std::string CompareCells(const Query::Comparison& c, bool precise) {
    // ResultCells ends without a comma, so each difference cell starts with one; the cell count
    // must equal kCompareColumnCount.
    std::string out = ResultCells(c.if97, precise);
    for (int i = 0; i < Query::kResultCount; ++i)
        out += ',' + Cell(c.difference[i], Query::ResultDigits(i), precise);
    for (int i = 0; i < Query::kResultCount; ++i) out += ',' + Cell(c.relative[i], kRelativeDigits, precise);
    return out;
}

}  // namespace Cli
