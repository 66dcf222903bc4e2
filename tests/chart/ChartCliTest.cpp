// torvanel-cli chart as a process with no display: the files it writes and its statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, named after the test and the process id so that
// parallel runs do not collide; TearDown removes it with everything the command wrote.
class ChartCli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("torvanel-chart-test-") + info->name() + "-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command with no display and no platform chosen, as on CI.
    int Run(const std::string& arguments) {
        // env -u removes the display variables, so the command has to work headless; its stdout
        // and stderr go to files in the test's folder.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                    std::string(TORVANEL_CLI_PATH) + " chart " + arguments + " >" +
                                    (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(command.c_str());
        // A process killed by a signal yields −1, so it cannot pass for any exit status the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Err() const {
        std::ifstream in(dir_ / "err.txt");
        // The whole of stderr, attached to failed checks so their cause shows.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {0, 0};
    const QByteArray head = file.read(24);
    // A PNG begins with an 8-byte signature, a 4-byte chunk length and "IHDR" at offset 12; any
    // mismatch or a short file gives {0, 0}, so a size check fails instead of reading garbage.
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") return {0, 0};
    auto be = [&](int at) {
        // Four bytes read big-endian; width sits at offset 16 and height at 20.
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return {int(be(16)), int(be(20))};
}

TEST_F(ChartCli, WritesAPngOfTheAskedSizeForEachDiagram) {
    for (const char* diagram : {"hs", "ts", "ph"}) {
        const fs::path out = dir_ / (std::string(diagram) + ".png");
        // Each diagram must exit 0 and produce exactly the width and height asked for.
        EXPECT_EQ(Run(std::string(diagram) + " --out " + out.string() + " --width 640 --height 480 -p 1 -t 300"), 0)
            << Err();
        EXPECT_EQ(PngSize(out), std::make_pair(640, 480)) << diagram;
    }
}

TEST_F(ChartCli, WritesAnSvgThatParses) {
    const fs::path out = dir_ / "hs.svg";
    ASSERT_EQ(Run("hs --out " + out.string() + " -H 3000 -s 7 --range 2500:3500,6:8"), 0) << Err();
    QFile file(QString::fromStdString(out.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    bool root = false;
    int texts = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg")) {
            root = true;
            // An SVG must parse as XML, carry a 1200 × 850 viewBox and hold more than 20 text
            // elements.
            EXPECT_EQ(xml.attributes().value(QLatin1String("viewBox")).toString(), QStringLiteral("0 0 1200 850"));
        }
        if (xml.isStartElement() && xml.name() == QLatin1String("text")) ++texts;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    EXPECT_GT(texts, 20);  // ticks, labels, titles
}

TEST_F(ChartCli, AStateThatFaultsIsReportedAndTheChartStillWritten) {
    const fs::path out = dir_ / "fault.png";
    // A state that faults exits 1, not 2, yet the chart is still written at its default 1200 × 850
    // size.
    EXPECT_EQ(Run("hs --out " + out.string() + " -p 30"), 1);  // saturated water at 30 MPa
    // The fault message has to reach stderr.
    EXPECT_NE(Err().find("错误"), std::string::npos);
    EXPECT_EQ(PngSize(out), std::make_pair(1200, 850));
}

TEST_F(ChartCli, UsageErrors) {
    const std::string out = (dir_ / "x.png").string();
    const std::string cases[] = {
        "xy --out " + out,                              // no such diagram
        "hs",                                           // no --out
        "hs --out " + (dir_ / "x.txt").string(),        // neither PNG nor SVG
        "hs --out " + out + " --range 1:2",             // one span only
        "hs --out " + out + " --range 3:2,5:9",         // empty span
        "ph --out " + out + " --range 0:10,0:4000",     // log axis from 0
        "hs --out " + out + " --width 5",               // too small
        "hs --out " + (dir_ / "missing" / "x.png").string(),  // unwritable
    };
    // Every malformed request, including an output folder that does not exist, must exit 2, apart
    // from the 1 of a fault.
    for (const std::string& arguments : cases) EXPECT_EQ(Run(arguments), 2) << arguments;
}

}  // namespace
