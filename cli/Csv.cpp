/*
 * Reads and writes CSV in a streaming way for the batch. FdSource polls a descriptor in 100 ms
 * slices so a stop flag is seen; StringSource serves a view; the sinks write all bytes or throw
 * IoError. CsvReader keeps one growing buffer of unread bytes between pos_ and end_. Fill compacts
 * that buffer to the front and appends a read block, and every parse offset is kept relative to
 * pos_ so it survives the move. Next parses one record at a time into a reused CsvRecord, and the
 * writers quote per RFC 4180 with an optional leading apostrophe.
 */
#include "Csv.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace Cli {

namespace {

// 64 KiB: the free space Fill makes sure of before each read.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

std::string Reason(int error) { return std::generic_category().message(error); }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Optional sign, digits with at most one point, optional exponent: a cell a spreadsheet
// reads as a number, never as a formula.
bool IsPlainNumber(std::string_view text) {
    // Examples: "-1.5e3" and "+.5" pass; "-", ".", "1e" and "1e+" fail for lack of digits or
    // exponent digits; "-A1" fails because i stops at A, short of the end.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

}  // namespace

FdSource::FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    struct stat info {};
    // The size is known only for a regular file; pipes and terminals keep -1.
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
}

std::size_t FdSource::Read(char* to, std::size_t size, const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        // Waits in slices, so that a batch whose output failed ends even while its input is idle.
        pollfd ready{fd_, POLLIN, 0};
        // Waits 100 ms per poll; a timeout (0) or an interrupted poll just loops to check stop
        // again.
        const int polled = ::poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) throw IoError("cannot read " + name_ + ": " + Reason(errno));
        if (polled <= 0) continue;
        const ssize_t n = ::read(fd_, to, size);
        // A read of 0 means the end of the input and is returned as such; EINTR and EAGAIN go back
        // to polling.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR && errno != EAGAIN) throw IoError("cannot read " + name_ + ": " + Reason(errno));
    }
    // Reached once stop is set, which callers treat like the end of input.
    return 0;
}

std::size_t StringSource::Read(char* to, std::size_t size, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed)) return 0;
    // Hands out the view in pieces and drops each piece from its front; an empty view returns 0,
    // the end.
    const std::size_t n = std::min(size, text_.size());
    std::memcpy(to, text_.data(), n);
    text_.remove_prefix(n);
    return n;
}

void FdSink::Write(std::string_view bytes) {
    // write may take fewer bytes than asked, so the loop goes on with what remains.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError("cannot write " + name_ + ": " + Reason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

CsvReader::CsvReader(ByteSource& source, const std::atomic<bool>& stop, std::size_t limit)
    : source_(source), stop_(stop), limit_(limit) {}

bool CsvReader::Fill() {
    // eof_ is sticky: once the source has returned 0, it is not read again.
    if (eof_) return false;
    if (pos_ > 0) {
        // Unread bytes move to the front; offsets taken relative to pos_ stay valid because pos_
        // becomes 0 along with them.
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // Makes room for a whole read block, so the buffer grows only as far as the longest record
    // held plus one block.
    if (buffer_.size() - end_ < kReadBlock) buffer_.resize(end_ + kReadBlock);
    const std::size_t n = source_.Read(buffer_.data() + end_, buffer_.size() - end_, stop_);
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ += n;
    // consumed_ counts what came from the source; Consumed() subtracts the bytes still unread.
    consumed_ += static_cast<long long>(n);
    return true;
}

bool CsvReader::NeedsInput() const {
    // Also true for an empty buffer.
    return std::none_of(buffer_.data() + pos_, buffer_.data() + end_, IsLineEnd);
}

void CsvReader::SkipRestOfLine(std::size_t from) {
    std::size_t k = from;
    while (true) {
        if (pos_ + k >= end_) {
            pos_ = end_;  // nothing of this line is needed: let the buffer start afresh
            k = 0;
            if (!Fill()) return;
            continue;
        }
        const char c = buffer_[pos_ + k];
        if (IsLineEnd(c)) {
            pos_ += k + 1;
            // A CR followed by LF counts as one line end, even when the LF arrives only with the
            // next Fill.
            if (c == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
            return;
        }
        ++k;
    }
}

void CsvReader::Restart(std::size_t secondLine, long long line) {
    // Goes back to the second line of a multi-line quoted record; those bytes are still buffered
    // because pos_ has not moved since the record began.
    pos_ += secondLine;
    line_ = line;
}

CsvReader::Item CsvReader::Next(CsvRecord& record, CsvProblem& problem) {
    // The byte order mark is looked for only before the first record; reading until three bytes
    // are buffered lets a mark split over reads be found.
    if (!started_) {
        started_ = true;
        while (end_ - pos_ < 3 && Fill()) {
        }
        if (end_ - pos_ >= 3 && std::memcmp(buffer_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
    }
    // Blank lines.
    while (true) {
        // Each CR, LF or CRLF here is one blank line counted in line_, so the line numbers of
        // records stay right.
        if (pos_ == end_ && !Fill()) return Item::End;
        const char c = buffer_[pos_];
        if (!IsLineEnd(c)) break;
        ++pos_;
        if (c == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
        ++line_;
    }

    const long long startLine = line_;
    std::size_t i = 0;           // offset from the record's first byte (pos_)
    std::size_t secondLine = 0;  // offset of its second line, once a quoted line break is seen
    long long breaks = 0;        // line breaks inside quoted fields
    bool tooLong = false;
    // Whether byte i of the record is available; false at the end of the input or the limit.
    auto have = [&](std::size_t k) {
        // The limit counts from the record's first byte, so quoted line breaks are included;
        // reaching it sets tooLong and ends the record.
        if (k >= limit_) {
            tooLong = true;
            return false;
        }
        while (pos_ + k >= end_)
            if (!Fill()) return false;
        return true;
    };
    auto fail = [&](CsvProblem::Kind kind, std::string what) {
        problem.kind = kind;
        problem.line = startLine;
        // A single-line problem drops the rest of its line. An unclosed quote is the exception: it
        // can only end at the end of input, so it takes everything buffered.
        if (breaks == 0) {
            if (kind == CsvProblem::Kind::UnclosedQuote) {
                pos_ = end_;
            } else {
                SkipRestOfLine(i);
            }
            line_ = startLine + 1;
            problem.what = std::move(what);
        } else {
            Restart(secondLine, startLine + 1);
            problem.what = "a quoted field opening on this line runs on over " + std::to_string(breaks + 1) +
                           " lines and does not end properly (" + what +
                           "); the lines after this one are read as rows of their own";
        }
        return Item::Problem;
    };
    auto tooLongProblem = [&] {
        return fail(CsvProblem::Kind::TooLong,
                    "a row longer than " + (limit_ % kRecordLimit == 0 ? std::to_string(limit_ / kRecordLimit) + " MiB"
                                                                      : std::to_string(limit_) + " bytes"));
    };

    std::size_t kept = 0;
    record.fieldCount = 0;
    record.line = startLine;
    while (true) {
        std::string* field = nullptr;
        // Fields past fieldCap_ are parsed and counted but not stored; stored strings are reused
        // from earlier records.
        if (kept < fieldCap_) {
            if (kept == record.fields.size()) record.fields.emplace_back();
            field = &record.fields[kept];
            field->clear();
        }
        char c = 0;
        // Nothing is left at a field's start, for example after a trailing comma at the end of
        // input; c stays 0, meaning the end of input.
        if (!have(i)) {
            if (tooLong) return tooLongProblem();
        } else if (buffer_[pos_ + i] == '"') {
            ++i;
            std::size_t from = i;
            while (true) {
                if (!have(i)) {
                    if (tooLong) return tooLongProblem();
                    return fail(CsvProblem::Kind::UnclosedQuote, "a quote that is never closed");
                }
                c = buffer_[pos_ + i];
                // A doubled quote adds one quote and the field goes on, while a single one closes
                // it: "a""b" yields a"b.
                if (c == '"') {
                    if (field) field->append(buffer_.data() + pos_ + from, i - from);
                    if (have(i + 1) && buffer_[pos_ + i + 1] == '"') {
                        if (field) field->push_back('"');
                        i += 2;
                        from = i;
                        continue;
                    }
                    // Failing to see the byte after the closing quote may come from the limit
                    // rather than the end of input.
                    if (tooLong) return tooLongProblem();
                    ++i;
                    break;
                }
                if (IsLineEnd(c)) {
                    // A quoted CRLF counts as one break, and its bytes stay in the field.
                    if (c == '\r' && have(i + 1) && buffer_[pos_ + i + 1] == '\n') ++i;
                    ++breaks;
                    // secondLine is set only at the first break, to the offset just past it.
                    if (secondLine == 0) secondLine = i + 1;
                }
                ++i;
            }
            c = 0;
            if (have(i)) {
                c = buffer_[pos_ + i];
                // After a closing quote only a comma, a line end or the end of input may follow.
                if (c != ',' && !IsLineEnd(c))
                    return fail(CsvProblem::Kind::StrayQuote,
                                "text after the closing quote of a field");
            } else if (tooLong) {
                return tooLongProblem();
            }
        } else {
            const std::size_t from = i;
            while (have(i)) {
                c = buffer_[pos_ + i];
                if (c == ',' || IsLineEnd(c)) break;
                if (c == '"')
                    return fail(CsvProblem::Kind::StrayQuote,
                                "a quote inside a field that does not start with one (quote the whole "
                                "field and double the inner quotes)");
                // c is reset so that reaching the end of input leaves 0, not the last byte read.
                c = 0;
                ++i;
            }
            if (tooLong) return tooLongProblem();
            if (field) field->assign(buffer_.data() + pos_ + from, i - from);
        }
        if (field) ++kept;
        ++record.fieldCount;
        if (c == ',') {
            ++i;
            continue;
        }
        // The end of the record: a line break or the end of the input.
        if (c == '\r' && have(i + 1) && buffer_[pos_ + i + 1] == '\n') ++i;
        if (c != 0) ++i;
        pos_ += i;
        // line_ moves past the quoted breaks so the next record starts on the right line.
        line_ = startLine + breaks + 1;
        // Drops stored fields left over from a longer earlier record.
        record.fields.resize(kept);
        return Item::Record;
    }
}

namespace {

// RFC 4180 quoting, with the apostrophe that defuses a formula inside the quotes.
void AppendField(std::string& out, std::string_view field, bool apostrophe) {
    // Only a comma, a quote, CR or LF forces quotes; a tab or a leading space stays plain.
    const bool plain = std::none_of(field.begin(), field.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain) {
        if (apostrophe) out += '\'';
        out += field;
        return;
    }
    out += '"';
    // The apostrophe goes inside the quotes, as the first character of the field's value.
    if (apostrophe) out += '\'';
    // Copies the text up to each quote and doubles that quote, so a"b becomes "a""b".
    for (std::size_t start = 0; start <= field.size();) {
        const std::size_t quote = std::min(field.find('"', start), field.size());
        out += field.substr(start, quote - start);
        if (quote == field.size()) break;
        out += "\"\"";
        start = quote + 1;
    }
    out += '"';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) { AppendField(out, field, false); }

void AppendSafeCsvField(std::string& out, std::string_view field) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    // Examples: "-5" and "+1e3" stay as they are, "-A1" becomes '-A1 and "=SUM(A1)" becomes
    // '=SUM(A1); an empty field is never prefixed.
    const bool formula =
        !field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos && !IsPlainNumber(field);
    AppendField(out, field, formula);
}

std::string CsvField(std::string_view field) {
    std::string out;
    AppendCsvField(out, field);
    return out;
}

std::string SafeCsvField(std::string_view field) {
    std::string out;
    AppendSafeCsvField(out, field);
    return out;
}

}  // namespace Cli
