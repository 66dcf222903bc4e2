// CSV reading and batch requests, without spawning a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Batch.h"
#include "Request.h"

namespace {

using Kind = Cli::CsvProblem::Kind;

// Parses CSV text through the same reader the batch uses, with a stop flag that is never raised.
// Any problem item fails the calling test with its line and text, so a call here both reads the
// output back and checks that it is well-formed CSV.
std::vector<Cli::CsvRecord> Records(std::string_view text) {
    Cli::StringSource source(text);
    std::atomic<bool> stop{false};
    Cli::CsvReader reader(source, stop);
    std::vector<Cli::CsvRecord> records;
    Cli::CsvRecord record;
    Cli::CsvProblem problem;
    // Each Next call refills the one record object, and push_back copies it, so entries already
    // stored are not overwritten.
    for (Cli::CsvReader::Item item; (item = reader.Next(record, problem)) != Cli::CsvReader::Item::End;) {
        EXPECT_EQ(item, Cli::CsvReader::Item::Record) << problem.line << ": " << problem.what;
        records.push_back(record);
    }
    return records;
}

// Everything one in-memory batch run produces, plus its output parsed back into records so tests
// can index cells by row and column.
struct Batch {
    std::string out;
    std::string diagnostics;
    Cli::BatchSummary summary;
    std::vector<Cli::CsvRecord> rows;  // the output read back
};

// Runs a batch over in-memory text. The source name "in.csv" becomes the prefix that diagnostics
// carry, as in "in.csv:3:", which tests search for.
Batch RunText(const std::string& text, bool precise = false, int jobs = 1) {
    Batch b;
    Cli::BatchOptions options;
    options.precise = precise;
    options.jobs = jobs;
    options.source = "in.csv";
    b.summary = Cli::RunBatch(text, b.out, b.diagnostics, options);
    // Reading back fails the test if the written CSV holds any malformed record.
    b.rows = Records(b.out);
    return b;
}

// Finds a column by its header name in the first output row. An unknown name records a failure and
// returns 0, so the caller goes on with column 0 instead of crashing.
std::size_t Column(const Batch& b, const std::string& name) {
    const auto& header = b.rows.at(0).fields;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// Input columns keep their order, including the echoed "note" between two input columns. They come
// before nine liquid columns, nine vapour columns, then error and notices.
TEST(RunBatch, HeaderEchoesTheInputThenTheEighteenResultsThenError) {
    const auto b = RunText("temperature,note,pressure\n300,a,1\n");
    const std::vector<std::string> expected = {
        "temperature", "note", "pressure",
        "liquid_pressure", "liquid_temperature", "liquid_enthalpy", "liquid_entropy", "liquid_dryness",
        "liquid_volume", "liquid_saturation_pressure", "liquid_saturation_temperature", "liquid_exergy",
        "vapour_pressure", "vapour_temperature", "vapour_enthalpy", "vapour_entropy", "vapour_dryness",
        "vapour_volume", "vapour_saturation_pressure", "vapour_saturation_temperature", "vapour_exergy",
        "error", "notices",
    };
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows[0].fields, expected);
    // For pressure 1 and temperature 300, both sides give the same nine values, listed in header
    // order.
    const std::vector<std::string> typical = {"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "1105.839"};
    std::vector<std::string> row = {"300", "a", "1"};
    for (int side = 0; side < 2; ++side) row.insert(row.end(), typical.begin(), typical.end());
    // Empty error and notices cells belong to a row that computed without fault.
    row.insert(row.end(), {"", ""});
    EXPECT_EQ(b.rows[1].fields, row);
    // A column that is only echoed is named, quoted, in the diagnostics.
    EXPECT_NE(b.diagnostics.find("'note'"), std::string::npos);
}

TEST(RunBatch, FaultingRowInTheMiddleKeepsItsPlaceAndTheOthersAreComputed) {
    // The middle row gives pressure 19.75 alone with an empty temperature, which the request
    // refuses; the rows around it must still compute.
    const auto b = RunText("pressure,temperature\n1,300\n19.75,\n0.1,100\n");
    EXPECT_EQ(b.summary.rows, 3);
    EXPECT_EQ(b.summary.faulted, 1);
    // A computed fault counts as faulted, not malformed, because the CSV itself is well-formed.
    EXPECT_EQ(b.summary.malformed, 0);
    ASSERT_EQ(b.rows.size(), 4u);
    const auto error = Column(b, "error");
    const auto enthalpy = Column(b, "vapour_enthalpy");
    EXPECT_EQ(b.rows[1].fields[enthalpy], "3052.143");
    EXPECT_EQ(b.rows[1].fields[error], "");
    EXPECT_EQ(b.rows[2].fields[0], "19.75");
    // Column 1 is the echoed empty temperature, so the columns from 2 up to error hold only the
    // eighteen result cells, all empty for a faulted row.
    for (std::size_t c = 2; c < error; ++c) EXPECT_EQ(b.rows[2].fields[c], "") << c;
    // The error cell carries the same message a single request with the same text gives, so batch
    // and single mode stay in step.
    EXPECT_EQ(b.rows[2].fields[error], Query::Calculate({"19.75"}).message);
    EXPECT_EQ(b.rows[3].fields[Column(b, "vapour_dryness")], "1.368");
    EXPECT_EQ(b.rows[3].fields[error], "");
}

TEST(RunBatch, MissingColumnsAndEmptyFieldsAreEmptyBoxes) {
    // An absent column and an empty cell both reach the request as empty boxes;
    // ambient_temperature is present but empty in every row.
    const auto b = RunText("dryness,pressure,ambient_temperature\n,1,\n0.5,1,\n1,,\n");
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
    // Malformed rows still count as rows, so five data lines give five rows.
    EXPECT_EQ(b.summary.rows, 5);
    EXPECT_NE(b.diagnostics.find("in.csv:3:"), std::string::npos) << b.diagnostics;
    EXPECT_NE(b.diagnostics.find("in.csv:4:"), std::string::npos) << b.diagnostics;
    EXPECT_NE(b.diagnostics.find("in.csv:5:"), std::string::npos) << b.diagnostics;
    ASSERT_EQ(b.rows.size(), 6u);
    const auto error = Column(b, "error");
    EXPECT_EQ(b.rows[1].fields[Column(b, "vapour_enthalpy")], "3052.143");
    // Each error row names its own line number in its message.
    EXPECT_NE(b.rows[2].fields[error].find("第 3 行"), std::string::npos);
    EXPECT_NE(b.rows[3].fields[error].find("第 4 行"), std::string::npos);
    EXPECT_NE(b.rows[4].fields[error].find("第 5 行"), std::string::npos);
    EXPECT_EQ(b.rows[5].fields[0], "1");
    EXPECT_EQ(b.rows[5].fields[Column(b, "vapour_dryness")], "1.116");
}

TEST(RunBatch, PreciseWritesTheShortestTextOfEachWorkingValue) {
    // The third argument turns on precise output.
    const auto b = RunText("pressure,temperature\n1,300\n", true);
    const auto r = Query::Calculate({"1", "300"});
    ASSERT_EQ(b.rows.size(), 2u);
    const auto first = Column(b, "liquid_pressure");
    // Each result cell must read back through stod to exactly the double the request computed,
    // which only a round-trip text guarantees. This assumes the eighteen results sit in
    // consecutive columns starting at liquid_pressure.
    for (int i = 0; i < Query::kResultCount; ++i)
        EXPECT_EQ(std::stod(b.rows[1].fields[first + i]), r.values[i]) << i;
    // The precise text also differs from the rounded table text.
    EXPECT_NE(b.rows[1].fields[Column(b, "vapour_enthalpy")], "3052.143");
}

TEST(RunBatch, ByteOrderMarkAndQuotedEchoSurviveTheRoundTrip) {
    // The input starts with a UTF-8 byte order mark and has a quoted cell holding a comma and
    // doubled quotes.
    const auto b = RunText("\xEF\xBB\xBFpressure,note\n1,\"a, \"\"b\"\"\"\n");
    ASSERT_EQ(b.rows.size(), 2u);
    // The mark does not become part of the first header name.
    EXPECT_EQ(b.rows[0].fields[0], "pressure");
    // The echo is quoted again on output, so reading it back gives the original cell.
    EXPECT_EQ(b.rows[1].fields[1], "a, \"b\"");
}

TEST(RunBatch, UnusableHeadersAreUsageErrorsAndNothingIsWritten) {
    // Each text fails on its header alone. The cases are: nothing at all, only blank lines, no
    // input column, the same input column twice (also when spelt two ways), an unclosed quote, a
    // near-miss name, or a unit the column does not take.
    const char* texts[] = {
        "",
        "\n\n",
        "p,t\n1,300\n",
        "note,id\n1,300\n",
        "pressure,pressure\n1,1\n",
        "Pressure,pressure (MPa)\n1,1\n",
        "\"pressure,temperature\n1,300\n",
        "pressure,temp\n1,300\n",
        "pressure,Temperature (K)\n1,300\n",
        "pressure (bar),temperature\n1,300\n",
    };
    for (const char* text : texts) {
        std::string out, diagnostics;
        // Run with default options; the exception must come before any byte of output.
        EXPECT_THROW(Cli::RunBatch(text, out, diagnostics, {}), Cli::UsageError) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

// Input columns are numbered pressure 0, temperature 1, enthalpy 2, entropy 3, dryness 4, ambient
// pressure 5 and ambient temperature 6. Case and surrounding white space, including the
// ideographic space, are ignored. A unit may follow in round, square or full-width brackets, but
// only the column's own unit. Unknown names are echoed, while near misses and other units are
// refused.
TEST(InputColumnOf, HeaderSpellings) {
    struct Case {
        const char* cell;
        int column;  // -1: echoed, -2: usage error
    };
    const Case cases[] = {
        {"pressure", 0}, {"Pressure", 0}, {" PRESSURE\t", 0}, {"pressure (MPa)", 0}, {"pressure[MPa]", 0},
        {"压力", 0}, {"压力(MPa)", 0}, {"压力（MPa）", 0}, {"\u3000压力\u3000", 0},
        {"temperature (°C)", 1}, {"temperature(℃)", 1}, {"Temperature [deg C]", 1}, {"温度（度）", 1}, {"温度(度)", 1},
        {"enthalpy (kJ/kg)", 2}, {"比焓(kJ/kg)", 2},
        {"entropy (kJ/(kg·K))", 3}, {"entropy (kJ/kg K)", 3}, {"比熵(kJ/kg K)", 3},
        {"dryness", 4}, {"dryness (-)", 4}, {"干度（温差）", 4},
        {"ambient_pressure", 5}, {"Ambient Pressure (MPa)", 5}, {"ambient-pressure", 5}, {"环境压力（MPa)", 5},
        {"ambient_temperature", 6}, {"环境温度（度）", 6},
        {"note", -1}, {"id", -1}, {"", -1}, {"comment (free text)", -1}, {"名称", -1},
        {"p", -2}, {"T", -2}, {"temp", -2}, {"presure", -2}, {"Temperatur", -2}, {"quality", -2},
        {"pressure (bar)", -2}, {"pressure (kPa)", -2}, {"temperature (K)", -2}, {"温度(K)", -2},
        {"enthalpy (J/kg)", -2}, {"dryness (%)", -2}, {"压强", -2}, {"焓", -2}, {"value (MPa)", -2},
    };
    for (const auto& c : cases) {
        if (c.column == -2) {
            EXPECT_THROW(Cli::InputColumnOf(c.cell), Cli::UsageError) << c.cell;
        } else {
            EXPECT_EQ(Cli::InputColumnOf(c.cell), c.column) << c.cell;
        }
    }
}

TEST(RunBatch, RowsWithMoreOrFewerFieldsThanTheHeaderAreErrorRows) {
    const auto b = RunText("pressure,temperature,note\n1\n1,300,x\n1,300,a,b\n1,300,\n");
    EXPECT_EQ(b.summary.rows, 4);
    EXPECT_EQ(b.summary.malformed, 2);
    ASSERT_EQ(b.rows.size(), 5u);
    const auto error = Column(b, "error");
    EXPECT_NE(b.rows[1].fields[error].find("第 2 行"), std::string::npos);
    EXPECT_NE(b.rows[1].fields[error].find("少"), std::string::npos);
    // A short row is not computed from the fields it does have, so its result cells stay empty.
    EXPECT_EQ(b.rows[1].fields[Column(b, "vapour_enthalpy")], "");
    EXPECT_EQ(b.rows[2].fields[error], "");
    EXPECT_NE(b.rows[3].fields[error].find("多"), std::string::npos);
    EXPECT_EQ(b.rows[4].fields[Column(b, "vapour_enthalpy")], "3052.143");
    EXPECT_NE(b.diagnostics.find("in.csv:2: a row with 1 field, but the header has 3"), std::string::npos)
        << b.diagnostics;
}

TEST(RunBatch, EveryDataLineGivesOneRowInOrder) {
    const auto b = RunText("pressure,temperature\n1,\"300\n2,300\n3,300\n4,3\"00\n5,300\n");
    EXPECT_EQ(b.summary.rows, 5);
    EXPECT_EQ(b.summary.malformed, 2);
    ASSERT_EQ(b.rows.size(), 6u);
    const auto error = Column(b, "error");
    EXPECT_NE(b.rows[1].fields[error].find("第 2 行"), std::string::npos);
    EXPECT_EQ(b.rows[2].fields[0], "2");
    EXPECT_EQ(b.rows[3].fields[0], "3");
    EXPECT_NE(b.rows[4].fields[error].find("第 5 行"), std::string::npos);
    EXPECT_EQ(b.rows[5].fields[0], "5");
    EXPECT_NE(b.diagnostics.find("in.csv:2:"), std::string::npos);
    EXPECT_NE(b.diagnostics.find("in.csv:5:"), std::string::npos);
}

TEST(RunBatch, EchoedCellsCannotRunInASpreadsheet) {
    // The header cell and the data cells start with =, @, + or a tab. Numbers such as -1.5 and
    // -1e3 also start with a sign but must stay as they are.
    const auto b = RunText("pressure,temperature,=note\n-1.5,@SUM(1),\"=HYPERLINK(\"\"http://x\"\")\"\n"
                           "\"\t=1\",+cmd|' /C calc'!A0,-1e3\n");
    ASSERT_EQ(b.rows.size(), 3u);
    // A neutralised cell gains a leading apostrophe.
    EXPECT_EQ(b.rows[0].fields[2], "'=note");
    EXPECT_EQ(b.rows[1].fields[0], "-1.5");
    EXPECT_EQ(b.rows[1].fields[1], "'@SUM(1)");
    EXPECT_EQ(b.rows[1].fields[2], "'=HYPERLINK(\"http://x\")");
    EXPECT_EQ(b.rows[2].fields[0], "'\t=1");
    EXPECT_EQ(b.rows[2].fields[1], "'+cmd|' /C calc'!A0");
    EXPECT_EQ(b.rows[2].fields[2], "-1e3");
    // The request reads the cell as typed, not its echo.
    EXPECT_EQ(b.rows[1].fields[Column(b, "vapour_pressure")], "-1.5");
}

TEST(RunBatch, ColumnsThatAreOnlyEchoedAreNamedOnOneLine) {
    // A single column is named in the singular form, and two columns in the plural form.
    EXPECT_EQ(RunText("pressure,note\n1,a\n").diagnostics,
              "in.csv:1: column 'note' is not an input column; it is echoed unchanged\n");
    EXPECT_EQ(RunText("a,pressure,b\n1,2,3\n").diagnostics,
              "in.csv:1: columns 'a', 'b' are not input columns; they are echoed unchanged\n");
    // 100000 commas make 100001 columns, of which 100000 have empty names. The data row has as
    // many fields, so it is not malformed.
    const auto wide = RunText("pressure" + std::string(100000, ',') + "\n1" + std::string(100000, ',') + "\n");
    // Only the first five names are listed and the rest are counted: 100000 - 5 = 99995.
    EXPECT_EQ(wide.diagnostics, "in.csv:1: columns '', '', '', '', '' and 99995 more are not input columns; they are "
                                "echoed unchanged\n");
    EXPECT_EQ(wide.summary.malformed, 0);
}

TEST(RunBatch, DiagnosticsNeverCarryControlCharactersOrLongCells) {
    const std::string esc = "\x1b]0;owned\x07\x1b[2J";
    const auto b = RunText("pressure," + esc + std::string(500, 'z') + "\n1,2\n\"" + esc + "\"x,1\n");
    EXPECT_EQ(b.diagnostics.find('\x1b'), std::string::npos) << b.diagnostics;
    EXPECT_EQ(b.diagnostics.find('\x07'), std::string::npos) << b.diagnostics;
    EXPECT_NE(b.diagnostics.find("\\x1b"), std::string::npos) << b.diagnostics;
    // The long cell is clipped, which keeps the whole diagnostic text under 400 bytes.
    EXPECT_LT(b.diagnostics.size(), 400u) << b.diagnostics;
    // A message quoting a box text stays free of control characters too.
    const auto fault = RunText("pressure\n1e400\x1b[2J\n");
    ASSERT_EQ(fault.rows.size(), 2u);
    const std::string message = fault.rows[1].fields[Column(fault, "error")];
    EXPECT_NE(message.find("1e400\\x1b[2J"), std::string::npos) << message;
}

TEST(RunBatch, OverlongRowIsAnErrorRowAndTheNextRowsAreComputed) {
    // 3 << 20 commas make a 3 MiB line, which is over the 1 MiB row limit.
    const std::string text = "pressure,temperature\n" + std::string(3 << 20, ',') + "\n1,300\n";
    const auto b = RunText(text);
    EXPECT_EQ(b.summary.rows, 2);
    EXPECT_EQ(b.summary.malformed, 1);
    ASSERT_EQ(b.rows.size(), 3u);
    EXPECT_NE(b.rows[1].fields[Column(b, "error")].find("1 MiB"), std::string::npos);
    EXPECT_EQ(b.rows[2].fields[Column(b, "vapour_enthalpy")], "3052.143");
}

// Rows over every case, faults, malformed and short rows, many blocks long.
std::string MixedCsv(int rows) {
    std::string csv = "pressure,temperature,enthalpy,entropy,dryness,note\n";
    for (int i = 0; i < rows; ++i) {
        // Pressure cycles from 0.05 to 20 in 400 steps; to_string writes six decimals, as in
        // "0.050000".
        const std::string p = std::to_string(0.05 * (i % 400 + 1));
        // Nine kinds of row come in turn. They are pressure with temperature, pressure with
        // enthalpy, enthalpy with entropy, and pressure with entropy plus a quoted note holding a
        // comma. Then come pressure with dryness, the faulting pressure 19.75 alone, a stray
        // quote, two fields against six, and temperature alone.
        switch (i % 9) {
            case 0: csv += p + ",300,,,,a\n"; break;
            case 1: csv += p + ",,2800,,,\n"; break;
            case 2: csv += ",,3051.2,7.1229,,\n"; break;
            case 3: csv += p + ",,,6.5,,\"x,y\"\n"; break;
            case 4: csv += p + ",,,,0.5,\n"; break;
            case 5: csv += "19.75,,,,,\n"; break;
            case 6: csv += p + ",\"3\"00,,,,\n"; break;
            case 7: csv += p + ",300\n"; break;
            default: csv += ",120,,,,\n"; break;
        }
    }
    return csv;
}

TEST(RunBatch, SeveralJobsWriteTheBytesOfOneJob) {
    // 20000 rows span many output blocks, so any reordering between workers would show.
    const std::string csv = MixedCsv(20000);
    const auto one = RunText(csv, false, 1);
    EXPECT_EQ(one.summary.rows, 20000);
    for (int jobs : {2, 3, 8}) {
        const auto many = RunText(csv, false, jobs);
        // Output and diagnostics must match those of one job byte for byte.
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.diagnostics, one.diagnostics) << jobs;
        EXPECT_EQ(many.summary.faulted, one.summary.faulted);
        EXPECT_EQ(many.summary.malformed, one.summary.malformed);
    }
}

TEST(RunBatch, NoticesColumnNamesTextsReadOnlyInPart) {
    // Skipped unless the request reports texts it read only in part.
    if (Query::Calculate({"1", "300x"}).notices.empty())
        GTEST_SKIP() << "the request gives no notices yet";
    // nan, inf, a hex number and a formula are all texts the leading-number rule reads only in
    // part.
    const auto b = RunText("pressure,temperature\nnan,300\ninf,300\n0x10,300\n=1+1,300\n1,300\n");
    ASSERT_EQ(b.rows.size(), 6u);
    const auto notices = Column(b, "notices");
    for (int row = 1; row <= 4; ++row) {
        // The leading-number rule reads each as 0: temperature alone.
        EXPECT_EQ(b.rows[row].fields[Column(b, "vapour_pressure")], b.rows[1].fields[Column(b, "vapour_pressure")]);
        EXPECT_NE(b.rows[row].fields[notices].find("partly_read: "), std::string::npos) << row;
    }
    // The formula is neutralised in its echo even though the request read it.
    EXPECT_EQ(b.rows[4].fields[0], "'=1+1");
    EXPECT_EQ(b.rows[5].fields[notices], "");
}

// Counts the writes it is given.
class CountingSink : public Cli::ByteSink {
public:
    void Write(std::string_view bytes) override {
        ++writes;
        text += bytes;
    }
    int writes = 0;
    std::string text;
};

TEST(RunBatch, DiagnosticsAndRowsAreWrittenABlockAtATime) {
    std::string csv = "pressure,temperature\n";
    // Every data line has text after a closing quote, so all 20000 rows are malformed and each
    // gives one diagnostic line.
    for (int i = 0; i < 20000; ++i) csv += "1,\"3\"00\n";
    for (int jobs : {1, 2}) {
        Cli::StringSource input(csv);
        CountingSink out, diagnostics;
        Cli::BatchOptions options;
        options.jobs = jobs;
        const auto summary = Cli::RunBatch(input, out, diagnostics, options);
        EXPECT_EQ(summary.malformed, 20000);
        EXPECT_EQ(std::count(diagnostics.text.begin(), diagnostics.text.end(), '\n'), 20000);
        // 20000 / 1024 + 2 is 21, so lines must be gathered into blocks of about 1024 rows rather
        // than written one call per line. The output is allowed one write more.
        EXPECT_LE(diagnostics.writes, 20000 / 1024 + 2) << jobs;
        EXPECT_LE(out.writes, 20000 / 1024 + 3) << jobs;
    }
}

}  // namespace

