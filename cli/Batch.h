// Batch requests from CSV: one calculation request per row, results written as CSV, streamed
// (a block of rows read, computed and written at a time) on one or several threads.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Csv.h"
#include "Request.h"

namespace Cli {

// A problem with the input as a whole (no header, a header that names no input column, a
// duplicate column, a column that looks like a quantity but cannot be matched): nothing is
// computed.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry box (0..6, reading order) a header cell names, or -1 for a column that is only
// echoed. Case, surrounding spaces and a bracketed unit are ignored, spaces and hyphens
// count as underscores, and the window's labels are accepted (压力(MPa), 温度（度）, ...).
// Throws UsageError for a cell that looks like a quantity but names no input column, or
// that gives a unit other than the one the box reads (MPa, °C, kJ/kg, kJ/(kg·K)).
int InputColumnOf(std::string_view cell);

struct BatchSummary {
    long long rows = 0;       // data rows, readable or not
    long long faulted = 0;    // rows whose request faulted
    long long malformed = 0;  // rows that could not be read
};

struct BatchProgress {
    long long rows = 0;        // rows written so far
    long long bytesRead = 0;   // input bytes behind them
    long long totalBytes = -1; // the input's size when known
};

struct BatchOptions {
    bool precise = false;
    // The formulation of the result columns; IAPWS-IF97's are named if97_..., if97_error and
    // if97_notices. With `compare`, IFC-67's columns come first, then IF97's and the
    // differences (CompareColumns).
    Query::Formulation formulation = Query::Formulation::Ifc67;
    bool compare = false;
    int jobs = 1;                       // threads computing rows; output order never changes
    std::string source = "<stdin>";    // the input's name in diagnostics
    // Called on the calling thread after each block of rows is written.
    std::function<void(const BatchProgress&)> progress;
};

// Runs one request per data row of `input` and writes the result CSV to `out`: the input
// columns echoed (SafeCsvField), the eighteen results (rounded display texts, or with
// `precise` the shortest texts of the unrounded values; pressures in MPa, temperatures in
// °C, enthalpies and exergies in kJ/kg, entropies in kJ/(kg·K), volumes in m³/kg), then
// `error` and `notices`. Every data row gives exactly one output row, in input order; a row
// that cannot be read (see CsvReader), with more or fewer fields than the header, gets an
// error naming its line and is reported on `diagnostics`. Memory does not grow with the
// number of rows. Throws UsageError for a missing or unusable header (before writing
// anything) and IoError when reading or writing fails (after writing every row read before).
BatchSummary RunBatch(ByteSource& input, ByteSink& out, ByteSink& diagnostics, const BatchOptions& options);

// The same for a text in memory, appending to `out` and `diagnostics`.
BatchSummary RunBatch(std::string_view text, std::string& out, std::string& diagnostics,
                      const BatchOptions& options);

// Names of the seven input columns, in the request's reading order.
extern const std::vector<std::string> kInputColumns;
// Names of the eighteen result columns, Combo6..Combo23 order.
std::vector<std::string> ResultColumns();

}  // namespace Cli
