#include "Batch.h"

#include <csv.h>

#include <algorithm>
#include <ostream>

#include "Output.h"
#include "Request.h"

namespace Cli {

const std::vector<std::string> kInputColumns = {
    "pressure", "temperature", "enthalpy", "entropy", "dryness",
    "ambient_pressure", "ambient_temperature",
};

std::vector<std::string> ResultColumns() {
    std::vector<std::string> names;
    for (std::string_view side : {"liquid_", "vapour_"})
        for (auto quantity : kQuantityNames) names.push_back(std::string(side) + std::string(quantity));
    return names;
}

namespace {

// libcsv hands over fields and record ends through C callbacks.
struct ParseState {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> completed;  // records ended since the last look
};

void OnField(void* data, std::size_t length, void* state) {
    static_cast<ParseState*>(state)->fields.emplace_back(static_cast<const char*>(data), length);
}

void OnRecordEnd(int, void* state) {
    auto* s = static_cast<ParseState*>(state);
    s->completed.push_back(std::move(s->fields));
    s->fields.clear();
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// The physical lines of the text, each with its terminator (LF, CR LF or a lone CR).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

class Parser {
public:
    Parser() { Reset(); }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void Reset() {
        if (initialised_) csv_free(&parser_);
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI);
        initialised_ = true;
        state_.fields.clear();
        state_.completed.clear();
    }
    // Feeds one line; false on a parse error.
    bool Feed(std::string_view line) {
        return csv_parse(&parser_, line.data(), line.size(), OnField, OnRecordEnd, &state_) == line.size();
    }
    // Ends the text; false when the last field's quote is never closed.
    bool Finish() { return csv_fini(&parser_, OnField, OnRecordEnd, &state_) == 0; }
    ParseState& State() { return state_; }

private:
    csv_parser parser_{};
    bool initialised_ = false;
    ParseState state_;
};

}  // namespace

void ReadCsv(std::string_view text, const std::function<void(CsvRecord&)>& onRecord,
             const std::function<void(const CsvProblem&)>& onProblem) {
    const auto lines = Lines(text);
    std::size_t next = 0;  // index of the next line to feed
    while (true) {
        Parser parser;
        auto& state = parser.State();
        bool inRecord = false;
        std::size_t recordStart = next;
        bool restarted = false;
        for (std::size_t i = next; i < lines.size(); ++i) {
            if (!inRecord) {
                if (IsBlankLine(lines[i])) continue;
                inRecord = true;
                recordStart = i;
            }
            if (!parser.Feed(lines[i])) {
                onProblem({CsvProblem::Kind::StrayQuote, static_cast<int>(i + 1), "a quote in the wrong place (a quoted field must be "
                                                    "the whole field, with inner quotes doubled)"});
                parser.Reset();
                inRecord = false;
                continue;
            }
            if (!state.completed.empty()) {
                for (auto& fields : state.completed) {
                    CsvRecord record{std::move(fields), static_cast<int>(recordStart + 1)};
                    onRecord(record);
                }
                state.completed.clear();
                inRecord = false;
            }
        }
        if (!parser.Finish()) {
            // The quote opened in this record never closes: it swallowed every later line.
            // Report it and read on from the line after its start.
            onProblem({CsvProblem::Kind::UnclosedQuote, static_cast<int>(recordStart + 1),
                       "a quote that is never closed"});
            next = recordStart + 1;
            restarted = true;
        } else {
            for (auto& fields : state.completed) {
                CsvRecord record{std::move(fields), static_cast<int>(recordStart + 1)};
                onRecord(record);
            }
        }
        if (!restarted) return;
    }
}

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

BatchSummary RunBatch(std::string_view text, std::ostream& out, std::ostream& diagnostics,
                      bool precise, std::string_view source) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark

    BatchSummary summary;
    bool haveHeader = false;
    std::size_t columns = 0;
    std::vector<int> entryOf;  // entry box of each input column, or -1 for an echoed extra
    std::string buffer;
    const auto resultColumns = ResultColumns();

    auto flush = [&] {
        out << buffer;
        buffer.clear();
    };
    auto writeEmptyRow = [&](const std::string& error) {
        for (std::size_t c = 0; c < columns + resultColumns.size(); ++c) buffer += ',';
        buffer += CsvField(error);
        buffer += '\n';
    };

    auto onHeader = [&](CsvRecord& record) {
        columns = record.fields.size();
        entryOf.assign(columns, -1);
        bool any = false;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& name = record.fields[c];
            const auto known = std::find(kInputColumns.begin(), kInputColumns.end(), name);
            if (known == kInputColumns.end()) {
                diagnostics << source << ":" << record.line << ": column '" << name
                            << "' is not an input column; it is echoed unchanged\n";
                continue;
            }
            const int entry = static_cast<int>(known - kInputColumns.begin());
            if (std::find(entryOf.begin(), entryOf.end(), entry) != entryOf.end())
                throw UsageError(std::string(source) + ":" + std::to_string(record.line) +
                                 ": column '" + name + "' appears twice in the header");
            entryOf[c] = entry;
            any = true;
        }
        if (!any)
            throw UsageError(std::string(source) + ":" + std::to_string(record.line) +
                             ": the header row names none of the input columns (pressure, temperature, "
                             "enthalpy, entropy, dryness, ambient_pressure, ambient_temperature)");
        for (std::size_t c = 0; c < columns; ++c) {
            buffer += CsvField(record.fields[c]);
            buffer += ',';
        }
        for (const auto& name : resultColumns) {
            buffer += name;
            buffer += ',';
        }
        buffer += "error\n";
        haveHeader = true;
    };

    auto onProblem = [&](const CsvProblem& problem) {
        if (!haveHeader)
            throw UsageError(std::string(source) + ":" + std::to_string(problem.line) +
                             ": the header row cannot be read: " + problem.what);
        ++summary.rows;
        ++summary.malformed;
        diagnostics << source << ":" << problem.line << ": " << problem.what << "; row skipped\n";
        const char* reason = problem.kind == CsvProblem::Kind::UnclosedQuote ? "引号没有闭合"
                             : problem.kind == CsvProblem::Kind::TooManyFields ? "字段比表头多"
                                                                               : "引号位置不对";
        writeEmptyRow("第 " + std::to_string(problem.line) + " 行的 CSV 格式有误（" + reason +
                      "），未能读取。");
    };

    Query::EntryTexts entries;
    auto onRecord = [&](CsvRecord& record) {
        if (!haveHeader) {
            onHeader(record);
            return;
        }
        if (record.fields.size() > columns) {
            onProblem({CsvProblem::Kind::TooManyFields, record.line, "a row with " + std::to_string(record.fields.size()) +
                                        " fields, but the header has " + std::to_string(columns)});
            return;
        }
        ++summary.rows;
        for (auto& entry : entries) entry.clear();
        for (std::size_t c = 0; c < record.fields.size(); ++c)
            if (entryOf[c] >= 0) entries[entryOf[c]] = record.fields[c];
        const auto result = Query::Calculate(entries);

        for (std::size_t c = 0; c < columns; ++c) {
            if (c < record.fields.size()) buffer += CsvField(record.fields[c]);
            buffer += ',';
        }
        if (result.ok) {
            for (int i = 0; i < Query::kResultCount; ++i) {
                buffer += ResultText(result, i, precise);
                buffer += ',';
            }
            buffer += '\n';
        } else {
            ++summary.faulted;
            for (int i = 0; i < Query::kResultCount; ++i) buffer += ',';
            buffer += CsvField(result.message);
            buffer += '\n';
        }
        if (buffer.size() > (1u << 16)) flush();
    };

    ReadCsv(text, onRecord, onProblem);
    if (!haveHeader) throw UsageError(std::string(source) + ": no header row");
    flush();
    return summary;
}

}  // namespace Cli
