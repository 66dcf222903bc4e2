// Batch requests from CSV: one calculation request per row, results written as CSV.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

// A problem with the input as a whole (no header, a header that names no input column,
// a duplicate column): nothing is computed.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record of a CSV text: its fields and the line (from 1) it starts on.
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;
};

// A record that cannot be read: the line it is found on and what is wrong.
struct CsvProblem {
    enum class Kind { StrayQuote, UnclosedQuote, TooManyFields };
    Kind kind = Kind::StrayQuote;
    int line = 0;
    std::string what;  // in English, for the diagnostics
};

// Reads RFC 4180 text record by record, in order. A record with an unterminated quote or
// a stray quote is handed to `onProblem` and reading goes on with the next line, so that
// every readable record still reaches `onRecord`.
void ReadCsv(std::string_view text, const std::function<void(CsvRecord&)>& onRecord,
             const std::function<void(const CsvProblem&)>& onProblem);

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field);

struct BatchSummary {
    int rows = 0;       // data rows, readable or not
    int faulted = 0;    // rows whose request faulted
    int malformed = 0;  // rows that could not be read
};

// Runs one request per data row of `text` and writes the result CSV to `out`: the input
// columns echoed, the eighteen results (rounded display texts, or with `precise` the
// shortest texts of the unrounded values; pressures in MPa, temperatures in °C,
// enthalpies and exergies in kJ/kg, entropies in kJ/(kg·K), volumes in m³/kg), then
// `error`. Unreadable rows are reported on `diagnostics` with `source` and their line, and
// keep their place in the output with an error text. Throws UsageError for a missing or
// unusable header.
BatchSummary RunBatch(std::string_view text, std::ostream& out, std::ostream& diagnostics,
                      bool precise, std::string_view source);

// Names of the seven input columns, in the request's reading order.
extern const std::vector<std::string> kInputColumns;
// Names of the eighteen result columns, Combo6..Combo23 order.
std::vector<std::string> ResultColumns();

}  // namespace Cli
