// IFC-67 subregion 1 (liquid water) and subregion 2 (steam).
#include <cmath>

#include "Module7.h"
#include "Numerics.h"

namespace Module7 {
namespace {

using detail::IntPow;

// A non-finite value that no domain check caught comes from overflow (an infinite
// intermediate, possibly turned into NaN by inf - inf), unless an input was NaN.
[[noreturn]] void NonFinite(const char* routine, double p, double t, const char* what) {
    const FaultKind kind = (std::isnan(p) || std::isnan(t)) ? FaultKind::InvalidOperation
                                                             : FaultKind::Overflow;
    throw Fault(kind, routine, {{"p", p}, {"t", t}}, what);
}

[[noreturn]] void Fail(FaultKind kind, const char* routine, double p, double t,
                       const char* what) {
    throw Fault(kind, routine, {{"p", p}, {"t", t}}, what);
}

}  // namespace

void WaterProps(double p, double t, double& v, double& h, double& s) {
    static constexpr const char* kName = "WaterProps";
    const auto& A = WaterA;  // A[nu + 1] = A_nu
    const auto& a = WaterSmallA;

    const double beta = p / 221.2;
    const double theta = (t + 273.15) / 647.3;
    if (theta == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "absolute temperature is zero");

    const double th2 = theta * theta;
    const double th3 = th2 * theta;
    const double th6 = th3 * th3;
    const double th7 = th6 * theta;
    const double th10 = th7 * th3;
    const double th11 = th10 * theta;
    const double th17 = th11 * th6;
    const double th18 = th17 * theta;
    const double th19 = th18 * theta;
    const double th20 = th19 * theta;
    const double th21 = th20 * theta;
    const double b2 = beta * beta;
    const double b3 = b2 * beta;
    const double b4 = b3 * beta;

    const double Y = 1.0 - a[1] * th2 - a[2] / th6;
    const double Yp = 6.0 * a[2] / th7 - 2.0 * a[1] * theta;
    const double radicand = 2.0 * a[5] * beta + a[3] * Y * Y - 2.0 * a[4] * theta;
    if (radicand < 0.0)
        Fail(FaultKind::InvalidOperation, kName, p, t, "radicand of Z is negative");
    const double Z = Y + std::sqrt(radicand);
    if (Z < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "real power of a negative Z");
    if (Z == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "Z is zero");
    const double W = std::pow(Z, 0.2941176);

    const double d16 = th19 + a[7];
    const double d17 = th11 + a[8];
    const double d20 = beta + a[10];
    if (d16 == 0.0 || d17 == 0.0 || d20 == 0.0)
        Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of the liquid equations is zero");
    const double a6t = a[6] - theta;
    const double a6t9 = IntPow(a6t, 9);
    const double a6t10 = a6t9 * a6t;
    const double d20p3 = d20 * d20 * d20;
    const double d20p4 = d20p3 * d20;

    const double chi = A[12] * a[5] / W + A[13] + A[14] * theta + A[15] * th2 + A[16] * a6t10 +
                       A[17] / d16 - (A[18] + 2.0 * A[19] * beta + 3.0 * A[20] * b2) / d17 -
                       A[21] * th18 * (th2 + a[9]) * (a[11] - 3.0 / d20p4) +
                       3.0 * A[22] * (a[12] - theta) * b2 + 4.0 * A[23] * b3 / th20;
    const double vNew = chi * 0.00317;
    if (!std::isfinite(vNew)) NonFinite(kName, p, t, "specific volume out of the double range");
    v = vNew;

    double sumEps = 0.0;
    for (int nu = 10; nu >= 1; --nu) sumEps = sumEps * theta + (nu - 2) * A[nu + 1];
    const double eps =
        A[1] * theta - sumEps +
        A[12] * (Z * (17.0 * (Z / 29.0 - Y / 12.0) + 5.0 * theta * Yp / 12.0) + a[4] * theta -
                 (a[3] - 1.0) * theta * Y * Yp) / W +
        beta * (A[13] - A[15] * th2 + A[16] * (a[6] + 9.0 * theta) * a6t9 +
                A[17] * (a[7] + 20.0 * th19) / (d16 * d16)) -
        (A[18] * beta + A[19] * b2 + A[20] * b3) * (a[8] + 12.0 * th11) / (d17 * d17) +
        A[21] * th18 * (17.0 * a[9] + 19.0 * th2) * (1.0 / d20p3 + a[11] * beta) +
        A[22] * a[12] * b3 + 21.0 * A[23] * b4 / th20;
    const double hNew = 70.1204 * eps;
    if (!std::isfinite(hNew)) NonFinite(kName, p, t, "specific enthalpy out of the double range");
    h = hNew;

    if (theta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative absolute temperature");
    double sumSig = 0.0;
    for (int nu = 10; nu >= 2; --nu) sumSig = sumSig * theta + (nu - 1) * A[nu + 1];
    const double sigma =
        A[1] * std::log(theta) - sumSig +
        A[12] * (a[4] + Yp * (5.0 * Z / 12.0 - (a[3] - 1.0) * Y)) / W +
        beta * (-A[14] - 2.0 * A[15] * theta + 10.0 * A[16] * a6t9 +
                19.0 * A[17] * th18 / (d16 * d16)) -
        11.0 * th10 * (A[18] * beta + A[19] * b2 + A[20] * b3) / (d17 * d17) +
        A[21] * th17 * (18.0 * a[9] + 20.0 * th2) * (1.0 / d20p3 + a[11] * beta) +
        A[22] * b3 + 20.0 * A[23] * b4 / th21;
    const double sNew = sigma * 108.3275143 / 1000.0;
    if (!std::isfinite(sNew)) NonFinite(kName, p, t, "specific entropy out of the double range");
    s = sNew;
}

void SteamProps(double p, double t, double& v, double& h, double& s) {
    static constexpr const char* kName = "SteamProps";
    const double beta = p / 221.2;
    const double theta = (t + 273.15) / 647.3;
    const double X = std::exp(b * (1.0 - theta));
    if (std::isinf(X)) NonFinite(kName, p, t, "exp(b(1 - theta)) out of the double range");
    const double betaL = L0 + L1 * theta + L2 * theta * theta;
    const double betaLp = L1 + 2.0 * L2 * theta;

    // X^z of every cell, shared by volume, enthalpy and entropy. The exponents are whole
    // numbers below 64: each power is a product of the binary powers X^1 .. X^32, taken
    // without branches so that the cells pipeline. Cells of absent terms (coefficient 0)
    // add exactly nothing and are skipped.
    double X2[6];
    X2[0] = X;
    for (int k = 1; k < 6; ++k) X2[k] = X2[k - 1] * X2[k - 1];
    auto powX = [&X2](double exponent) {
        const unsigned z = static_cast<unsigned>(exponent);
        double r0 = (z & 1u) ? X2[0] : 1.0, r1 = (z & 2u) ? X2[1] : 1.0;
        double r2 = (z & 4u) ? X2[2] : 1.0, r3 = (z & 8u) ? X2[3] : 1.0;
        double r4 = (z & 16u) ? X2[4] : 1.0, r5 = (z & 32u) ? X2[5] : 1.0;
        return (r0 * r1) * (r2 * r3) * (r4 * r5);
    };
    double Xz[9][4] = {};
    double C[9];
    for (int mu = 1; mu <= 8; ++mu) {
        C[mu] = 0.0;
        for (int lam = 1; lam <= 3; ++lam) {
            if (SteamB[mu][lam] == 0.0) continue;
            Xz[mu][lam] = powX(SteamZ[mu][lam]);
            C[mu] += SteamB[mu][lam] * Xz[mu][lam];
        }
    }
    double D[9], E[9];
    for (int mu = 6; mu <= 8; ++mu) {
        D[mu] = 0.0;
        E[mu] = 0.0;
        for (int lam = 1; lam <= 3; ++lam) {
            const double coef = SteamSmallB[mu - 5][lam];
            if (coef == 0.0) continue;
            const double xx = powX(SteamX[mu - 5][lam]);
            D[mu] += coef * xx;
            E[mu] += SteamX[mu - 5][lam] * coef * xx;
        }
    }
    // beta^k for k = 0..6
    double bp[7];
    bp[0] = 1.0;
    for (int k = 1; k <= 6; ++k) bp[k] = bp[k - 1] * beta;

    const bool limitLine = beta >= 0.1;
    const bool highOrders = beta >= 0.005;
    double ratio10 = 0.0;
    if (limitLine) {
        if (betaL == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "limit-line pressure is zero");
        ratio10 = IntPow(beta / betaL, 10);
    }

    // Specific volume.
    if (beta == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "pressure is zero");
    double S1 = 0.0;
    for (int mu = 1; mu <= 5; ++mu) S1 += mu * bp[mu - 1] * C[mu];
    double S2 = 0.0;
    for (int mu = 6; mu <= 8; ++mu) {
        const double den = 1.0 + bp[mu - 2] * D[mu];
        if (den == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of orders 6 to 8 is zero");
        S2 += (mu - 2) * bp[mu - 3] * C[mu] / (den * den);
    }
    double S9 = 0.0;
    if (limitLine) {
        double P = 0.0;
        for (int nu = 6; nu >= 0; --nu) P = P * X + SteamB9v[nu + 1];
        S9 = 11.0 * ratio10 * P;
    }
    const double chi = I1 * theta / beta - S1 - S2 + S9;
    const double vNew = 0.00317 * chi;
    if (!std::isfinite(vNew)) NonFinite(kName, p, t, "specific volume out of the double range");
    v = vNew;

    // Q(mu) = 1/beta^(mu-2) + D(mu), used by enthalpy and entropy alike.
    double Q[9] = {};
    if (highOrders) {
        for (int mu = 6; mu <= 8; ++mu) {
            Q[mu] = 1.0 / bp[mu - 2] + D[mu];
            if (Q[mu] == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of orders 6 to 8 is zero");
        }
    }
    const double bTheta = b * theta;
    const double lineTerm = limitLine ? 10.0 * betaLp / betaL : 0.0;

    // Specific enthalpy.
    double H0 = 0.0;
    for (int nu = 5; nu >= 1; --nu) H0 = (nu - 2) * SteamB0v[nu] + theta * H0;
    double H1 = 0.0;
    for (int mu = 1; mu <= 5; ++mu) {
        double inner = 0.0;
        for (int lam = 1; lam <= 3; ++lam)
            inner += SteamB[mu][lam] * (1.0 + SteamZ[mu][lam] * bTheta) * Xz[mu][lam];
        H1 += bp[mu] * inner;
    }
    double H2 = 0.0;
    if (highOrders) {
        for (int mu = 6; mu <= 8; ++mu) {
            double inner = 0.0;
            for (int lam = 1; lam <= 3; ++lam)
                inner += SteamB[mu][lam] * Xz[mu][lam] *
                         (1.0 + SteamZ[mu][lam] * bTheta - bTheta * E[mu] / Q[mu]);
            H2 += (1.0 / Q[mu]) * inner;
        }
    }
    double H9 = 0.0;
    if (limitLine) {
        double sum = 0.0;
        for (int nu = 6; nu >= 0; --nu)
            sum = sum * X + SteamB9v[nu + 1] * (1.0 + theta * (nu * b + lineTerm));
        H9 = beta * ratio10 * sum;
    }
    const double eps = B0 * theta - H0 - H1 - H2 + H9;
    const double hNew = 70.1204 * eps;
    if (!std::isfinite(hNew)) NonFinite(kName, p, t, "specific enthalpy out of the double range");
    h = hNew;

    // Specific entropy.
    if (theta == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "absolute temperature is zero");
    double G0 = 0.0;
    for (int nu = 5; nu >= 1; --nu) G0 = (nu - 1) * SteamB0v[nu] + theta * G0;
    G0 = G0 / theta;
    double G1 = 0.0;
    for (int mu = 1; mu <= 5; ++mu) {
        double inner = 0.0;
        for (int lam = 1; lam <= 3; ++lam) inner += SteamZ[mu][lam] * b * SteamB[mu][lam] * Xz[mu][lam];
        G1 += bp[mu] * inner;
    }
    double G2 = 0.0;
    if (highOrders) {
        double outer = 0.0;
        for (int mu = 6; mu <= 8; ++mu) {
            double inner = 0.0;
            for (int lam = 1; lam <= 3; ++lam)
                inner += SteamB[mu][lam] * Xz[mu][lam] * (SteamZ[mu][lam] - E[mu] / Q[mu]);
            outer += (1.0 / Q[mu]) * inner;
        }
        G2 = b * outer;
    }
    double G9 = 0.0;
    if (limitLine) {
        double sum = 0.0;
        for (int nu = 6; nu >= 0; --nu) sum = sum * X + SteamB9v[nu + 1] * (nu * b + lineTerm);
        G9 = beta * ratio10 * sum;
    }
    if (theta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative absolute temperature");
    if (beta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative pressure");
    const double sigma = B0 * std::log(theta) - I1 * std::log(beta) - G0 - G1 - G2 + G9;
    const double sNew = 108.3275143 * sigma / 1000.0;
    if (!std::isfinite(sNew)) NonFinite(kName, p, t, "specific entropy out of the double range");
    s = sNew;
}

}  // namespace Module7
