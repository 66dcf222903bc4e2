// Streaming CSV (RFC 4180) for the batch: byte sources and sinks that report the system's
// reason for a failure, a record reader with bounded memory, and the field writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

// A read or write that failed; what() names the file and the system's reason.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Longest record (one row, its line breaks included) read, in bytes; a longer one is a
// problem row and reading goes on after it.
inline constexpr std::size_t kRecordLimit = std::size_t{1} << 20;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `to`; 0 at the end of the input or once `stop` is set.
    // Throws IoError.
    virtual std::size_t Read(char* to, std::size_t size, const std::atomic<bool>& stop) = 0;
    // Bytes in the whole input when known (a regular file), else -1.
    virtual long long Size() const { return -1; }
};

// A file descriptor; `name` is how messages call it ("'in.csv'", "standard input").
class FdSource : public ByteSource {
public:
    FdSource(int fd, std::string name);
    std::size_t Read(char* to, std::size_t size, const std::atomic<bool>& stop) override;
    long long Size() const override { return size_; }

private:
    int fd_;
    std::string name_;
    long long size_ = -1;
};

class StringSource : public ByteSource {
public:
    explicit StringSource(std::string_view text) : text_(text) {}
    std::size_t Read(char* to, std::size_t size, const std::atomic<bool>& stop) override;
    long long Size() const override { return static_cast<long long>(text_.size()); }

private:
    std::string_view text_;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of `bytes`; throws IoError.
    virtual void Write(std::string_view bytes) = 0;
};

class FdSink : public ByteSink {
public:
    FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    void Write(std::string_view bytes) override;

private:
    int fd_;
    std::string name_;
};

// Appends to a string the caller owns.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view bytes) override { text_ += bytes; }

private:
    std::string& text_;
};

// One record: its fields and the line (from 1) it starts on. Fields beyond the reader's
// field cap are counted in `fieldCount` but not kept.
struct CsvRecord {
    std::vector<std::string> fields;
    std::size_t fieldCount = 0;
    long long line = 0;
};

// A record that cannot be read, reported at the line it starts on.
struct CsvProblem {
    enum class Kind { StrayQuote, UnclosedQuote, TooLong, TooManyFields, TooFewFields };
    Kind kind = Kind::StrayQuote;
    long long line = 0;
    std::string what;  // in English, for the diagnostics
};

// Reads records one at a time, holding at most one record (kRecordLimit) and one read block.
// A UTF-8 byte order mark at the start is skipped; blank lines are skipped but counted. A record that cannot be read is handed back as a
// problem at its first line; when it ran over several lines, reading goes on from its second
// line, so that no line is lost: every line ends up in exactly one record or problem.
class CsvReader {
public:
    enum class Item { Record, Problem, End };

    CsvReader(ByteSource& source, const std::atomic<bool>& stop, std::size_t limit = kRecordLimit);
    Item Next(CsvRecord& record, CsvProblem& problem);
    // Fields kept per record from now on (the rest are only counted).
    void SetFieldCap(std::size_t cap) { fieldCap_ = cap; }
    // True when no whole line is buffered, so that the next record may wait for input.
    bool NeedsInput() const;
    // Bytes taken from the source so far.
    long long Consumed() const { return consumed_ - static_cast<long long>(end_ - pos_); }

private:
    bool Fill();  // reads more after end_; false at the end of the input
    void SkipRestOfLine(std::size_t from);
    void Restart(std::size_t secondLine, long long line);

    ByteSource& source_;
    const std::atomic<bool>& stop_;
    std::size_t limit_;
    std::size_t fieldCap_ = static_cast<std::size_t>(-1);
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool started_ = false;  // the byte order mark is looked for once
    long long line_ = 1;
    long long consumed_ = 0;
};

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field);
void AppendCsvField(std::string& out, std::string_view field);

// An echoed input cell, safe to open in a spreadsheet: a cell starting with = + - @, a tab
// or a carriage return that is not a plain number gets a leading apostrophe (the OWASP
// advice against CSV injection), then RFC 4180 quoting.
std::string SafeCsvField(std::string_view field);
void AppendSafeCsvField(std::string& out, std::string_view field);

}  // namespace Cli
