// torvanel-cli run as a process: options, output forms, batches and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("torvanel-cli-test-") + info->name() + "-" +
                                            std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs the executable with shell-quoted arguments and the given standard input.
    Outcome Cli(const std::string& args, const std::string& input = "") {
        const fs::path in = Write("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = std::string("'") + TORVANEL_CLI_PATH + "' " + args + " <'" + in.string() +
                                    "' >'" + out.string() + "' 2>'" + err.string() + "'";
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
    const auto run = Cli("--pressure 1 --temperature 300");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* part : {"过冷水 饱和水", "过热蒸汽饱和蒸汽", "压力(MPa)", "比焓(kJ/kg)", "3052.143",
                             "0.25798", "8.593", "1105.839", "火用 e (kJ/kg)"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(CliProcess, ShortOptionsTakeTheBoxTextsWithTheLeadingNumberRule) {
    const auto longForm = Cli("--pressure 1 --temperature 300");
    const auto shortForm = Cli("-p 1MPa -t '300 °C'");
    EXPECT_EQ(shortForm.status, 0) << shortForm.err;
    // The same table; the dropped units are noticed under it.
    EXPECT_EQ(shortForm.out.substr(0, longForm.out.size()), longForm.out);
    EXPECT_NE(shortForm.out.find("注意：「压力(MPa)」一栏的“1MPa”", longForm.out.size()), std::string::npos) << shortForm.out;
    const auto negative = Cli("-p 1 -x -0.1 --json");
    EXPECT_EQ(negative.status, 0) << negative.err;
    EXPECT_EQ(nlohmann::json::parse(negative.out)["vapour"]["dryness"].get<double>(), -0.1);
}

TEST_F(CliProcess, NoticesFollowTheTableAndJoinTheJson) {
    const auto table = Cli("-p 100 -t 500");
    EXPECT_EQ(table.status, 0) << table.err;
    const auto tableEnd = table.out.find("火用 e (kJ/kg)");
    const auto notice = table.out.find("注意：压力 100 MPa、温度 500 °C 的过热蒸汽位于近临界区");
    EXPECT_NE(notice, std::string::npos) << table.out;
    EXPECT_GT(notice, tableEnd);

    const auto json = nlohmann::json::parse(Cli("-p 100 -t 500 --json").out);
    EXPECT_EQ(json["vapour"]["enthalpy"].get<double>(), -430.5);
    ASSERT_EQ(json["notices"].size(), 3u);
    EXPECT_EQ(json["notices"][0]["code"], "near_critical_extrapolated");
    EXPECT_NE(json["notices"][0]["text"].get<std::string>().find("54.93569 MPa"), std::string::npos);
    EXPECT_EQ(json["notices"][1]["code"], "no_saturation_above_critical");

    const auto clean = nlohmann::json::parse(Cli("-p 1 -t 300 --json").out);
    EXPECT_FALSE(clean.contains("notices"));
    EXPECT_EQ(Cli("-p 1 -t 300").out.find("注意"), std::string::npos);
}

TEST_F(CliProcess, NoticesAccompanyAFault) {
    const auto json = Cli("-p 19.75MPa --json");
    EXPECT_EQ(json.status, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_NE(parsed["error"].get<std::string>().find("19.746 MPa"), std::string::npos);
    ASSERT_EQ(parsed["notices"].size(), 1u);
    EXPECT_EQ(parsed["notices"][0]["code"], "partly_read");

    const auto table = Cli("-p 19.75MPa");
    EXPECT_EQ(table.status, 1);
    EXPECT_TRUE(table.out.empty()) << table.out;
    EXPECT_LT(table.err.find("错误："), table.err.find("注意：「压力(MPa)」"));
}

TEST_F(CliProcess, JsonGivesBothSidesAsNumbers) {
    const auto run = Cli("-H 3051.2 -s 7.1229 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["vapour"]["pressure"].get<double>(), 1.001);
    EXPECT_EQ(json["vapour"]["enthalpy"].get<double>(), 3051.2);
    EXPECT_EQ(json["vapour"]["entropy"].get<double>(), 7.123);
    EXPECT_EQ(json["vapour"]["exergy"].get<double>(), 1105.509);
    EXPECT_EQ(json["liquid"]["enthalpy"].get<double>(), 0.0);
    EXPECT_EQ(json["liquid"]["saturation_temperature"].get<double>(), 0.0);
    EXPECT_NEAR(json["vapour"]["temperature"].get<double>(), 299.577, 0.0005);
}

TEST_F(CliProcess, AmbientOptionsChangeTheExergy) {
    const auto run = Cli("-p 1 -t 300 --ambient-temperature 20 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(nlohmann::json::parse(run.out)["vapour"]["exergy"].get<double>(), 963.336, 0.001);
    const auto both = Cli("-p 1 -t 300 --ambient-pressure 0.1 --ambient-temperature 20 --json");
    EXPECT_NEAR(nlohmann::json::parse(both.out)["vapour"]["exergy"].get<double>(), 966, 0.5);
}

TEST_F(CliProcess, PreciseGivesUnroundedValuesInEveryForm) {
    const auto json = nlohmann::json::parse(Cli("-p 1 -t 300 --json --precise").out);
    const double h = json["vapour"]["enthalpy"].get<double>();
    EXPECT_NEAR(h, 3052.143, 0.0005);
    EXPECT_NE(h, 3052.143);
    const auto table = Cli("-p 1 -t 300 --precise");
    EXPECT_EQ(table.status, 0);
    std::ostringstream shortest;
    shortest.precision(17);
    EXPECT_EQ(table.out.find("3052.143 "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("3052.143158"), std::string::npos) << table.out;
    const auto batch = Cli("--batch - --precise", "pressure,temperature\n1,300\n");
    EXPECT_NE(batch.out.find("3052.143158"), std::string::npos) << batch.out;
}

TEST_F(CliProcess, FaultExitsWithOneAndAChineseMessage) {
    const auto table = Cli("-p 19.75");
    EXPECT_EQ(table.status, 1);
    EXPECT_TRUE(table.out.empty()) << table.out;
    EXPECT_NE(table.err.find("19.746 MPa"), std::string::npos) << table.err;
    const auto json = Cli("-p 19.75 --json");
    EXPECT_EQ(json.status, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_NE(parsed["error"].get<std::string>().find("饱和水"), std::string::npos);
}

TEST_F(CliProcess, JsonErrorStaysValidWhenTheBoxTextIsNotUtf8) {
    const auto run = Cli("-p \"$(printf '1e400\\377\\376')\" --json");
    EXPECT_EQ(run.status, 1) << run.err;
    const auto parsed = nlohmann::json::parse(run.out);
    EXPECT_NE(parsed["error"].get<std::string>().find("1e400"), std::string::npos);
}

TEST_F(CliProcess, BatchWithAFaultingRowInTheMiddle) {
    const auto file = Write("in.csv", "pressure,temperature,enthalpy\n1,300,\n19.75,,\n,,\n1,,2000\n");
    const auto run = Cli("--batch '" + file.string() + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    std::istringstream lines(run.out);
    std::string header, ok, faulted, empty, wet, extra;
    std::getline(lines, header);
    std::getline(lines, ok);
    std::getline(lines, faulted);
    std::getline(lines, empty);
    std::getline(lines, wet);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("pressure,temperature,enthalpy,liquid_pressure,", 0), 0u) << header;
    EXPECT_EQ(ok, "1,300,,1,300,3052.143,7.125,120.116,0.25798,8.593,0,1105.839,"
                  "1,300,3052.143,7.125,120.116,0.25798,8.593,0,1105.839,,");
    // Two empty echoed inputs, eighteen empty results, then the message.
    EXPECT_EQ(faulted.rfind("19.75" + std::string(2 + 18 + 1, ','), 0), 0u) << faulted;
    EXPECT_NE(faulted[5 + 21], ',') << faulted;
    EXPECT_NE(faulted.find("19.746 MPa"), std::string::npos) << faulted;
    EXPECT_EQ(empty, ",,,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,");
    EXPECT_EQ(wet.rfind("1,,2000,1,179.884,0,0,", 0), 0u) << wet;
}

TEST_F(CliProcess, BatchFromStandardInputWithAllRowsGood) {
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
    const char* cases[] = {
        "--no-such-option",
        "--batch '/nonexistent/dir/in.csv'",
        "--batch - -p 1",
        "--batch - --json",
        "-p",
        "stray-argument",
    };
    for (const char* args : cases) {
        const auto run = Cli(args, "pressure\n1\n");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_FALSE(run.err.empty()) << args;
        EXPECT_TRUE(run.out.empty()) << args << "\n" << run.out;
    }
    const auto header = Cli("--batch -", "note,id\n1,300\n");
    EXPECT_EQ(header.status, 2);
    EXPECT_NE(header.err.find("header"), std::string::npos) << header.err;
}

TEST_F(CliProcess, HelpExplainsOptionsWithExamples) {
    const auto run = Cli("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--pressure", "--temperature", "--enthalpy", "--entropy", "--dryness",
                             "--ambient-pressure", "--ambient-temperature", "--json", "--precise", "--batch",
                             "Exit status", "Examples", "MPa"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

}  // namespace
