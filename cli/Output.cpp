/*
 * Turns a Query::RequestResult into the readable table, the JSON and the CSV cells that the other
 * output forms build on. Each quantity has a liquid value at index i and a vapour value at 9 + i.
 * Values are either rounded to the quantity's digits or, with `precise`, taken raw. DisplayWidth
 * estimates terminal columns so that CJK labels and headings line up, and the notice helpers give
 * a line form and a one-cell form.
 */
#include "Output.h"

#include "Csv.h"
#include "Text.h"

#include <algorithm>

#include "Module1.h"

namespace Cli {

namespace {

// The two column headings, as in the query window (the rows are Query::ResultLabel).
constexpr std::string_view kLiquidHeading = "过冷水 饱和水";
constexpr std::string_view kVapourHeading = "过热蒸汽饱和蒸汽";

std::string PadTo(std::string_view text, int width) {
    std::string padded(text);
    for (int w = DisplayWidth(text); w < width; ++w) padded += ' ';
    return padded;
}

}  // namespace

int DisplayWidth(std::string_view text) {
    int width = 0;
    // Decodes UTF-8 by the lead byte only and adds one or two columns per code point. Continuation
    // bytes are not checked, and a sequence cut off at the end is decoded from the bytes present.
    // Example: "ab" followed by one three-byte ideograph counts 4.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            length = 2;
            cp = c & 0x1F;
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // CJK ideographs, CJK punctuation and the full-width forms take two columns.
        width += (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xFF00 && cp <= 0xFF60) ? 2 : 1;
    }
    return width;
}

double ResultNumber(const Query::RequestResult& result, int index, bool precise) {
    const double value = result.values[index];
    // Rounding and then mapping -0.0 to 0.0 keep the JSON from showing -0 for tiny negatives.
    const double shown = precise ? value : Module1::RoundTo(value, Query::ResultDigits(index));
    return shown == 0.0 ? 0.0 : shown;
}

std::string ResultText(const Query::RequestResult& result, int index, bool precise) {
    // The non-precise text is the one Query already formatted, not a fresh rounding of the value.
    return precise ? Module1::ShortestText(result.values[index]) : result.texts[index];
}

std::string Table(const Query::RequestResult& result, bool precise) {
    int labelWidth = 0;
    // The label column is as wide as the longest label, and the liquid column as its heading or
    // its widest value, each plus a two-space gap; the vapour column comes last and is not padded.
    for (int i = 0; i < 9; ++i) labelWidth = std::max(labelWidth, DisplayWidth(Query::ResultLabel(i)));
    int liquidWidth = DisplayWidth(kLiquidHeading);
    for (int i = 0; i < 9; ++i)
        liquidWidth = std::max(liquidWidth, DisplayWidth(ResultText(result, i, precise)));
    labelWidth += 2;
    liquidWidth += 2;

    std::string table = PadTo("", labelWidth) + PadTo(kLiquidHeading, liquidWidth) +
                        std::string(kVapourHeading) + "\n";
    for (int i = 0; i < 9; ++i) {
        table += PadTo(Query::ResultLabel(i), labelWidth) + PadTo(ResultText(result, i, precise), liquidWidth) +
                 ResultText(result, 9 + i, precise) + "\n";
    }
    return table + NoticeLines(result);
}

std::string NoticeLines(const Query::RequestResult& result) {
    std::string lines;
    for (const auto& notice : result.notices) lines += "注意：" + EscapeControls(notice.text) + "\n";  // may quote a box text
    return lines;
}

std::string NoticeCell(const Query::RequestResult& result) {
    std::string cell;
    for (const auto& notice : result.notices) {
        if (!cell.empty()) cell += "; ";
        // Joins the notices as "id: text; id: text" in one cell; escaping and quoting are left to
        // the caller.
        cell += std::string(Query::NoticeId(notice.code)) + ": " + notice.text;
    }
    return cell;
}

std::string ResultCells(const Query::RequestResult& result, bool precise) {
    std::string out;
    // Either way the row has kResultCount result cells, an error cell and a notices cell: on
    // success the error cell is empty, on failure the result cells are.
    if (result.ok) {
        for (int i = 0; i < Query::kResultCount; ++i) {
            out += ResultText(result, i, precise);
            out += ',';
        }
        out += ',';
    } else {
        out.append(Query::kResultCount, ',');
        // The message goes through SafeCsvField, so one starting with = or - is prefixed; notices
        // get plain RFC 4180 quoting.
        out += SafeCsvField(EscapeControls(result.message));
        out += ',';
    }
    // The notices cell ends the row with no trailing comma and stays empty when there are none.
    if (!result.notices.empty()) out += CsvField(EscapeControls(NoticeCell(result)));
    return out;
}

namespace {

void AddNotices(nlohmann::ordered_json& json, const Query::RequestResult& result) {
    if (result.notices.empty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& notice : result.notices)
        list.push_back({{"code", Query::NoticeId(notice.code)}, {"text", notice.text}});
    json["notices"] = std::move(list);
}

}  // namespace

nlohmann::ordered_json ToJson(const Query::RequestResult& result, bool precise, const char* formulation) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // formulation is written only when given, ahead of the other keys, since the JSON keeps
    // insertion order.
    if (formulation) json["formulation"] = formulation;
    // A failed result has an error key and no values; notices are added in both cases.
    if (!result.ok) {
        json["error"] = result.message;
    } else {
        nlohmann::ordered_json liquid = nlohmann::ordered_json::object();
        nlohmann::ordered_json vapour = nlohmann::ordered_json::object();
        for (int i = 0; i < 9; ++i) {
            const std::string name(kQuantityNames[i]);
            liquid[name] = ResultNumber(result, i, precise);
            vapour[name] = ResultNumber(result, 9 + i, precise);
        }
        json["liquid"] = std::move(liquid);
        json["vapour"] = std::move(vapour);
    }
    AddNotices(json, result);
    return json;
}

}  // namespace Cli
