// Output forms of both formulations side by side (torvanel-cli --compare): the readable
// table, JSON and the batch's extra columns.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Compare.h"

namespace Cli {

// A block per side (liquid, vapour), a row per quantity: IFC-67, IAPWS-IF97, the difference
// IF97 - IFC-67 in the quantity's unit and in percent of the IFC-67 value; then each side's
// fault message and notices, named by formulation. `precise` gives unrounded values.
std::string CompareTable(const Query::Comparison& comparison, bool precise);

// {"ifc67": {...}, "if97": {...}, "difference": {"liquid": {"enthalpy": {"absolute": kJ/kg,
// "relative": 1}, ...}, "vapour": {...}}}, each formulation as ToJson writes it; a difference
// that does not exist is null.
nlohmann::ordered_json CompareJson(const Query::Comparison& comparison, bool precise);

// The batch columns that follow IFC-67's: if97_<result>..., if97_error, if97_notices,
// difference_<result>... (IF97 - IFC-67 in the result's unit), difference_<result>_relative...
// (1, of the IFC-67 value).
std::vector<std::string> CompareColumns(const std::vector<std::string>& resultColumns);
inline constexpr std::size_t kCompareColumnCount = 3 * Query::kResultCount + 2;

// The cells of those columns for one row, each followed by a comma except the last.
std::string CompareCells(const Query::Comparison& comparison, bool precise);

}  // namespace Cli
