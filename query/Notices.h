// The notices of a request (see Query::Notice): where the states it shows lie outside what
// IFC-67 subregions 1 and 2 and the saturation line describe, and which boxes were read
// only in part. Used by Calculate; no Qt.
#pragma once

#include <array>
#include <bitset>
#include <initializer_list>
#include <vector>

#include "Request.h"

namespace Query {

// The ambient state of a request, when both ambient boxes were given: p0 (bar), t0 (°C),
// x0 = t0 - ts(p0) (K, as StateFromPT writes it).
struct AmbientShown {
    double p0, t0, x0;
};

// Notices on the states shown by a request that gave results: `values` are its eighteen
// unrounded values in display units (pressures in MPa), Combo6..Combo23 order.
std::vector<Notice> RangeNotices(Case chosen, const std::array<double, kResultCount>& values,
                                 const AmbientShown* ambient);

// The result boxes of the given rows (0..8 within a column, Combo6..Combo14 order) in both
// columns.
std::bitset<kResultCount> BothColumns(std::initializer_list<int> rows);

// One PartlyRead notice per entry box whose text has characters after its leading number.
std::vector<Notice> PartlyReadNotices(const EntryTexts& entries);

}  // namespace Query
