// CSV reading and batch requests, without spawning a process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Batch.h"
#include "Request.h"

namespace {

using Kind = Cli::CsvProblem::Kind;

struct Read {
    std::vector<Cli::CsvRecord> records;
    std::vector<Cli::CsvProblem> problems;
};

Read ReadAll(std::string_view text) {
    Read read;
    Cli::ReadCsv(
        text, [&](Cli::CsvRecord& r) { read.records.push_back(r); },
        [&](const Cli::CsvProblem& p) { read.problems.push_back(p); });
    return read;
}

struct ExpectedRecord {
    int line;
    std::vector<std::string> fields;
};
struct ExpectedProblem {
    int line;
    Kind kind;
};
struct CsvCase {
    const char* name;
    std::string text;
    std::vector<ExpectedRecord> records;
    std::vector<ExpectedProblem> problems;
};

TEST(ReadCsv, RecordsAndProblemsWithTheirLines) {
    const CsvCase cases[] = {
        {"plain", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, {}},
        {"CRLF, no final line break", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}, {}},
        {"blank lines keep the numbering", "a\n\n\r\n4\n", {{1, {"a"}}, {4, {"4"}}}, {}},
        {"lone CR ends lines too", "a,b\r1,2\r\r4,5", {{1, {"a", "b"}}, {2, {"1", "2"}}, {4, {"4", "5"}}}, {}},
        {"empty fields", "a,b,c\n,,\n", {{1, {"a", "b", "c"}}, {2, {"", "", ""}}}, {}},
        {"quoted comma, doubled quote, line break",
         "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\nlast,row\n",
         {{1, {"a", "b"}}, {2, {"x,y", "say \"hi\""}}, {3, {"two\nlines", "z"}}, {5, {"last", "row"}}},
         {}},
        {"UTF-8 passes unchanged", "名,b\n压力,1\n", {{1, {"名", "b"}}, {2, {"压力", "1"}}}, {}},
        {"unterminated quote: reported at its line, later lines still read",
         "a,b\n1,\"open\n3,4\n5,6\n",
         {{1, {"a", "b"}}, {3, {"3", "4"}}, {4, {"5", "6"}}},
         {{2, Kind::UnclosedQuote}}},
        {"unterminated quote on the last line", "a\n1\n\"x", {{1, {"a"}}, {2, {"1"}}}, {{3, Kind::UnclosedQuote}}},
        {"text after a closing quote", "a,b\n\"1\"x,2\n3,4\n", {{1, {"a", "b"}}, {3, {"3", "4"}}},
         {{2, Kind::StrayQuote}}},
        {"two bad rows", "a\n\"1\"x\n2\n\"3\"y\n4\n", {{1, {"a"}}, {3, {"2"}}, {5, {"4"}}},
         {{2, Kind::StrayQuote}, {4, Kind::StrayQuote}}},
        {"nothing at all", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadAll(c.text);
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
    }
}

TEST(CsvField, QuotesOnlyWhatNeedsQuoting) {
    EXPECT_EQ(Cli::CsvField("1.5"), "1.5");
    EXPECT_EQ(Cli::CsvField(""), "");
    EXPECT_EQ(Cli::CsvField("压力，温度"), "压力，温度");
    EXPECT_EQ(Cli::CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(Cli::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(Cli::CsvField("two\nlines"), "\"two\nlines\"");
}

struct Batch {
    std::string out;
    std::string diagnostics;
    Cli::BatchSummary summary;
    std::vector<Cli::CsvRecord> rows;  // the output read back
};

Batch RunText(const std::string& text, bool precise = false) {
    std::ostringstream out, diagnostics;
    Batch b;
    b.summary = Cli::RunBatch(text, out, diagnostics, precise, "in.csv");
    b.out = out.str();
    b.diagnostics = diagnostics.str();
    const auto read = ReadAll(b.out);
    EXPECT_TRUE(read.problems.empty()) << b.out;
    b.rows = read.records;
    return b;
}

std::size_t Column(const Batch& b, const std::string& name) {
    const auto& header = b.rows.at(0).fields;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(RunBatch, HeaderEchoesTheInputThenTheEighteenResultsThenError) {
    const auto b = RunText("temperature,note,pressure\n300,a,1\n");
    const std::vector<std::string> expected = {
        "temperature", "note", "pressure",
        "liquid_pressure", "liquid_temperature", "liquid_enthalpy", "liquid_entropy", "liquid_dryness",
        "liquid_volume", "liquid_saturation_pressure", "liquid_saturation_temperature", "liquid_exergy",
        "vapour_pressure", "vapour_temperature", "vapour_enthalpy", "vapour_entropy", "vapour_dryness",
        "vapour_volume", "vapour_saturation_pressure", "vapour_saturation_temperature", "vapour_exergy",
        "error",
    };
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows[0].fields, expected);
    const std::vector<std::string> typical = {"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "1105.839"};
    std::vector<std::string> row = {"300", "a", "1"};
    for (int side = 0; side < 2; ++side) row.insert(row.end(), typical.begin(), typical.end());
    row.push_back("");
    EXPECT_EQ(b.rows[1].fields, row);
    EXPECT_NE(b.diagnostics.find("'note'"), std::string::npos);
}

TEST(RunBatch, FaultingRowInTheMiddleKeepsItsPlaceAndTheOthersAreComputed) {
    const auto b = RunText("pressure,temperature\n1,300\n19.75,\n0.1,100\n");
    EXPECT_EQ(b.summary.rows, 3);
    EXPECT_EQ(b.summary.faulted, 1);
    EXPECT_EQ(b.summary.malformed, 0);
    ASSERT_EQ(b.rows.size(), 4u);
    const auto error = Column(b, "error");
    const auto enthalpy = Column(b, "vapour_enthalpy");
    EXPECT_EQ(b.rows[1].fields[enthalpy], "3052.143");
    EXPECT_EQ(b.rows[1].fields[error], "");
    EXPECT_EQ(b.rows[2].fields[0], "19.75");
    for (std::size_t c = 2; c < error; ++c) EXPECT_EQ(b.rows[2].fields[c], "") << c;
    EXPECT_EQ(b.rows[2].fields[error], Query::Calculate({"19.75"}).message);
    EXPECT_EQ(b.rows[3].fields[Column(b, "vapour_dryness")], "1.368");
    EXPECT_EQ(b.rows[3].fields[error], "");
}

TEST(RunBatch, MissingColumnsShortRowsAndEmptyFieldsAreEmptyBoxes) {
    const auto b = RunText("dryness,pressure,ambient_temperature\n,1,\n0.5,1\n1\n");
    ASSERT_EQ(b.rows.size(), 4u);
    const auto ts = Column(b, "vapour_saturation_temperature");
    const auto t = Column(b, "vapour_temperature");
    EXPECT_EQ(b.rows[1].fields[ts], "179.884");  // pressure alone
    EXPECT_EQ(b.rows[2].fields[t], "179.884");   // pressure and dryness
    EXPECT_EQ(b.rows[2].fields[ts], "0");
    EXPECT_EQ(b.rows[3].fields[Column(b, "vapour_dryness")], "1");  // dryness alone: no case
    EXPECT_EQ(b.summary.faulted, 0);
}

TEST(RunBatch, MalformedRowsAreReportedWithTheirLineAndTheRestIsComputed) {
    const auto b = RunText("pressure,temperature\n1,300\n2,300,5\n3,\"ab\"c\n0.1,\"100\n1,180\n");
    EXPECT_EQ(b.summary.malformed, 3);
    EXPECT_EQ(b.summary.rows, 5);
    EXPECT_NE(b.diagnostics.find("in.csv:3:"), std::string::npos) << b.diagnostics;
    EXPECT_NE(b.diagnostics.find("in.csv:4:"), std::string::npos) << b.diagnostics;
    EXPECT_NE(b.diagnostics.find("in.csv:5:"), std::string::npos) << b.diagnostics;
    ASSERT_EQ(b.rows.size(), 6u);
    const auto error = Column(b, "error");
    EXPECT_EQ(b.rows[1].fields[Column(b, "vapour_enthalpy")], "3052.143");
    EXPECT_NE(b.rows[2].fields[error].find("第 3 行"), std::string::npos);
    EXPECT_NE(b.rows[3].fields[error].find("第 4 行"), std::string::npos);
    EXPECT_NE(b.rows[4].fields[error].find("第 5 行"), std::string::npos);
    EXPECT_EQ(b.rows[5].fields[0], "1");
    EXPECT_EQ(b.rows[5].fields[Column(b, "vapour_dryness")], "1.116");
}

TEST(RunBatch, PreciseWritesTheShortestTextOfEachWorkingValue) {
    const auto b = RunText("pressure,temperature\n1,300\n", true);
    const auto r = Query::Calculate({"1", "300"});
    ASSERT_EQ(b.rows.size(), 2u);
    const auto first = Column(b, "liquid_pressure");
    for (int i = 0; i < Query::kResultCount; ++i)
        EXPECT_EQ(std::stod(b.rows[1].fields[first + i]), r.values[i]) << i;
    EXPECT_NE(b.rows[1].fields[Column(b, "vapour_enthalpy")], "3052.143");
}

TEST(RunBatch, ByteOrderMarkAndQuotedEchoSurviveTheRoundTrip) {
    const auto b = RunText("\xEF\xBB\xBFpressure,note\n1,\"a, \"\"b\"\"\"\n");
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows[0].fields[0], "pressure");
    EXPECT_EQ(b.rows[1].fields[1], "a, \"b\"");
}

TEST(RunBatch, UnusableHeadersAreUsageErrors) {
    const char* texts[] = {
        "",
        "\n\n",
        "p,t\n1,300\n",
        "pressure,pressure\n1,1\n",
        "\"pressure,temperature\n1,300\n",
    };
    for (const char* text : texts) {
        std::ostringstream out, diagnostics;
        EXPECT_THROW(Cli::RunBatch(text, out, diagnostics, false, "in.csv"), Cli::UsageError) << text;
        EXPECT_TRUE(out.str().empty()) << text;
    }
}

}  // namespace
