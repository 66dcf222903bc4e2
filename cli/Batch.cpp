/*
 * Reads a CSV whose header maps columns onto the seven entry boxes, then runs one request per data
 * row and writes the echoed input cells followed by the result cells. BatchRun drives everything,
 * and ReadHeader must run first because it fixes columns_ and entryOf_ and writes the output
 * header. Rows then travel in Chunk blocks through Fill (reading), Compute (const, touching only
 * its chunk) and Emit (writing and summing). The sequential path runs these three steps in turn on
 * one chunk. The parallel path shares mutex-guarded queues and stop_ between a reader thread, the
 * workers and the writing caller.
 */
#include "Batch.h"
#include "CompareOutput.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Output.h"
#include "Request.h"
#include "Text.h"

namespace Cli {

// The position of each name is its entry box index, the value InputColumnOf returns;
// kChineseNames, kUnitKeys and kUnitNames are indexed the same way.
const std::vector<std::string> kInputColumns = {
    "pressure", "temperature", "enthalpy", "entropy", "dryness",
    "ambient_pressure", "ambient_temperature",
};

// Every quantity first under liquid_, then every quantity again under vapour_, so a quantity q
// gives liquid_q in the first half and vapour_q in the second.
std::vector<std::string> ResultColumns() {
    std::vector<std::string> names;
    for (std::string_view side : {"liquid_", "vapour_"})
        for (auto quantity : kQuantityNames) names.push_back(std::string(side) + std::string(quantity));
    return names;
}

namespace {

// ---- Header ----------------------------------------------------------------------------

// The window's labels of the seven entry boxes without their units, reading order.
constexpr std::array<std::string_view, 7> kChineseNames = {
    "压力", "温度", "比焓", "比熵", "干度", "环境压力", "环境温度",
};
// The unit each box reads, as UnitKey gives it; dryness takes none, "1" or the label's 温差.
constexpr std::array<std::string_view, 7> kUnitKeys = {"mpa", "c", "kjkg", "kjkgk", "", "mpa", "c"};
// Used only in the unit-mismatch message; index 4 is dryness, which UnitFits treats separately.
constexpr std::array<std::string_view, 7> kUnitNames = {
    "MPa", "°C", "kJ/kg", "kJ/(kg·K)", "no unit", "MPa", "°C",
};

// The counts below treat any opener as closing any closer, so the two sets are never paired by
// position and mixed pairs like （MPa) still split.
constexpr std::array<std::string_view, 6> kOpeners = {"(", "[", "（", "［", "【", "〔"};
constexpr std::array<std::string_view, 6> kClosers = {")", "]", "）", "］", "】", "〕"};
// Includes the ideographic space U+3000, which is three bytes in UTF-8.
constexpr std::array<std::string_view, 3> kSpaces = {" ", "\t", "\u3000"};

std::string_view Trim(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (auto space : kSpaces) {
            if (text.starts_with(space)) text.remove_prefix(space.size()), trimmed = true;
            if (text.ends_with(space)) text.remove_suffix(space.size()), trimmed = true;
        }
    }
    return text;
}

// Splits "name (unit)" into its name and the text inside a trailing pair of brackets
// (nested brackets allowed, ASCII and full-width mixed as in 环境压力（MPa)).
std::pair<std::string_view, std::optional<std::string_view>> SplitUnit(std::string_view cell) {
    // Returns the byte length of the matching token, or 0; full-width brackets are three bytes,
    // ASCII ones one.
    const auto endsWithAny = [](std::string_view text, const auto& set) -> std::size_t {
        for (auto token : set)
            if (text.ends_with(token)) return token.size();
        return 0;
    };
    const std::size_t closer = endsWithAny(cell, kClosers);
    if (closer == 0) return {cell, std::nullopt};
    // Scans backwards, counting closers minus openers, and stops at the opener that brings the
    // count back to zero. For "p (MPa)": ")" gives depth 1 and end 6, "MPa" is stepped over byte
    // by byte, and "(" brings end to 2 and depth to 0, giving name "p" and unit substr(3, 3) =
    // "MPa".
    int depth = 0;
    for (std::size_t end = cell.size(); end > 0;) {
        const std::string_view head = cell.substr(0, end);
        if (const std::size_t c = endsWithAny(head, kClosers)) {
            ++depth;
            end -= c;
        } else if (const std::size_t o = endsWithAny(head, kOpeners)) {
            end -= o;
            if (--depth == 0)
                return {Trim(cell.substr(0, end)), cell.substr(end + o, cell.size() - closer - end - o)};
        } else {
            --end;
        }
    }
    // More closers than openers: the whole cell is the name and there is no unit.
    return {cell, std::nullopt};
}

// ASCII letters are lower-cased, spaces and hyphens become underscores, and runs of underscores
// collapse: "Ambient - Pressure" gives "ambient_pressure". Non-ASCII bytes pass unchanged, so the
// Chinese labels compare byte for byte.
std::string NameKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' || c == '-') c = '_';
        if (c == '_' && !key.empty() && key.back() == '_') continue;
        key += c;
    }
    return key;
}

// A unit reduced to lower-case letters, digits and %: "kJ/(kg·K)" and "kJ/kg K" give "kjkgk",
// "°C", "℃", "度" and "deg C" give "c".
std::string UnitKey(std::string_view unit) {
    std::string key;
    for (std::size_t i = 0; i < unit.size();) {
        // "℃" and "度" are three bytes in UTF-8, hence i += 3; "°" and "·" below are two bytes and
        // are dropped.
        if (unit.substr(i).starts_with("℃") || unit.substr(i).starts_with("度")) {
            key += 'c';
            i += 3;
            continue;
        }
        if (unit.substr(i).starts_with("°") || unit.substr(i).starts_with("·")) {
            i += 2;
            continue;
        }
        char c = unit[i++];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%') key += c;
        else if (static_cast<unsigned char>(c) >= 0x80) key += c;  // other characters stay
    }
    // "deg C" first reduces to "degc" (the space is dropped), and stripping the prefix leaves "c".
    if (key.starts_with("deg")) key.erase(0, 3);
    return key;
}

// Column 4 is dryness, which accepts no unit, "1" or the label's 温差; every other box needs its
// exact key, so "bar" on pressure fails.
bool UnitFits(int column, std::string_view key) {
    if (column == 4) return key.empty() || key == "1" || key == "温差";
    return key == kUnitKeys[column];
}

// Levenshtein distance kept in one row: diagonal holds the previous row's value at j-1 before it
// is overwritten. "presure" against "pressure" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// A column a user most likely meant as one of the quantities: a symbol, a quantity's word in
// English or Chinese, a misspelt column name, or a unit of pressure, temperature or energy.
bool LooksLikeQuantity(const std::string& key, std::optional<std::string_view> unit) {
    static constexpr std::string_view kSymbols[] = {"p", "t", "h", "s", "x", "p0", "t0", "p_0", "t_0"};
    static constexpr std::string_view kWords[] = {
        "press", "temp", "enthalp", "entrop", "dryness", "quality", "ambient",
        "压", "温", "焓", "熵", "干度", "环境",
    };
    static constexpr std::string_view kUnits[] = {
        "mpa", "kpa", "pa", "bar", "psi", "atm", "c", "k", "f", "kjkg", "jkg", "kjkgk", "jkgk", "btulb", "温差",
    };
    // A key that passes any of these tests makes InputColumnOf throw, so a near-miss column is
    // rejected rather than silently echoed.
    if (std::find(std::begin(kSymbols), std::end(kSymbols), key) != std::end(kSymbols)) return true;
    // Substring test: "temp_out" contains "temp", and a name containing 压 matches too.
    for (auto word : kWords)
        if (key.find(word) != std::string::npos) return true;
    // A distance of at most two catches misspellings such as "pressur" or "temprature" (both
    // distance 1).
    for (const auto& name : kInputColumns)
        if (EditDistance(key, name) <= 2) return true;
    if (unit) {
        const std::string unitKey = UnitKey(*unit);
        if (std::find(std::begin(kUnits), std::end(kUnits), unitKey) != std::end(kUnits)) return true;
    }
    return false;
}

// ---- Rows ------------------------------------------------------------------------------

// A block of rows travelling from the reader through a worker to the writer.
struct Chunk {
    // When problem is set, issue holds the reader's complaint and record is not used for this row.
    struct Slot {
        bool problem = false;
        CsvRecord record;
        CsvProblem issue;
    };
    std::vector<Slot> slots;
    // Slots past used stay allocated for reuse by later blocks.
    std::size_t used = 0;
    long long bytesRead = 0;  // reader position after the block
    // Built by Compute and written by Emit, so workers never touch the sinks.
    std::string out, diagnostics;
    long long faulted = 0, malformed = 0;
    // Set by a worker in the parallel run; the writer waits for it on the front block.
    bool computed = false;
};

// A block ends at 1024 rows or once 1 MiB has been read since it began. The byte test runs before
// each row, so the last row can carry a block past 1 MiB.
constexpr std::size_t kChunkRows = 1024;
constexpr long long kChunkBytes = 1 << 20;
constexpr std::size_t kKeptFieldCapacity = 4096;

class BatchRun {
public:
    // stop_ is declared before reader_, so it is already constructed when reader_ receives it.
    BatchRun(ByteSource& input, ByteSink& out, ByteSink& diagnostics, const BatchOptions& options)
        : input_(input), out_(out), diagnostics_(diagnostics), options_(options), reader_(input, stop_) {}

    BatchSummary Run();

private:
    void ReadHeader();
    bool Fill(Chunk& chunk);  // false once the input has ended
    void Compute(Chunk& chunk) const;
    void ComputeRecord(const CsvRecord& record, Chunk& chunk, Query::EntryTexts& entries) const;
    void ErrorRow(const CsvProblem& problem, Chunk& chunk) const;
    void Emit(Chunk& chunk);
    void RunParallel(int jobs);
    void RunSequential();

    ByteSource& input_;
    ByteSink& out_;
    ByteSink& diagnostics_;
    const BatchOptions& options_;
    std::atomic<bool> stop_{false};
    CsvReader reader_;
    // Set by Fill on an IoError and rethrown by Run only after every block read before it has been
    // written.
    std::exception_ptr readError_;

    // The header's field count; ComputeRecord turns a data row of any other width into an error
    // row.
    std::size_t columns_ = 0;
    std::vector<int> entryOf_;  // entry box of each input column, or -1 for an echoed extra
    BatchSummary summary_;
};

// Every UsageError here is thrown before out_ receives anything, so a bad header leaves no partial
// output.
void BatchRun::ReadHeader() {
    CsvRecord header;
    CsvProblem problem;
    const auto item = reader_.Next(header, problem);
    const std::string& source = options_.source;
    if (item == CsvReader::Item::End) throw UsageError(source + ": no header row");
    if (item == CsvReader::Item::Problem)
        throw UsageError(source + ":" + std::to_string(problem.line) + ": the header row cannot be read: " +
                         problem.what);
    const std::string at = source + ":" + std::to_string(header.line) + ": ";
    columns_ = header.fields.size();
    entryOf_.assign(columns_, -1);
    std::vector<std::string_view> echoed;
    bool any = false;
    for (std::size_t c = 0; c < columns_; ++c) {
        const std::string& cell = header.fields[c];
        int entry = -1;
        try {
            entry = InputColumnOf(cell);
        } catch (const UsageError& e) {
            throw UsageError(at + e.what());
        }
        if (entry < 0) {
            echoed.push_back(cell);
            continue;
        }
        // Only earlier columns have an entry yet, so "pressure" followed by 压力(MPa) (both box 0)
        // fails at the second one.
        if (std::find(entryOf_.begin(), entryOf_.end(), entry) != entryOf_.end())
            throw UsageError(at + "column " + Excerpt(cell) + " gives " + kInputColumns[entry] +
                             " a second time");
        entryOf_[c] = entry;
        any = true;
    }
    if (!any)
        throw UsageError(at + "the header row names none of the input columns (pressure, temperature, "
                              "enthalpy, entropy, dryness, ambient_pressure, ambient_temperature)");
    // ComputeRecord still compares record.fieldCount with columns_ to reject rows of the wrong
    // width.
    reader_.SetFieldCap(columns_ + 1);

    // Output header: each input cell through AppendSafeCsvField, then the result names, error and
    // notices.
    std::string row;
    for (std::size_t c = 0; c < columns_; ++c) {
        AppendSafeCsvField(row, header.fields[c]);
        row += ',';
    }
    std::vector<std::string> names = ResultColumns();
    names.push_back("error");
    names.push_back("notices");
    // With compare, the first result names stay unprefixed (IFC-67) and CompareColumns follow.
    // Otherwise an IF97 run prefixes every name, error and notices included.
    if (options_.compare) {
        for (const auto& name : CompareColumns(ResultColumns())) names.push_back(name);
    } else if (options_.formulation == Query::Formulation::If97) {
        for (auto& name : names) name = "if97_" + name;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        row += names[k];
        // A comma follows every echoed cell and every name but the last, which ends the line.
        row += k + 1 < names.size() ? ',' : '\n';
    }
    if (!echoed.empty()) {
        // One line however wide the header: at most a few names are quoted.
        constexpr std::size_t kNamed = 5;
        std::string line = at + (echoed.size() == 1 ? "column " : "columns ");
        for (std::size_t k = 0; k < std::min(echoed.size(), kNamed); ++k)
            line += (k > 0 ? ", " : "") + Excerpt(echoed[k]);
        // With eight echoed columns, five names are quoted, followed by "and 3 more".
        if (echoed.size() > kNamed) line += " and " + std::to_string(echoed.size() - kNamed) + " more";
        line += echoed.size() == 1 ? " is not an input column; it is echoed unchanged\n"
                                   : " are not input columns; they are echoed unchanged\n";
        diagnostics_.Write(line);
    }
    out_.Write(row);
}

// May return false with rows in the block, at the end of input or after a read error, so callers
// still compute and emit that block.
bool BatchRun::Fill(Chunk& chunk) {
    chunk.used = 0;
    const long long start = reader_.Consumed();
    try {
        while (chunk.used < kChunkRows && reader_.Consumed() - start < kChunkBytes) {
            // What is read already goes on before the reader waits for more input, so that
            // rows typed or piped slowly come out as they arrive.
            if (chunk.used > 0 && reader_.NeedsInput()) break;
            // Slots grow only when a block holds more rows than any before; otherwise a slot's
            // record and its storage are reused.
            if (chunk.used == chunk.slots.size()) chunk.slots.emplace_back();
            auto& slot = chunk.slots[chunk.used];
            const auto item = reader_.Next(slot.record, slot.issue);
            if (item == CsvReader::Item::End) {
                chunk.bytesRead = reader_.Consumed();
                return false;
            }
            slot.problem = item == CsvReader::Item::Problem;
            ++chunk.used;
        }
    } catch (const IoError&) {
        readError_ = std::current_exception();
        chunk.bytesRead = reader_.Consumed();
        return false;
    }
    chunk.bytesRead = reader_.Consumed();
    return true;
}

// Counts the row as malformed, not faulted. reason starts as the stray-quote text, so that case
// only breaks.
void BatchRun::ErrorRow(const CsvProblem& problem, Chunk& chunk) const {
    ++chunk.malformed;
    chunk.diagnostics += options_.source + ":" + std::to_string(problem.line) + ": " + problem.what +
                         "; the row is written with an error\n";
    const char* reason = "引号位置不对";
    switch (problem.kind) {
        case CsvProblem::Kind::StrayQuote: break;
        case CsvProblem::Kind::UnclosedQuote: reason = "引号没有闭合"; break;
        case CsvProblem::Kind::TooLong: reason = "一行超过 1 MiB"; break;
        case CsvProblem::Kind::TooManyFields: reason = "字段比表头多"; break;
        case CsvProblem::Kind::TooFewFields: reason = "字段比表头少"; break;
    }
    // One empty cell per echoed column and per result comes first. The comma after the message
    // ends the error cell, and notices stays empty.
    chunk.out.append(columns_ + Query::kResultCount, ',');
    chunk.out += "第 " + std::to_string(problem.line) + " 行的 CSV 格式有误（" + reason + "），未能读取。,";
    // With the comparison the row has IF97's columns and the differences too, all empty.
    if (options_.compare) chunk.out.append(kCompareColumnCount, ',');
    chunk.out += '\n';
}

void BatchRun::ComputeRecord(const CsvRecord& record, Chunk& chunk, Query::EntryTexts& entries) const {
    // A row of the wrong width goes through ErrorRow too, with a problem built here instead of by
    // the reader.
    if (record.fieldCount != columns_) {
        const bool more = record.fieldCount > columns_;
        ErrorRow({more ? CsvProblem::Kind::TooManyFields : CsvProblem::Kind::TooFewFields, record.line,
                  "a row with " + std::to_string(record.fieldCount) + (record.fieldCount == 1 ? " field" : " fields") +
                      ", but the header has " + std::to_string(columns_)},
                 chunk);
        return;
    }
    // entries is shared by every row of the block, so each row clears it; boxes without a column
    // stay empty.
    for (auto& entry : entries) entry.clear();
    for (std::size_t c = 0; c < columns_; ++c)
        if (entryOf_[c] >= 0) entries[entryOf_[c]] = record.fields[c];
    std::string& out = chunk.out;
    for (std::size_t c = 0; c < columns_; ++c) {
        out += SafeCsvField(record.fields[c]);
        out += ',';
    }
    if (options_.compare) {
        const Query::Comparison comparison = Query::Compare(entries);
        // In a comparison, a row counts as faulted when either formulation fails.
        if (!comparison.ifc67.ok || !comparison.if97.ok) ++chunk.faulted;
        out += ResultCells(comparison.ifc67, options_.precise);
        out += ',';
        out += CompareCells(comparison, options_.precise);
    } else {
        const auto result = Query::Calculate(entries, options_.formulation);
        if (!result.ok) ++chunk.faulted;
        out += ResultCells(result, options_.precise);
    }
    out += '\n';
}

// Resets the block's output and counts because chunks are reused. It reads only options_, columns_
// and entryOf_ besides the chunk, so workers can run it on different chunks at once.
void BatchRun::Compute(Chunk& chunk) const {
    chunk.out.clear();
    chunk.diagnostics.clear();
    chunk.faulted = chunk.malformed = 0;
    Query::EntryTexts entries;
    for (std::size_t k = 0; k < chunk.used; ++k) {
        auto& slot = chunk.slots[k];
        if (slot.problem) {
            ErrorRow(slot.issue, chunk);
        } else {
            ComputeRecord(slot.record, chunk, entries);
        }
        // A reused slot keeps its fields' storage; a long field's is given back, or slots
        // filled by long fields one block after another would add up to a gigabyte.
        for (auto& field : slot.record.fields)
            if (field.capacity() > kKeptFieldCapacity) std::string().swap(field);
    }
}

// A block with no rows, as the last one can be, writes nothing but still adds to the summary and
// reports progress. An IoError from out_ propagates.
void BatchRun::Emit(Chunk& chunk) {
    if (chunk.used > 0) {
        out_.Write(chunk.out);
        // A diagnostic that cannot be written does not stop the rows; the exit status still tells.
        if (!chunk.diagnostics.empty()) {
            try {
                diagnostics_.Write(chunk.diagnostics);
            } catch (const IoError&) {
            }
        }
    }
    summary_.rows += static_cast<long long>(chunk.used);
    summary_.faulted += chunk.faulted;
    summary_.malformed += chunk.malformed;
    if (options_.progress) options_.progress({summary_.rows, chunk.bytesRead, input_.Size()});
}

// The final Fill returns false, yet its rows are still computed and emitted before the loop stops.
void BatchRun::RunSequential() {
    Chunk chunk;
    for (bool more = true; more;) {
        more = Fill(chunk);
        Compute(chunk);
        Emit(chunk);
    }
}

// One reader thread fills blocks, `jobs` workers compute them, and the calling thread writes
// them in input order. At most a few blocks per worker are in flight, so that memory stays
// bounded however far the reader could run ahead.
void BatchRun::RunParallel(int jobs) {
    std::mutex mutex;
    std::condition_variable changed;
    // work holds blocks waiting for a worker, order holds every queued block in input order for
    // the writer, and idle holds free blocks.
    std::deque<Chunk*> work, order, idle;
    bool readDone = false;
    std::vector<std::unique_ptr<Chunk>> chunks;
    // jobs = 4 gives ten blocks; the reader waits whenever all of them are in use.
    for (int k = 0; k < 2 * jobs + 2; ++k) {
        chunks.push_back(std::make_unique<Chunk>());
        idle.push_back(chunks.back().get());
    }

    std::thread reader([&] {
        for (bool more = true; more;) {
            Chunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !idle.empty() || stop_; });
                if (stop_) break;
                chunk = idle.front();
                idle.pop_front();
            }
            more = Fill(*chunk);
            std::lock_guard lock(mutex);
            // Cleared because the block may be a reused one that was computed earlier.
            chunk->computed = false;
            // An empty block that is not the last goes straight back to idle. The last block is
            // queued even when empty so the writer emits it and reports final progress.
            if (chunk->used > 0 || !more) {
                work.push_back(chunk);
                order.push_back(chunk);
            } else {
                idle.push_back(chunk);
            }
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        // Lets workers return once work is drained, and lets the writer finish once order is
        // empty.
        readDone = true;
        changed.notify_all();
    });
    std::vector<std::thread> workers;
    for (int k = 0; k < jobs; ++k) {
        workers.emplace_back([&] {
            while (true) {
                Chunk* chunk = nullptr;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return !work.empty() || readDone || stop_; });
                    // A worker leaves when reading has ended with nothing left to do, or when
                    // stop_ is set after a write failure.
                    if (work.empty() || stop_) return;
                    chunk = work.front();
                    work.pop_front();
                }
                Compute(*chunk);
                std::lock_guard lock(mutex);
                chunk->computed = true;
                changed.notify_all();
            }
        });
    }

    std::exception_ptr writeError;
    while (true) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(mutex);
            // Only the front block is checked, so a later block finished early waits, and output
            // keeps input order.
            changed.wait(lock, [&] { return (!order.empty() && order.front()->computed) || (readDone && order.empty()); });
            if (order.empty()) break;
            chunk = order.front();
            order.pop_front();
        }
        try {
            Emit(*chunk);
        } catch (...) {
            writeError = std::current_exception();
            std::lock_guard lock(mutex);
            stop_ = true;
            changed.notify_all();
            break;
        }
        std::lock_guard lock(mutex);
        idle.push_back(chunk);
        changed.notify_all();
    }
    // Both joins come before any rethrow, so no thread still uses the chunks or this object when
    // the function leaves.
    reader.join();
    for (auto& worker : workers) worker.join();
    if (writeError) std::rethrow_exception(writeError);
}

BatchSummary BatchRun::Run() {
    ReadHeader();
    // jobs of 1 or less runs everything on the calling thread.
    if (options_.jobs > 1) {
        RunParallel(options_.jobs);
    } else {
        RunSequential();
    }
    // A read error surfaces only here, after all rows read before it were written; a write error
    // has already propagated.
    if (readError_) std::rethrow_exception(readError_);
    return summary_;
}

}  // namespace

int InputColumnOf(std::string_view cell) {
    // Strips a UTF-8 byte order mark, which appears on the first header cell of files saved with
    // one.
    if (cell.starts_with("\xEF\xBB\xBF")) cell.remove_prefix(3);
    const auto [name, unit] = SplitUnit(Trim(cell));
    const std::string key = NameKey(name);
    for (int c = 0; c < Query::kEntryCount; ++c) {
        // English names are compared after NameKey, Chinese labels byte for byte. "Pressure (bar)"
        // matches box 0, but its unit key "bar" is not "mpa", so it throws.
        if (key != kInputColumns[c] && key != kChineseNames[c]) continue;
        if (unit && !UnitFits(c, UnitKey(*unit)))
            throw UsageError("column " + Excerpt(cell) + " gives the " + kInputColumns[c] + " in " +
                             Excerpt(*unit) + ", but it is read in " + std::string(kUnitNames[c]) +
                             "; convert the column or drop the unit");
        return c;
    }
    // Only a cell matching no box reaches this test; a cell that does not look like a quantity
    // gets -1 and is echoed.
    if (LooksLikeQuantity(key, unit))
        throw UsageError("column " + Excerpt(cell) +
                         " looks like a quantity but names none of the input columns pressure, temperature, "
                         "enthalpy, entropy, dryness, ambient_pressure, ambient_temperature (or the window's "
                         "labels 压力(MPa), 温度（度）, 比焓(kJ/kg), 比熵(kJ/kg K), 干度（温差）, 环境压力（MPa), "
                         "环境温度（度）); rename it, or the rows would be computed without it");
    return -1;
}

BatchSummary RunBatch(ByteSource& input, ByteSink& out, ByteSink& diagnostics, const BatchOptions& options) {
    BatchRun run(input, out, diagnostics, options);
    return run.Run();
}

// Wraps the text and strings in StringSource and StringSink and runs the same code path.
BatchSummary RunBatch(std::string_view text, std::string& out, std::string& diagnostics,
                      const BatchOptions& options) {
    StringSource input(text);
    StringSink outSink(out), diagnosticsSink(diagnostics);
    return RunBatch(input, outSink, diagnosticsSink, options);
}

}  // namespace Cli
