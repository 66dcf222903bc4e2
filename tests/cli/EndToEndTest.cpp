// torvanel-cli run as a process: options, output forms, batches and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Exit status of a finished run and its captured streams; status stays -1 when the process did not
// exit normally.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own temporary directory, named by test name and process id, and the directory
// is removed afterwards with everything in it.
class CliProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("torvanel-cli-test-") + info->name() + "-" +
                                            std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the text in binary mode, so the file holds exactly the given bytes.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs the executable with shell-quoted arguments and the given standard input;
    // `redirects` (say ">/dev/full") come last and so win over the files.
    Outcome Cli(const std::string& args, const std::string& input = "", const std::string& redirects = "") {
        const fs::path in = Write("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
        // Arguments go into the shell line as they are, so callers quote paths and values
        // themselves; only the executable path is quoted here.
        const std::string command = std::string("'") + TORVANEL_CLI_PATH + "' " + args + " <'" + in.string() +
                                    "' >'" + out.string() + "' 2>'" + err.string() + "' " + redirects;
        // system returns a wait status, and only a normal exit yields a number here.
        const int raw = std::system(command.c_str());
        Outcome run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(CliProcess, SingleRequestPrintsTheTableWithTheWindowLabels) {
    // A single request prints the table to standard output and nothing to standard error.
    const auto run = Cli("--pressure 1 --temperature 300");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* part : {"过冷水 饱和水", "过热蒸汽饱和蒸汽", "压力(MPa)", "比焓(kJ/kg)", "3052.143",
                             "0.25798", "8.593", "1105.839", "火用 e (kJ/kg)"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(CliProcess, ShortOptionsTakeTheBoxTextsWithTheLeadingNumberRule) {
    const auto longForm = Cli("--pressure 1 --temperature 300");
    // "1MPa" and "300 °C" are read as 1 and 300 by their leading numbers.
    const auto shortForm = Cli("-p 1MPa -t '300 °C'");
    EXPECT_EQ(shortForm.status, 0) << shortForm.err;
    // The same table; the dropped units are noticed under it.
    EXPECT_EQ(shortForm.out.substr(0, longForm.out.size()), longForm.out);
    // The search starts after the table, so the notice must follow it.
    EXPECT_NE(shortForm.out.find("注意：「压力(MPa)」一栏的“1MPa”", longForm.out.size()), std::string::npos) << shortForm.out;
    // -0.1 after -x is taken as the option's value, not as another option.
    const auto negative = Cli("-p 1 -x -0.1 --json");
    EXPECT_EQ(negative.status, 0) << negative.err;
    EXPECT_EQ(nlohmann::json::parse(negative.out)["vapour"]["dryness"].get<double>(), -0.1);
}

TEST_F(CliProcess, NoticesFollowTheTableAndJoinTheJson) {
    // Pressure 100 with temperature 500 gives notices.
    const auto table = Cli("-p 100 -t 500");
    EXPECT_EQ(table.status, 0) << table.err;
    const auto tableEnd = table.out.find("火用 e (kJ/kg)");
    const auto notice = table.out.find("注意：压力 100 MPa、温度 500 °C 的过热蒸汽位于近临界区");
    EXPECT_NE(notice, std::string::npos) << table.out;
    // The notice comes after the table's last row.
    EXPECT_GT(notice, tableEnd);

    const auto json = nlohmann::json::parse(Cli("-p 100 -t 500 --json").out);
    EXPECT_EQ(json["vapour"]["enthalpy"].get<double>(), -430.5);
    ASSERT_EQ(json["notices"].size(), 3u);
    EXPECT_EQ(json["notices"][0]["code"], "near_critical_extrapolated");
    EXPECT_NE(json["notices"][0]["text"].get<std::string>().find("54.93569 MPa"), std::string::npos);
    EXPECT_EQ(json["notices"][1]["code"], "no_saturation_above_critical");

    const auto clean = nlohmann::json::parse(Cli("-p 1 -t 300 --json").out);
    // With no notices, the key is left out of the JSON and nothing is printed under the table.
    EXPECT_FALSE(clean.contains("notices"));
    EXPECT_EQ(Cli("-p 1 -t 300").out.find("注意"), std::string::npos);
}

TEST_F(CliProcess, NoticesAccompanyAFault) {
    // "19.75MPa" both faults and is read only in part, so the JSON carries the error and one
    // notice.
    const auto json = Cli("-p 19.75MPa --json");
    EXPECT_EQ(json.status, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_NE(parsed["error"].get<std::string>().find("19.746 MPa"), std::string::npos);
    ASSERT_EQ(parsed["notices"].size(), 1u);
    EXPECT_EQ(parsed["notices"][0]["code"], "partly_read");

    const auto table = Cli("-p 19.75MPa");
    EXPECT_EQ(table.status, 1);
    // In table form a fault writes nothing to standard output; on standard error the error comes
    // first, then the notice.
    EXPECT_TRUE(table.out.empty()) << table.out;
    EXPECT_LT(table.err.find("错误："), table.err.find("注意：「压力(MPa)」"));
}

TEST_F(CliProcess, JsonGivesBothSidesAsNumbers) {
    // Enthalpy and entropy alone. JSON numbers carry the table's rounding, so 7.1229 comes back as
    // 7.123.
    const auto run = Cli("-H 3051.2 -s 7.1229 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["vapour"]["pressure"].get<double>(), 1.001);
    EXPECT_EQ(json["vapour"]["enthalpy"].get<double>(), 3051.2);
    EXPECT_EQ(json["vapour"]["entropy"].get<double>(), 7.123);
    EXPECT_EQ(json["vapour"]["exergy"].get<double>(), 1105.509);
    // The liquid side is all zeros for this input.
    EXPECT_EQ(json["liquid"]["enthalpy"].get<double>(), 0.0);
    EXPECT_EQ(json["liquid"]["saturation_temperature"].get<double>(), 0.0);
    EXPECT_NEAR(json["vapour"]["temperature"].get<double>(), 299.577, 0.0005);
}

TEST_F(CliProcess, AmbientOptionsChangeTheExergy) {
    // Ambient temperature alone changes the exergy. Adding ambient pressure changes it again,
    // checked only to within half a unit.
    const auto run = Cli("-p 1 -t 300 --ambient-temperature 20 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(nlohmann::json::parse(run.out)["vapour"]["exergy"].get<double>(), 963.336, 0.001);
    const auto both = Cli("-p 1 -t 300 --ambient-pressure 0.1 --ambient-temperature 20 --json");
    EXPECT_NEAR(nlohmann::json::parse(both.out)["vapour"]["exergy"].get<double>(), 966, 0.5);
}

TEST_F(CliProcess, PreciseGivesUnroundedValuesInEveryForm) {
    const auto json = nlohmann::json::parse(Cli("-p 1 -t 300 --json --precise").out);
    const double h = json["vapour"]["enthalpy"].get<double>();
    // With --precise, JSON gives the unrounded double: close to the rounded 3052.143 but not equal
    // to it.
    EXPECT_NEAR(h, 3052.143, 0.0005);
    EXPECT_NE(h, 3052.143);
    const auto table = Cli("-p 1 -t 300 --precise");
    EXPECT_EQ(table.status, 0);
    std::ostringstream shortest;
    shortest.precision(17);
    // In the table, the rounded text followed by a space must not appear, while the longer digits
    // must.
    EXPECT_EQ(table.out.find("3052.143 "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("3052.143158"), std::string::npos) << table.out;
    // Batch output honours --precise too.
    const auto batch = Cli("--batch - --precise", "pressure,temperature\n1,300\n");
    EXPECT_NE(batch.out.find("3052.143158"), std::string::npos) << batch.out;
}

TEST_F(CliProcess, FaultExitsWithOneAndAChineseMessage) {
    // Pressure 19.75 alone faults: exit 1 and nothing on standard output.
    const auto table = Cli("-p 19.75");
    EXPECT_EQ(table.status, 1);
    EXPECT_TRUE(table.out.empty()) << table.out;
    EXPECT_NE(table.err.find("19.746 MPa"), std::string::npos) << table.err;
    const auto json = Cli("-p 19.75 --json");
    EXPECT_EQ(json.status, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    // The JSON then holds only the error key.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_NE(parsed["error"].get<std::string>().find("饱和水"), std::string::npos);
}

TEST_F(CliProcess, JsonErrorStaysValidWhenTheBoxTextIsNotUtf8) {
    // The shell builds a pressure text ending in the bytes 0xFF and 0xFE, which are not UTF-8. The
    // error that quotes it must still be JSON the parser accepts.
    const auto run = Cli("-p \"$(printf '1e400\\377\\376')\" --json");
    EXPECT_EQ(run.status, 1) << run.err;
    const auto parsed = nlohmann::json::parse(run.out);
    EXPECT_NE(parsed["error"].get<std::string>().find("1e400"), std::string::npos);
}

TEST_F(CliProcess, BatchWithAFaultingRowInTheMiddle) {
    // Four rows: a good one, a fault, one with every input empty, and pressure with enthalpy.
    const auto file = Write("in.csv", "pressure,temperature,enthalpy\n1,300,\n19.75,,\n,,\n1,,2000\n");
    const auto run = Cli("--batch '" + file.string() + "'");
    // A batch exits with 1 when any row faulted.
    EXPECT_EQ(run.status, 1) << run.err;
    std::istringstream lines(run.out);
    std::string header, ok, faulted, empty, wet, extra;
    std::getline(lines, header);
    std::getline(lines, ok);
    std::getline(lines, faulted);
    std::getline(lines, empty);
    std::getline(lines, wet);
    // There is exactly one output line per data line after the header.
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("pressure,temperature,enthalpy,liquid_pressure,", 0), 0u) << header;
    // Three echoed inputs, the third empty, then the nine values of each side, then empty error
    // and notices.
    EXPECT_EQ(ok, "1,300,,1,300,3052.143,7.125,120.116,0.25798,8.593,0,1105.839,"
                  "1,300,3052.143,7.125,120.116,0.25798,8.593,0,1105.839,,");
    // Two empty echoed inputs, eighteen empty results, then the message.
    EXPECT_EQ(faulted.rfind("19.75" + std::string(2 + 18 + 1, ','), 0), 0u) << faulted;
    // Index 5 + 21 = 26 is the first byte after those commas, so the message must begin there.
    EXPECT_NE(faulted[5 + 21], ',') << faulted;
    EXPECT_NE(faulted.find("19.746 MPa"), std::string::npos) << faulted;
    // A row with every input empty is not a fault; it gives zeros on both sides.
    EXPECT_EQ(empty, ",,,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,");
    EXPECT_EQ(wet.rfind("1,,2000,1,179.884,0,0,", 0), 0u) << wet;
}

TEST_F(CliProcess, BatchFromStandardInputWithAllRowsGood) {
    // "-" reads the batch from standard input, and all rows good gives exit 0.
    const auto run = Cli("--batch -", "temperature\n100\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n100,0,100,"), std::string::npos) << run.out;
}

TEST_F(CliProcess, MalformedCsvIsReportedByLineAndReadableRowsAreWritten) {
    const auto file = Write("bad.csv", "pressure,temperature\n1,300\n1,300,9\n0.1,\"100\n1,180\n");
    const auto run = Cli("--batch '" + file.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("bad.csv:3:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bad.csv:4:"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\n1,300,1,300,3052.143,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n1,180,1,180,"), std::string::npos) << run.out;
}

TEST_F(CliProcess, UsageErrorsExitWithTwo) {
    // The cases are an unknown option, a file that cannot be opened, --batch with a single-request
    // option or with --json, an option missing its value, and a bare argument.
    const char* cases[] = {
        "--no-such-option",
        "--batch '/nonexistent/dir/in.csv'",
        "--batch - -p 1",
        "--batch - --json",
        "-p",
        "stray-argument",
    };
    for (const char* args : cases) {
        // Every case gets the same valid input, so only the arguments can fail.
        const auto run = Cli(args, "pressure\n1\n");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_FALSE(run.err.empty()) << args;
        EXPECT_TRUE(run.out.empty()) << args << "\n" << run.out;
    }
    // A header without any input column is a usage error too.
    const auto header = Cli("--batch -", "note,id\n1,300\n");
    EXPECT_EQ(header.status, 2);
    EXPECT_NE(header.err.find("header"), std::string::npos) << header.err;
}

TEST_F(CliProcess, HelpExplainsOptionsWithExamples) {
    // Help goes to standard output with exit 0 and names every option.
    const auto run = Cli("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--pressure", "--temperature", "--enthalpy", "--entropy", "--dryness",
                             "--ambient-pressure", "--ambient-temperature", "--json", "--precise", "--batch",
                             "Exit status", "Examples", "MPa"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

// The executable started with the given descriptors as its standard input, output and error.
pid_t Spawn(const std::vector<std::string>& args, int in, int out, int err) {
    const pid_t pid = ::fork();
    // In the child, the given descriptors become 0, 1 and 2. The dup2 copies do not carry
    // close-on-exec, so they survive execv while the O_CLOEXEC originals close. _exit(127) runs
    // only if execv returns, which means it failed.
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // argv[0] is the executable path, followed by the arguments and ended by the null pointer
        // execv needs.
        std::vector<char*> argv;
        std::string path = TORVANEL_CLI_PATH;
        argv.push_back(path.data());
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Blocks until the child ends; returns -1 if it did not exit normally, for example on a signal.
int Wait(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void WriteAll(int fd, const std::string& text) {
    // write may take fewer bytes than asked, as on a full pipe, so this loops until all are
    // written. ASSERT_GT returns only from this function.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
}

// Reads `fd` until `part` has come or `seconds` have passed; false on timeout or end.
bool ReadUntil(int fd, std::string& got, const std::string& part, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (got.find(part) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // poll waits at most 100 ms, so the deadline is checked at least that often even when no
        // data comes.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of stream or a read error ends the wait unfulfilled.
        if (n <= 0) return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads until read returns 0 or an error.
std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

TEST_F(CliProcess, AFailedWriteIsReportedAndExitsWithTwo) {
    // Every case writes into /dev/full, where each write fails for lack of space.
    const auto file = Write("in.csv", "pressure,temperature\n1,300\n");
    const std::string cases[] = {
        "--batch '" + file.string() + "'", "--batch '" + file.string() + "' --jobs 2", "-p 1 -t 300",
        "-p 1 -t 300 --json", "-p 19.75 --json", "--help",
    };
    for (const auto& args : cases) {
        const auto run = Cli(args, "", ">/dev/full");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("cannot write standard output: No space left on device"), std::string::npos)
            << args << "\n" << run.err;
    }
}

TEST_F(CliProcess, AStrayQuoteLosesNoRow) {
    const auto run = Cli("--batch -", "pressure,temperature\n1,\"300\n2,300\n3,300\n4,3\"00\n5,300\n");
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 6u) << run.out;
    EXPECT_NE(rows[1].find("第 2 行"), std::string::npos);
    EXPECT_EQ(rows[2].rfind("2,300,2,300,", 0), 0u);
    EXPECT_EQ(rows[3].rfind("3,300,3,300,", 0), 0u);
    EXPECT_NE(rows[4].find("第 5 行"), std::string::npos);
    EXPECT_EQ(rows[5].rfind("5,300,5,300,", 0), 0u);
    // Standard input appears in diagnostics as "<stdin>".
    EXPECT_NE(run.err.find("<stdin>:2:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<stdin>:5:"), std::string::npos) << run.err;
}

TEST_F(CliProcess, InputThatCannotBeReadExitsWithTwoAndTheReason) {
    struct Case {
        std::string args, redirects, message;
    };
    const std::string dir = dir_.string();
    // The cases are a directory given as the file, a file whose read fails, standard input
    // redirected from a directory, and a missing file. Each message carries the system's reason.
    const Case cases[] = {
        {"--batch " + dir, "", std::string("cannot read '").append(dir).append("': Is a directory")},
        {"--batch /proc/self/mem", "", "cannot read '/proc/self/mem': Input/output error"},
        {"--batch -", "<" + dir, "cannot read standard input: Is a directory"},
        {"--batch " + (dir_ / "missing.csv").string(), "", "missing.csv': No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto run = Cli(c.args, "", c.redirects);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST_F(CliProcess, RowsShorterThanTheHeaderAreErrorRows) {
    // A single field under a two-column header.
    const auto run = Cli("--batch -", "pressure,temperature\n1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("第 2 行的 CSV 格式有误（字段比表头少）"), std::string::npos) << run.out;
    // 179.884 is what pressure 1 alone gives, and it must not appear: the short row is not
    // computed.
    EXPECT_EQ(run.out.find("179.884"), std::string::npos) << run.out;  // not computed as pressure alone
    EXPECT_NE(run.err.find("<stdin>:2: a row with 1 field, but the header has 2"), std::string::npos) << run.err;
}

TEST_F(CliProcess, HeaderSpellingsAreRecognisedOrRefused) {
    // Reference output for the plain spelling.
    const auto expected = Cli("--batch -", "pressure,temperature\n1,300\n");
    for (const char* header : {"Pressure,TEMPERATURE", " pressure , temperature ", "pressure (MPa),temperature (°C)",
                               "压力(MPa),温度（度）", "压力,温度"}) {
        const auto run = Cli("--batch -", std::string(header) + "\n1,300\n");
        EXPECT_EQ(run.status, 0) << header << "\n" << run.err;
        // Only the header line echoes the spelling, so the output from the first newline on must
        // match the reference.
        EXPECT_EQ(run.out.substr(run.out.find('\n')), expected.out.substr(expected.out.find('\n'))) << header;
    }
    // Refused spellings exit with 2 before writing anything and name the column.
    for (const char* header : {"pressure,temp", "pressure,t", "pressure (bar),temperature", "压强,温度"}) {
        const auto run = Cli("--batch -", std::string(header) + "\n1,300\n");
        EXPECT_EQ(run.status, 2) << header;
        EXPECT_TRUE(run.out.empty()) << header;
        EXPECT_NE(run.err.find("column '"), std::string::npos) << run.err;
    }
}

TEST_F(CliProcess, ShortOptionsWithAnEqualsSign) {
    const auto spaced = Cli("-p 1 -t 300");
    // "-p=1" must behave exactly as "-p 1".
    const auto equals = Cli("-p=1 -t=300");
    EXPECT_EQ(equals.status, 0) << equals.err;
    EXPECT_EQ(equals.out, spaced.out);
    EXPECT_EQ(Cli("-H=3051.2 -s=7.1229 --json").out, Cli("-H 3051.2 -s 7.1229 --json").out);
}

TEST_F(CliProcess, EchoedCellsAreNeutralisedForSpreadsheets) {
    // Echoed cells are neutralised as in the in-process runs; the first row's formula stays quoted
    // after its apostrophe.
    const auto run = Cli("--batch -", "pressure,note\n-1.5,\"=HYPERLINK(\"\"x\"\")\"\n1,@SUM(1)\n1,\"\t=1\"\n1,+cmd|x\n");
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u) << run.out << run.err;
    EXPECT_EQ(rows[1].rfind("-1.5,\"'=HYPERLINK(\"\"x\"\")\",", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("1,'@SUM(1),", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3].rfind("1,'\t=1,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[4].rfind("1,'+cmd|x,", 0), 0u) << rows[4];
}

TEST_F(CliProcess, ControlCharactersNeverReachTheTerminalRaw) {
    // The pressure text carries an escape sequence and a bell byte, and the message on standard
    // error shows them escaped.
    const auto single = Cli("-p \"$(printf '1e400\\033[2J\\007')\"");
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(single.err.find('\033'), std::string::npos) << single.err;
    EXPECT_EQ(single.err.find('\007'), std::string::npos) << single.err;
    EXPECT_NE(single.err.find("\\x1b[2J\\x07"), std::string::npos) << single.err;
    // A header cell with an OSC sequence and 300 letters; diagnostics must stay escaped and short.
    const auto batch = Cli("--batch -", std::string("pressure,\033]0;x\007") + std::string(300, 'n') + "\n1,2\n");
    EXPECT_EQ(batch.err.find('\033'), std::string::npos) << batch.err;
    EXPECT_LT(batch.err.size(), 200u) << batch.err;
}

TEST_F(CliProcess, JobsGiveTheBytesOfOneJob) {
    // 30000 rows over 997 pressures. Every third row gives pressure with enthalpy, and the others
    // give pressure with temperature.
    std::string csv = "pressure,temperature,enthalpy\n";
    for (int i = 0; i < 30000; ++i)
        csv += std::to_string(0.01 * (i % 997 + 1)) + "," + (i % 3 ? "300" : "") + "," + (i % 3 ? "" : "2800") + "\n";
    const auto file = Write("in.csv", csv);
    const auto one = Cli("--batch '" + file.string() + "' --jobs 1");
    const auto two = Cli("--batch '" + file.string() + "' -j 2");
    const auto all = Cli("--batch '" + file.string() + "'");
    EXPECT_EQ(one.status, 0) << one.err;
    // 30001 lines: the header plus one per row.
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 30001);
    EXPECT_EQ(two.out, one.out);
    // Without --jobs, the default must give the same bytes.
    EXPECT_EQ(all.out, one.out);
    // --jobs 0, and --jobs without --batch, are usage errors.
    EXPECT_EQ(Cli("--batch - --jobs 0").status, 2);
    EXPECT_EQ(Cli("-p 1 --jobs 2").status, 2);
}

// `--batch - --jobs N` fed and read through pipes while it runs.
class PipedBatch {
public:
    // The child gets the read end of one pipe and the write end of another, with standard error
    // going to /dev/null. The parent closes its copies of the child's ends. That way, closing in_
    // gives the child end of input, and the child's exit gives the parent end of output.
    explicit PipedBatch(const char* jobs) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipes";
        const int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = Spawn({"--batch", "-", "--jobs", jobs}, in[0], out[1], err);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err);
        in_ = in[1];
        out_ = out[0];
    }
    // Blocks while the pipe is full, until the child reads.
    void Send(const std::string& text) { WriteAll(in_, text); }
    // True once the output so far holds `part`.
    bool Await(const std::string& part) { return ReadUntil(out_, got_, part, 60); }
    // Ends the input, reads the rest and returns the exit status.
    int Finish() {
        ::close(in_);
        // Input is closed first, so the child can finish and close its output, which ends this
        // read.
        got_ += ReadToEnd(out_);
        ::close(out_);
        return Wait(pid_);
    }
    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return got_; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string got_;
};

TEST_F(CliProcess, RowsComeOutBeforeTheInputEnds) {
    // Each data row must appear in the output while standard input is still open, with one job and
    // with two.
    for (const char* jobs : {"1", "2"}) {
        PipedBatch batch(jobs);
        batch.Send("pressure,temperature\n1,300\n");
        EXPECT_TRUE(batch.Await("\n1,300,1,300,")) << jobs << ": " << batch.Output();
        batch.Send("2,300\n");
        EXPECT_TRUE(batch.Await("\n2,300,2,300,")) << jobs << ": " << batch.Output();
        EXPECT_EQ(batch.Finish(), 0);
        // Three lines: the header and two rows.
        EXPECT_EQ(std::count(batch.Output().begin(), batch.Output().end(), '\n'), 3) << batch.Output();
    }
}

// Peak resident set (VmHWM, KiB) of a running process since its exec.
long PeakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST_F(CliProcess, MemoryStaysBoundedOnAHugeLineOfCommas) {
    for (const char* jobs : {"1", "2"}) {
        PipedBatch batch(jobs);
        batch.Send("pressure,temperature\n1,300\n");
        const std::string block(1 << 20, ',');
        for (int i = 0; i < 24; ++i) batch.Send(block);
        batch.Send("\n2,300\n");
        // Measured while the batch waits for more input, after it has dealt with the line.
        EXPECT_TRUE(batch.Await("\n2,300,2,300,")) << batch.Output();
        // Read while the process still lives, before Finish reaps it and its /proc entry goes
        // away.
        const long peak = PeakResidentKiB(batch.Pid());
        EXPECT_EQ(batch.Finish(), 1);
        EXPECT_NE(batch.Output().find("第 3 行的 CSV 格式有误（一行超过 1 MiB）"), std::string::npos) << batch.Output();
        // Kept: one row of at most 1 MiB and a read block, whatever the line's length (24 MiB here).
        EXPECT_GT(peak, 0);
        // 160 * 1024 KiB is 160 MiB.
        EXPECT_LT(peak, 160 * 1024) << "peak resident set in KiB, --jobs " << jobs;
    }
}

TEST_F(CliProcess, ProgressOnlyWhenStandardErrorIsATerminalAndTheRowsGoElsewhere) {
    std::string rows;
    // These 3000 rows are sent twice, making 6000 rows.
    for (int i = 0; i < 3000; ++i) rows += "1,300\n";
    // The three modes: standard error on a pty with rows to a file, both streams on the same pty,
    // or neither on a terminal.
    enum class Mode { ErrorOnTerminal, BothOnTerminal, NoTerminal };
    for (Mode mode : {Mode::ErrorOnTerminal, Mode::BothOnTerminal, Mode::NoTerminal}) {
        SCOPED_TRACE(static_cast<int>(mode));
        int in[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        int master = -1, slave = -1;
        if (mode != Mode::NoTerminal) {
            // The master is close-on-exec so the child does not hold it; the slave goes to the
            // child as standard error.
            ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
            ::fcntl(master, F_SETFD, FD_CLOEXEC);
        } else {
            // Without a terminal, standard error goes to a file, which is read back to check that
            // it stays empty.
            slave = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        }
        const fs::path outPath = dir_ / "out.csv";
        const int out = mode == Mode::BothOnTerminal
                            ? ::dup(slave)
                            : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t pid = Spawn({"--batch", "-"}, in[0], out, slave);
        ::close(in[0]);
        ::close(out);
        ::close(slave);
        // Rows arrive in two bursts a second apart, so that the batch runs long enough to show progress.
        WriteAll(in[1], "pressure,temperature\n" + rows);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        WriteAll(in[1], rows);
        ::close(in[1]);
        std::string terminal;
        // The pty is drained before waiting, since a child writing to a pty that nobody reads
        // could block once its buffer fills.
        if (master >= 0) {
            terminal = ReadToEnd(master);  // ends with EIO once the child has gone
            ::close(master);
        }
        EXPECT_EQ(Wait(pid), 0);
        if (mode == Mode::BothOnTerminal) {
            // With the rows on the terminal, no progress line is shown, and the output holds just
            // the header and 6000 rows.
            EXPECT_EQ(terminal.find(" rows/s"), std::string::npos);
            EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 6001);
            continue;
        }
        const std::string csv = Slurp(outPath);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6001);
        // No progress text gets into the CSV file.
        EXPECT_EQ(csv.find("rows"), std::string::npos);
        if (mode == Mode::ErrorOnTerminal) {
            EXPECT_NE(terminal.find(" rows/s"), std::string::npos) << terminal;
            // A final summary names the 6000 rows.
            EXPECT_NE(terminal.find("6000 rows in "), std::string::npos) << terminal;
        } else {
            const std::string err = Slurp(dir_ / "stderr");
            EXPECT_TRUE(err.empty()) << err;
        }
    }
}

TEST_F(CliProcess, TextsTheLeadingNumberRuleReadsAsZeroAreNoticed) {
    // Temperature alone serves as the reference.
    const auto zero = nlohmann::json::parse(Cli("-t 300 --json").out);
    // Each of these texts is read in part as 0.
    for (const char* text : {"nan", "inf", "0x10", "=1+1"}) {
        const auto run = Cli(std::string("-p '") + text + "' -t 300 --json");
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["vapour"], zero["vapour"]) << text;  // read as 0: temperature alone
        ASSERT_TRUE(json.contains("notices")) << text;
        EXPECT_EQ(json["notices"][0]["code"], "partly_read") << text;
    }
    const auto batch = Cli("--batch -", "pressure,temperature\nnan,300\n=1+1,300\n");
    EXPECT_EQ(batch.status, 0) << batch.err;
    std::istringstream lines(batch.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u) << batch.out;
    EXPECT_NE(rows[1].find(",partly_read: "), std::string::npos) << rows[1];
    // The formula is neutralised in the echo but is still noticed.
    EXPECT_EQ(rows[2].rfind("'=1+1,300,", 0), 0u) << rows[2];
    EXPECT_NE(rows[2].find(",partly_read: "), std::string::npos) << rows[2];
}

// IF97's numbers are always named: a title or JSON field for IF97 alone, both side by side
// with their difference under --compare, prefixed columns in a batch.
TEST_F(CliProcess, FormulationsAndTheirComparison) {
    const auto if97 = Cli("-p 1 -t 300 --formulation if97");
    EXPECT_EQ(if97.status, 0) << if97.err;
    // --formulation if97 names the formulation in a title line at the very start of the output.
    EXPECT_EQ(if97.out.rfind("按 IAPWS-IF97 计算\n", 0), 0u) << if97.out;
    EXPECT_NE(if97.out.find("3051.703"), std::string::npos) << if97.out;  // IF97's h at 1 MPa, 300 °C

    const auto json = nlohmann::json::parse(Cli("-p 1 -t 300 --formulation if97 --json").out);
    EXPECT_EQ(json["formulation"], "if97");
    EXPECT_EQ(json["vapour"]["enthalpy"].get<double>(), 3051.703);
    // By default the JSON names no formulation.
    EXPECT_FALSE(nlohmann::json::parse(Cli("-p 1 -t 300 --json").out).contains("formulation"));

    const auto compared = nlohmann::json::parse(Cli("-p 1 -t 300 --compare --json").out);
    EXPECT_EQ(compared["ifc67"]["vapour"]["enthalpy"].get<double>(), 3052.143);
    EXPECT_EQ(compared["if97"]["vapour"]["enthalpy"].get<double>(), 3051.703);
    // Differences are IF97 minus IFC-67: 3051.703 - 3052.143 = -0.44. The relative difference is
    // -0.44 / 3052.143, about -0.000144, which the table shows as -0.0144 percent.
    EXPECT_EQ(compared["difference"]["vapour"]["enthalpy"]["absolute"].get<double>(), -0.44);
    EXPECT_EQ(compared["difference"]["vapour"]["enthalpy"]["relative"].get<double>(), -0.000144);
    const auto table = Cli("-p 1 -t 300 --compare");
    EXPECT_EQ(table.status, 0) << table.err;
    for (const char* part : {"IFC-67", "IAPWS-IF97", "差值", "相对差(%)", "3052.143", "3051.703", "-0.44", "-0.0144"})
        EXPECT_NE(table.out.find(part), std::string::npos) << part << "\n" << table.out;

    // One side faults, the other answers: exit 1, the fault named by formulation.
    const auto hot = Cli("-p 25 --compare --json");
    // At pressure 25 alone, IFC-67 faults while the other side answers; a difference lacking one
    // side is null.
    EXPECT_EQ(hot.status, 1);
    const auto faulted = nlohmann::json::parse(hot.out);
    EXPECT_TRUE(faulted["ifc67"].contains("error"));
    EXPECT_TRUE(faulted["difference"]["liquid"]["enthalpy"]["absolute"].is_null());

    // Three rows: a good one, 25 alone, and a stray quote.
    const auto batch = Cli("--batch - --compare", "pressure,temperature\n1,300\n25,\n1,\"3\"00\n");
    EXPECT_EQ(batch.status, 1);
    std::istringstream lines(batch.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 4u) << batch.out;
    // The column groups come in order: IFC-67 results with error and notices, then the if97_ ones,
    // then the difference_ columns ending with the relative exergy difference.
    for (const char* column : {",error,notices,if97_liquid_pressure,", ",if97_error,if97_notices,difference_liquid_pressure,",
                               ",difference_vapour_exergy_relative"})
        EXPECT_NE(rows[0].find(column), std::string::npos) << column;
    EXPECT_NE(rows[1].find(",3052.143,"), std::string::npos);
    EXPECT_NE(rows[1].find(",3051.703,"), std::string::npos);
    EXPECT_NE(rows[1].find(",-0.44,"), std::string::npos);
    const auto commas = [](const std::string& row) { return std::count(row.begin(), row.end(), ','); };
    EXPECT_EQ(commas(rows[1]), commas(rows[0]));
    // Every row has as many commas as the header, the unreadable one included.
    EXPECT_EQ(commas(rows[3]), commas(rows[0])) << rows[3];  // a row that cannot be read
    const auto alone = Cli("--batch - --formulation if97", "pressure,temperature\n1,300\n");
    // With IF97 alone, its columns are still prefixed.
    EXPECT_EQ(alone.out.rfind("pressure,temperature,if97_liquid_pressure,", 0), 0u) << alone.out;
    EXPECT_NE(alone.out.find(",if97_error,if97_notices\n"), std::string::npos) << alone.out;
}

}  // namespace

