// Both formulations for one set of entries: the IFC-67 request, the IAPWS-IF97 request and
// their difference, for the comparison view, torvanel-cli --compare and scripts.
#pragma once

#include <array>
#include <string>

#include "Request.h"

namespace Query {

struct Comparison {
    RequestResult ifc67;  // Calculate(entries, Formulation::Ifc67)
    RequestResult if97;   // Calculate(entries, Formulation::If97)
    // IF97 minus IFC-67 of each unrounded result, in the result's display unit (MPa, °C,
    // kJ/kg, kJ/(kg·K), K or 1, m³/kg); NaN where either request faulted or either side
    // shows no saturation value there (beyond the critical point).
    std::array<double, kResultCount> difference{};
    // difference / |IFC-67 value| (1, not percent); NaN where either request faulted or the
    // IFC-67 value is 0 (or there is no difference).
    std::array<double, kResultCount> relative{};
};

// Runs both requests on the same entries. Where IFC-67 faults and IF97 has a value, the
// IF97 side still answers (and the other way round); only the differences are missing.
Comparison Compare(const EntryTexts& entries);

// The difference of result `index` (0..17) rounded like the result itself (3 decimals, 5
// for the specific volumes) in the general format, or "" where there is none.
std::string DifferenceText(const Comparison& comparison, int index);

// The relative difference of result `index` in percent, to 4 decimals ("0.0164"), or "".
std::string RelativePercentText(const Comparison& comparison, int index);

}  // namespace Query
