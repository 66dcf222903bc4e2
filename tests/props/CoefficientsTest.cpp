/*
 * Checks that LoadCoefficients leaves the coefficient tables and scalar constants holding the
 * expected literals, compared bit for bit. It also checks that slots of absent terms hold zero in
 * both the coefficient and exponent arrays, and that the storage already holds its values before
 * this test loads and is unchanged by repeated loads.
 */
#include <gtest/gtest.h>

#include "Module7.h"

using namespace Module7;

TEST(Coefficients, SlotsHoldTheFormulationsValues) {
    LoadCoefficients();
    EXPECT_EQ(SatK[1], 0.0);
    EXPECT_EQ(SatK[2], -7.691234564);
    EXPECT_EQ(SatK[9], 1e9);
    EXPECT_EQ(SatK[10], 6.0);
    EXPECT_EQ(WaterA[1], 6824.687741);
    EXPECT_EQ(WaterA[12], 7.982692717);
    EXPECT_EQ(WaterA[23], 6.047626338e-14);
    EXPECT_EQ(WaterSmallA[1], 0.8438375405);
    EXPECT_EQ(WaterSmallA[3], 1.72);
    EXPECT_EQ(WaterSmallA[12], 0.204);
    EXPECT_EQ(SteamB0v[1], 28.56067796);
    EXPECT_EQ(SteamB9v[1], 193.6587558);
    EXPECT_EQ(SteamB9v[7], 523.5718623);
    EXPECT_EQ(SteamB[1][1], 0.06670375918);
    EXPECT_EQ(SteamZ[8][1], 24.0);
    EXPECT_EQ(SteamX[3][1], 54.0);  // x81
    EXPECT_EQ(SteamSmallB[1][1], 0.4006073948);  // b61
    EXPECT_EQ(B0, 16.83599274);
    EXPECT_EQ(I1, 4.260321148);
    EXPECT_EQ(b, 0.7633333333);
    EXPECT_EQ(L0, 15.74373327);
}

TEST(Coefficients, AbsentTermsAreZeroInCoefficientAndExponent) {
    LoadCoefficients();
    EXPECT_EQ(SteamB[1][3], 0.0);
    EXPECT_EQ(SteamZ[1][3], 0.0);
    EXPECT_EQ(SteamX[1][2], 0.0);
    EXPECT_EQ(SteamSmallB[3][3], 0.0);
    // Column 3 must be zero in every listed row of both arrays, so no absent term pairs a zero
    // coefficient with a nonzero exponent.
    for (int mu : {1, 3, 4, 6, 7, 8}) {
        EXPECT_EQ(SteamB[mu][3], 0.0) << mu;
        EXPECT_EQ(SteamZ[mu][3], 0.0) << mu;
    }
}

TEST(Coefficients, StorageIsFilledBeforeAndUnchangedByLoading) {
    // Routines called before any LoadCoefficients must see the values, not zeros.
    const auto satK = SatK;
    const auto steamB = SteamB;
    const double l2 = L2;
    EXPECT_EQ(satK[2], -7.691234564);
    LoadCoefficients();
    // Loading twice shows that a reload changes nothing, not merely that one load matches.
    LoadCoefficients();
    EXPECT_EQ(SatK, satK);
    EXPECT_EQ(SteamB, steamB);
    EXPECT_EQ(L2, l2);
}
