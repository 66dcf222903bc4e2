// The streaming CSV reader, the field writers and the terminal-safe excerpts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Csv.h"
#include "Text.h"

namespace {

using Kind = Cli::CsvProblem::Kind;

// Hands the text over a few bytes at a time, so that every record crosses read boundaries.
class TrickleSource : public Cli::ByteSource {
public:
    // Read hands over at most step bytes, fewer when the caller's buffer or the remaining text is
    // smaller, and 0 once the text is used up. It ignores the stop flag.
    TrickleSource(std::string_view text, std::size_t step) : text_(text), step_(step) {}
    std::size_t Read(char* to, std::size_t size, const std::atomic<bool>&) override {
        const std::size_t n = std::min({size, step_, text_.size()});
        std::memcpy(to, text_.data(), n);
        text_.remove_prefix(n);
        return n;
    }

private:
    std::string_view text_;
    std::size_t step_;
};

struct Read {
    std::vector<Cli::CsvRecord> records;
    std::vector<Cli::CsvProblem> problems;
    std::vector<long long> order;  // lines of records and problems as they came
};

// Reads a whole source with the given record limit and field cap. The default cap of -1 converts
// to the largest size_t, so no field is dropped. Records and problems are kept apart, while order
// keeps the line of every item in the order the reader gave them.
Read ReadAll(Cli::ByteSource& source, std::size_t limit = Cli::kRecordLimit, std::size_t cap = -1) {
    std::atomic<bool> stop{false};
    Cli::CsvReader reader(source, stop, limit);
    reader.SetFieldCap(cap);
    Read read;
    Cli::CsvRecord record;
    Cli::CsvProblem problem;
    while (true) {
        const auto item = reader.Next(record, problem);
        if (item == Cli::CsvReader::Item::End) break;
        if (item == Cli::CsvReader::Item::Record) {
            read.records.push_back(record);
            read.order.push_back(record.line);
        } else {
            read.problems.push_back(problem);
            read.order.push_back(problem.line);
        }
    }
    return read;
}

struct ExpectedRecord {
    long long line;
    std::vector<std::string> fields;
};
struct ExpectedProblem {
    long long line;
    Kind kind;
};
// One reader case: the input text, and the records and problems it must give, each with the line
// it starts on.
struct CsvCase {
    const char* name;
    std::string text;
    std::vector<ExpectedRecord> records;
    std::vector<ExpectedProblem> problems;
};

TEST(CsvReader, RecordsAndProblemsWithTheirLinesWhateverTheReadSize) {
    const CsvCase cases[] = {
        {"plain", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, {}},
        {"CRLF, no final line break", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}, {}},
        {"blank lines keep the numbering", "a\n\n\r\n4\n", {{1, {"a"}}, {4, {"4"}}}, {}},
        {"lone CR ends lines too", "a,b\r1,2\r\r4,5", {{1, {"a", "b"}}, {2, {"1", "2"}}, {4, {"4", "5"}}}, {}},
        {"empty fields, spaces kept", "a,b,c\n, ,\n", {{1, {"a", "b", "c"}}, {2, {"", " ", ""}}}, {}},
        {"byte order mark", "\xEF\xBB\xBF" "a\n1\n", {{1, {"a"}}, {2, {"1"}}}, {}},
        {"quoted comma, doubled quote, line breaks",
         "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\n\"cr\r\nlf\",\"\"\nlast,row\n",
         {{1, {"a", "b"}}, {2, {"x,y", "say \"hi\""}}, {3, {"two\nlines", "z"}}, {5, {"cr\r\nlf", ""}},
          {7, {"last", "row"}}},
         {}},
        {"UTF-8 passes unchanged", "名,b\n压力,1\n", {{1, {"名", "b"}}, {2, {"压力", "1"}}}, {}},
        {"unterminated quote: reported at its line, later lines still read",
         "a,b\n1,\"open\n3,4\n5,6\n", {{1, {"a", "b"}}, {3, {"3", "4"}}, {4, {"5", "6"}}}, {{2, Kind::UnclosedQuote}}},
        {"unterminated quote on the last line", "a\n1\n\"x", {{1, {"a"}}, {2, {"1"}}}, {{3, Kind::UnclosedQuote}}},
        {"text after a closing quote", "a,b\n\"1\"x,2\n3,4\n", {{1, {"a", "b"}}, {3, {"3", "4"}}},
         {{2, Kind::StrayQuote}}},
        {"quote inside an unquoted field", "a\n1\"\n2\n", {{1, {"a"}}, {3, {"2"}}}, {{2, Kind::StrayQuote}}},
        {"a stray quote never swallows the lines it spans",
         "pressure,temperature\n1,\"300\n2,300\n3,300\n4,3\"00\n5,300\n",
         {{1, {"pressure", "temperature"}}, {3, {"2", "300"}}, {4, {"3", "300"}}, {6, {"5", "300"}}},
         {{2, Kind::StrayQuote}, {5, Kind::StrayQuote}}},
        {"two bad rows", "a\n\"1\"x\n2\n\"3\"y\n4\n", {{1, {"a"}}, {3, {"2"}}, {5, {"4"}}},
         {{2, Kind::StrayQuote}, {4, Kind::StrayQuote}}},
        {"nothing at all", "", {}, {}},
    };
    for (const auto& c : cases) {
        // Steps of 1 and 2 split the byte order mark, CRLF pairs and doubled quotes across reads,
        // while 65536 hands over each text at once. The results must not depend on the step.
        for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1} << 16}) {
            SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(step) + " bytes at a time");
            TrickleSource source(c.text, step);
            const auto read = ReadAll(source);
            ASSERT_EQ(read.records.size(), c.records.size());
            for (std::size_t i = 0; i < c.records.size(); ++i) {
                EXPECT_EQ(read.records[i].line, c.records[i].line) << i;
                EXPECT_EQ(read.records[i].fields, c.records[i].fields) << i;
            }
            ASSERT_EQ(read.problems.size(), c.problems.size());
            for (std::size_t i = 0; i < c.problems.size(); ++i) {
                EXPECT_EQ(read.problems[i].line, c.problems[i].line) << i;
                EXPECT_EQ(read.problems[i].kind, c.problems[i].kind) << i;
            }
            // Items come in line order, with records and problems interleaved.
            EXPECT_TRUE(std::is_sorted(read.order.begin(), read.order.end()));
        }
    }
}

TEST(CsvReader, OverlongRowsAreProblemsAndReadingGoesOn) {
    const std::string longLine(100, ',');
    const std::string text = "a,b\n" + longLine + "\n1,2\n\"open" + std::string(50, 'x') + "\n3,4\n5," +
                             std::string(200, 'y') + "\n6,7";
    for (std::size_t step : {std::size_t{3}, std::size_t{1} << 16}) {
        TrickleSource source(text, step);
        const auto read = ReadAll(source, 64);
        ASSERT_EQ(read.problems.size(), 3u);
        EXPECT_EQ(read.problems[0].line, 2);
        EXPECT_EQ(read.problems[0].kind, Kind::TooLong);
        EXPECT_EQ(read.problems[1].line, 4);  // an open quote running past the limit
        EXPECT_EQ(read.problems[2].line, 6);
        EXPECT_EQ(read.problems[2].kind, Kind::TooLong);
        ASSERT_EQ(read.records.size(), 4u);
        EXPECT_EQ(read.records[1].fields, (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(read.records[2].line, 5);
        EXPECT_EQ(read.records[3].fields, (std::vector<std::string>{"6", "7"}));
    }
}

TEST(CsvReader, AnyBytesGiveTheSameRecordsWhateverTheReadSizeAndLinesOnlyGrow) {
    // A fixed seed keeps the 3000 texts the same on every run.
    std::mt19937 random(9);
    constexpr char kAlphabet[] = {'a', '1', ',', '"', '\n', '\r', ' '};
    for (int round = 0; round < 3000; ++round) {
        // Texts of up to 79 bytes are drawn only from letters, digits, commas, quotes, line breaks
        // and spaces.
        std::string text(random() % 80, ' ');
        for (char& c : text) c = kAlphabet[random() % sizeof kAlphabet];
        Cli::StringSource whole(text);
        TrickleSource trickle(text, 1 + random() % 3);
        // A limit of 24 bytes makes overlong rows common.
        const auto a = ReadAll(whole, 24);
        const auto b = ReadAll(trickle, 24);
        ASSERT_EQ(a.order, b.order) << text;
        ASSERT_EQ(a.records.size(), b.records.size()) << text;
        for (std::size_t i = 0; i < a.records.size(); ++i) EXPECT_EQ(a.records[i].fields, b.records[i].fields);
        EXPECT_TRUE(std::is_sorted(a.order.begin(), a.order.end())) << text;
        // Sorted with no two equal neighbours means each line gives at most one item.
        EXPECT_EQ(std::adjacent_find(a.order.begin(), a.order.end()), a.order.end()) << text;
        // Counting CR and LF separately counts a CRLF pair twice, so this is an upper bound on the
        // number of lines.
        const auto lines = 1 + std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
        if (!a.order.empty()) {
            EXPECT_LE(a.order.back(), lines) << text;
        }
    }
}

TEST(CsvReader, FieldsBeyondTheCapAreCountedNotKept) {
    Cli::StringSource source("a,b,c,d,e\n1,2\n");
    // A cap of 3 keeps only the first three fields of each record.
    const auto read = ReadAll(source, Cli::kRecordLimit, 3);
    ASSERT_EQ(read.records.size(), 2u);
    // fieldCount still counts all five fields, so a record's true width stays known after the cap.
    EXPECT_EQ(read.records[0].fieldCount, 5u);
    EXPECT_EQ(read.records[0].fields, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(read.records[1].fieldCount, 2u);
}

TEST(CsvField, QuotesOnlyWhatNeedsQuoting) {
    // Only commas, quotes and line breaks call for quoting; the full-width comma is another
    // character and stays bare.
    EXPECT_EQ(Cli::CsvField("1.5"), "1.5");
    EXPECT_EQ(Cli::CsvField(""), "");
    EXPECT_EQ(Cli::CsvField("压力，温度"), "压力，温度");
    EXPECT_EQ(Cli::CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(Cli::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(Cli::CsvField("two\nlines"), "\"two\nlines\"");
}

TEST(SafeCsvField, FormulasAreNeutralisedAndNumbersStayNumbers) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A cell starting with =, +, -, @, tab or CR gains a leading apostrophe unless the whole cell
    // reads as a number. CSV quoting then applies to the result, so "\r=1" and "=1,2" come out
    // quoted. A lone "-" is not a number and is prefixed.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"=1,2", "\"'=1,2\""},
        {"-", "'-"},
        {"-1.5", "-1.5"},
        {"+3", "+3"},
        {"-.5e-3", "-.5e-3"},
        {"1", "1"},
        {"a=1", "a=1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Cli::SafeCsvField(c.in), c.out) << c.in;
}

TEST(Text, ControlCharactersAreEscapedAndExcerptsAreShort) {
    // C0 controls and DEL become \xNN, except newline and tab, which take their backslash letters.
    EXPECT_EQ(Cli::EscapeControls("a\x1b[31mb\a\n\t\x7f"), "a\\x1b[31mb\\x07\\n\\t\\x7f");
    EXPECT_EQ(Cli::EscapeControls("压力 °C"), "压力 °C");
    // The two-byte UTF-8 form of a C1 control is escaped byte by byte.
    EXPECT_EQ(Cli::EscapeControls("\xc2\x9b" "2J"), "\\xc2\\x9b2J");  // C1 CSI
    // Bytes that are not valid UTF-8 are also escaped byte by byte.
    EXPECT_EQ(Cli::EscapeControls("\xff\xe5\x8e"), "\\xff\\xe5\\x8e");  // not UTF-8, cut sequence
    EXPECT_EQ(Cli::Excerpt("pressure"), "'pressure'");
    const std::string forty(40, 'x');
    // An excerpt keeps at most 40 characters and marks the cut with an ellipsis inside the quotes.
    EXPECT_EQ(Cli::Excerpt(std::string(1000, 'x')), std::string("'").append(forty).append("…'"));
    // Counting is by character, not byte: 39 letters plus the three-byte 压 make 40 characters, so
    // 压 is kept and 力 is cut.
    EXPECT_EQ(Cli::Excerpt(forty.substr(1) + "压力"), std::string("'").append(forty.substr(1)).append("压…'"));
}

}  // namespace
