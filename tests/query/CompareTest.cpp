// Both formulations side by side: the difference is IF97 minus IFC-67 of the unrounded
// values, missing wherever either side has no value.
#include <cmath>

#include <gtest/gtest.h>

#include "Compare.h"

namespace {

Query::EntryTexts Entries(const char* p, const char* t) { return {p, t, "", "", "", "", ""}; }

TEST(Compare, DifferenceIsIf97MinusIfc67) {
    const Query::Comparison c = Query::Compare(Entries("1", "300"));
    ASSERT_TRUE(c.ifc67.ok && c.if97.ok);
    for (int i = 0; i < Query::kResultCount; ++i) {
        EXPECT_EQ(c.difference[i], c.if97.values[i] - c.ifc67.values[i]) << i;
        if (c.ifc67.values[i] != 0.0)
            EXPECT_DOUBLE_EQ(c.relative[i], c.difference[i] / std::fabs(c.ifc67.values[i])) << i;
        else
            EXPECT_TRUE(std::isnan(c.relative[i])) << i;
    }
    EXPECT_EQ(Query::DifferenceText(c, 11), "-0.44");  // h: 3051.703 (IF97) - 3052.143 (IFC-67)
    EXPECT_EQ(Query::RelativePercentText(c, 11), "-0.0144");
    EXPECT_EQ(Query::DifferenceText(c, 9), "0");  // the pressure both were given
}

TEST(Compare, NoDifferenceWhereASideHasNoValue) {
    // IFC-67 has no saturated water at 25 MPa; IF97 has no saturation line above 22.064 MPa.
    const Query::Comparison fault = Query::Compare(Entries("25", ""));
    EXPECT_FALSE(fault.ifc67.ok);
    for (int i = 0; i < Query::kResultCount; ++i) {
        EXPECT_TRUE(std::isnan(fault.difference[i])) << i;
        EXPECT_EQ(Query::DifferenceText(fault, i), "") << i;
    }
    // Beyond the critical temperature IFC-67 extrapolates ps, IF97 shows 0: no difference.
    const Query::Comparison hot = Query::Compare(Entries("10", "500"));
    ASSERT_TRUE(hot.ifc67.ok && hot.if97.ok);
    EXPECT_TRUE(std::isnan(hot.difference[15]));
    EXPECT_FALSE(std::isnan(hot.difference[11]));
}

}  // namespace
