// The table and JSON forms of one request.
#include <gtest/gtest.h>

#include <string>

#include "Output.h"
#include "Request.h"

namespace {

// Display width counts each CJK character and each full-width parenthesis as two columns, while
// ASCII and the degree sign count as one, so "压力(MPa)" gives 2×2+5 = 9.
TEST(Output, DisplayWidthCountsCjkAndFullWidthAsTwoColumns) {
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"压力(MPa)", 9}, {"干度（温差）", 12}, {"°C", 2}, {"火用 e (kJ/kg)", 14},
    };
    for (const auto& c : cases) EXPECT_EQ(Cli::DisplayWidth(c.text), c.width) << c.text;
}

TEST(Output, TableShowsTheWindowLabelsAndBothColumnsAligned) {
    const auto r = Query::Calculate({"1", "300"});
    ASSERT_TRUE(r.ok);
    const std::string table = Cli::Table(r, false);
    const std::string rows[] = {
        "过冷水 饱和水", "过热蒸汽饱和蒸汽", "压力(MPa)", "温度(度)", "比焓(kJ/kg)", "比熵(kJ/kg K)",
        "干度（温差）", "比容(m^3/kg)", "饱和压力(MPa)", "饱和温度（度）", "火用 e (kJ/kg)",
    };
    for (const auto& label : rows) EXPECT_NE(table.find(label), std::string::npos) << label;
    // Every row puts its vapour-side value at the same terminal column.
    std::size_t start = 0;
    int column = -1;
    int lines = 0;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        ++lines;
        if (lines == 1) continue;
        const std::size_t last = line.rfind(' ');
        // The width is measured up to and including the last space, so it is the column where the
        // vapour value begins.
        const int at = Cli::DisplayWidth(line.substr(0, last + 1));
        if (column < 0) column = at;
        EXPECT_EQ(at, column) << line;
        // The second line maps to texts[9], the first vapour-side entry, since vapour texts sit
        // nine after the liquid ones.
        EXPECT_EQ(line.substr(last + 1), r.texts[lines - 2 + 9]) << line;
    }
    // One label line plus nine quantity rows.
    EXPECT_EQ(lines, 10);
}

TEST(Output, JsonHasBothSidesWithTheNineQuantitiesAsNumbers) {
    const auto r = Query::Calculate({"1", "300"});
    const auto json = Cli::ToJson(r, false);
    ASSERT_TRUE(json.contains("liquid"));
    ASSERT_TRUE(json.contains("vapour"));
    EXPECT_EQ(json.size(), 2u);
    // The comparison is exact, so the rounded numbers ToJson emits must parse back to these
    // literals on both sides.
    const double typical[] = {1, 300, 3052.143, 7.125, 120.116, 0.25798, 8.593, 0, 1105.839};
    for (const char* side : {"liquid", "vapour"}) {
        ASSERT_EQ(json[side].size(), 9u);
        for (int i = 0; i < 9; ++i) {
            const auto& value = json[side][std::string(Cli::kQuantityNames[i])];
            ASSERT_TRUE(value.is_number()) << side << ' ' << Cli::kQuantityNames[i];
            EXPECT_EQ(value.get<double>(), typical[i]) << side << ' ' << Cli::kQuantityNames[i];
        }
    }
}

TEST(Output, PreciseGivesTheUnroundedWorkingValues) {
    const auto r = Query::Calculate({"1", "300"});
    const auto json = Cli::ToJson(r, true);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(json["liquid"][std::string(Cli::kQuantityNames[i])].get<double>(), r.values[i]);
        // With precise output, the liquid side carries values[0..8] and the vapour side carries
        // values[9..17] unchanged.
        EXPECT_EQ(json["vapour"][std::string(Cli::kQuantityNames[i])].get<double>(), r.values[9 + i]);
    }
    EXPECT_NE(r.values[2], 3052.143);
    EXPECT_NE(Cli::ResultText(r, 2, true), "3052.143");
    EXPECT_EQ(std::stod(Cli::ResultText(r, 2, true)), r.values[2]);
}

TEST(Output, NegativeZeroNeverReachesJson) {
    // A dryness of -0.0001 rounds to negative zero, which must still dump as "0.0".
    const auto r = Query::Calculate({"", "1", "", "", "-0.0001"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Cli::ToJson(r, false)["vapour"]["dryness"].dump(), "0.0");
}

TEST(Output, FaultGivesOnlyTheErrorMessage) {
    const auto r = Query::Calculate({"19.75"});
    ASSERT_FALSE(r.ok);
    const auto json = Cli::ToJson(r, false);
    // On failure the object holds the error key alone, with no liquid or vapour side.
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json["error"].get<std::string>(), r.message);
}

TEST(Output, NoticeCellJoinsIdAndTextOfEachNotice) {
    EXPECT_EQ(Cli::NoticeCell(Query::Calculate({"1", "300"})), "");
    const auto r = Query::Calculate({"1,5", "", "", "", "1.5"});
    ASSERT_EQ(r.notices.size(), 2u);
    // Each notice becomes "id: text", and the notices are joined with "; " in order; with no
    // notices the cell is empty.
    EXPECT_EQ(Cli::NoticeCell(r), "partly_read: " + r.notices[0].text + "; dryness_outside_0_1: " + r.notices[1].text);
}

}  // namespace
