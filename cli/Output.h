// Output forms of one request: the readable table and JSON.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Request.h"

namespace Cli {

// Names of the nine quantities of one side, Combo6..Combo14 order.
inline constexpr std::array<std::string_view, 9> kQuantityNames = {
    "pressure", "temperature", "enthalpy", "entropy", "dryness",
    "volume", "saturation_pressure", "saturation_temperature", "exergy",
};

// The text of result `index` (0..17): the rounded display text, or with `precise` the
// shortest text of the unrounded value (MPa, °C, kJ/kg, kJ/(kg·K), m³/kg).
std::string ResultText(const Query::RequestResult& result, int index, bool precise);

// The number of result `index`: the rounded display value (never -0), or the unrounded one.
double ResultNumber(const Query::RequestResult& result, int index, bool precise);

// The two result columns with the window's labels and units, one row per quantity, aligned
// for a terminal (CJK characters count two columns), then the notice lines. Only for a
// result with ok = true.
std::string Table(const Query::RequestResult& result, bool precise);

// The notices of a result, one "注意：" line each, for under the table (or after a fault's
// message); empty when there are none.
std::string NoticeLines(const Query::RequestResult& result);

// The notices of a result as one CSV cell text, "id: text; id: text" (empty when none), for
// the `notices` column of a batch.
std::string NoticeCell(const Query::RequestResult& result);

// The batch cells of a result: the eighteen results (display texts, or with `precise` the
// shortest texts of the unrounded values), then error and notices, comma-separated, with no
// comma after the last. The error and notices cells are escaped and quoted as CSV needs.
std::string ResultCells(const Query::RequestResult& result, bool precise);

// {"liquid": {...}, "vapour": {...}} with the nine quantities as numbers, or
// {"error": message} for a fault; either with "notices": [{"code": id, "text": ...}] when the
// result has notices.
// With `formulation` ("ifc67", "if97") the object starts with "formulation": that name.
nlohmann::ordered_json ToJson(const Query::RequestResult& result, bool precise,
                              const char* formulation = nullptr);

// Terminal columns a UTF-8 text takes: two for CJK and full-width characters, else one.
int DisplayWidth(std::string_view text);

}  // namespace Cli
