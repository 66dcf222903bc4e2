// Comparison of a computed value with a reference figure "to every digit shown".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace testing_support {

// Passes when value rounds to the reference at the reference's number of decimals,
// i.e. |value - ref| <= half a unit of its last digit.
inline ::testing::AssertionResult Shown(double value, const std::string& ref) {
    const auto point = ref.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(ref.size() - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    const double expected = std::stod(ref);
    if (std::fabs(value - expected) <= half * (1 + 1e-9)) return ::testing::AssertionSuccess();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 4, value);
    return ::testing::AssertionFailure() << buf << " does not show as " << ref;
}

}  // namespace testing_support
