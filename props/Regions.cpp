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
    // Any NaN input makes the fault an invalid operation. Otherwise the non-finite value came from
    // an intermediate and is reported as overflow.
    const FaultKind kind = (std::isnan(p) || std::isnan(t)) ? FaultKind::InvalidOperation
                                                             : FaultKind::Overflow;
    throw Fault(kind, routine, {{"p", p}, {"t", t}}, what);
}

// Records both inputs and never returns, so callers use it as a one-line guard before the
// operation it protects.
[[noreturn]] void Fail(FaultKind kind, const char* routine, double p, double t,
                       const char* what) {
    throw Fault(kind, routine, {{"p", p}, {"t", t}}, what);
}

}  // namespace

// Evaluates v, h and s of liquid water at (p, t). Each output is written only after its own
// finiteness check, in the order v, h, s. So a fault while computing h or s leaves v, or v and h,
// already updated, and the later outputs unchanged.
void WaterProps(double p, double t, double& v, double& h, double& s) {
    static constexpr const char* kName = "WaterProps";
    // The counter rises once per call, including calls that later throw.
    ++detail::evaluations;
    const auto& A = WaterA;  // A[nu + 1] = A_nu
    const auto& a = WaterSmallA;

    // Adding 273.15 turns t in °C into kelvin, so theta is zero only at t = -273.15. A negative
    // theta passes this guard; only the entropy step rejects it, after v and h are already
    // written.
    const double beta = p / 221.2;
    const double theta = (t + 273.15) / 647.3;
    if (theta == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "absolute temperature is zero");

    // Each power is built from earlier ones with one multiplication. For example, th17 = th11 *
    // th6 and th21 = th20 * theta.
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

    // Yp is dY/dtheta: the derivative of -a1 theta^2 - a2 theta^-6 is -2 a1 theta + 6 a2 theta^-7.
    const double Y = 1.0 - a[1] * th2 - a[2] / th6;
    const double Yp = 6.0 * a[2] / th7 - 2.0 * a[1] * theta;
    // Checked before sqrt, which would otherwise return NaN.
    const double radicand = 2.0 * a[5] * beta + a[3] * Y * Y - 2.0 * a[4] * theta;
    if (radicand < 0.0)
        Fail(FaultKind::InvalidOperation, kName, p, t, "radicand of Z is negative");
    const double Z = Y + std::sqrt(radicand);
    // W raises Z to a non-integer power and later divides terms, so Z must be strictly positive. A
    // negative Z would give NaN and a zero Z an infinite quotient.
    if (Z < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "real power of a negative Z");
    if (Z == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "Z is zero");
    const double W = std::pow(Z, 0.2941176);

    const double d16 = th19 + a[7];
    const double d17 = th11 + a[8];
    const double d20 = beta + a[10];
    // Tested together before any of the three divides chi, eps or sigma.
    if (d16 == 0.0 || d17 == 0.0 || d20 == 0.0)
        Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of the liquid equations is zero");
    const double a6t = a[6] - theta;
    // Only the ninth power needs IntPow; the tenth costs one more multiplication.
    const double a6t9 = IntPow(a6t, 9);
    const double a6t10 = a6t9 * a6t;
    const double d20p3 = d20 * d20 * d20;
    const double d20p4 = d20p3 * d20;

    const double chi = A[12] * a[5] / W + A[13] + A[14] * theta + A[15] * th2 + A[16] * a6t10 +
                       A[17] / d16 - (A[18] + 2.0 * A[19] * beta + 3.0 * A[20] * b2) / d17 -
                       A[21] * th18 * (th2 + a[9]) * (a[11] - 3.0 / d20p4) +
                       3.0 * A[22] * (a[12] - theta) * b2 + 4.0 * A[23] * b3 / th20;
    const double vNew = chi * 0.00317;
    // Tested after scaling, since the fixed factor can itself overflow a finite chi.
    if (!std::isfinite(vNew)) NonFinite(kName, p, t, "specific volume out of the double range");
    v = vNew;

    double sumEps = 0.0;
    // Horner form of the sum over nu = 1..10 of (nu - 2) A[nu+1] theta^(nu-1). The nu = 2 term is
    // always zero, and nu = 1 contributes -A[2].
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

    // theta == 0 was already rejected above, so only a negative value is left to stop before the
    // log.
    if (theta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative absolute temperature");
    double sumSig = 0.0;
    // Horner form of the sum over nu = 2..10 of (nu - 1) A[nu+1] theta^(nu-2). Here nu = 2
    // contributes A[3] with no power of theta.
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

// Evaluates v, h and s of steam at (p, t). It first builds powers of X and per-order sums, then
// assembles volume, enthalpy and entropy in turn, each checked and written before the next is
// computed.
void SteamProps(double p, double t, double& v, double& h, double& s) {
    static constexpr const char* kName = "SteamProps";
    ++detail::evaluations;
    const double beta = p / 221.2;
    const double theta = (t + 273.15) / 647.3;
    const double X = std::exp(b * (1.0 - theta));
    if (std::isinf(X)) NonFinite(kName, p, t, "exp(b(1 - theta)) out of the double range");
    // betaLp is d(betaL)/dtheta = L1 + 2 L2 theta.
    const double betaL = L0 + L1 * theta + L2 * theta * theta;
    const double betaLp = L1 + 2.0 * L2 * theta;

    // The exponents z and x are whole numbers below 64: X^n = lo[n % 8] * hi[n / 8], from
    // two short tables instead of a chain of multiplications for every cell.
    double lo[8], hi[8];
    // lo[k] = X^k and hi[k] = X^(8k) for k = 0..7. For example, X^45 = lo[5] * hi[5] = X^5 * X^40.
    lo[0] = hi[0] = 1.0;
    for (int k = 1; k < 8; ++k) lo[k] = lo[k - 1] * X;
    const double X8 = lo[7] * X;
    for (int k = 1; k < 8; ++k) hi[k] = hi[k - 1] * X8;
    auto powX = [&lo, &hi](double exponent) {
        // The cast drops any fraction, and the mask keeps the index within 0..63, the span the two
        // tables cover.
        const unsigned n = static_cast<unsigned>(exponent) & 63u;
        return lo[n & 7u] * hi[n >> 3];
    };

    // Per order mu: C = sum B X^z (the volume sum) and Cz = sum z B X^z, from which the
    // enthalpy and entropy sums of the same order follow (sum B (1 + z b theta) X^z is
    // C + b theta Cz, sum z b B X^z is b Cz).
    double C[9], Cz[9];
    // Index 0 of C and Cz is never used; orders run from 1 to 8.
    for (int mu = 1; mu <= 8; ++mu) {
        double c = 0.0, cz = 0.0;
        for (int lam = 1; lam <= 3; ++lam) {
            const double term = SteamB[mu][lam] * powX(SteamZ[mu][lam]);
            c += term;
            cz += SteamZ[mu][lam] * term;
        }
        C[mu] = c;
        Cz[mu] = cz;
    }
    double D[9], E[9];
    for (int mu = 6; mu <= 8; ++mu) {
        double d = 0.0, e = 0.0;
        for (int lam = 1; lam <= 3; ++lam) {
            // The tables for orders 6..8 are stored at rows 1..3, hence mu - 5.
            const double term = SteamSmallB[mu - 5][lam] * powX(SteamX[mu - 5][lam]);
            d += term;
            e += SteamX[mu - 5][lam] * term;
        }
        D[mu] = d;
        E[mu] = e;
    }
    double bp[7];  // beta^k
    bp[0] = 1.0;
    for (int k = 1; k <= 6; ++k) bp[k] = bp[k - 1] * beta;

    // The limit-line terms apply only from beta >= 0.1. The order 6–8 terms of h and s apply only
    // from beta >= 0.005, although S2 of the volume is always summed.
    const bool limitLine = beta >= 0.1;
    const bool highOrders = beta >= 0.005;
    double ratio10 = 0.0;
    if (limitLine) {
        if (betaL == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "limit-line pressure is zero");
        const double r = beta / betaL;
        const double r2 = r * r;
        const double r4 = r2 * r2;
        // r^2, then r^4, then r^4 * r^4 * r^2 gives r^10 in four multiplications.
        ratio10 = r4 * r4 * r2;
    }

    // Specific volume.
    if (beta == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "pressure is zero");
    double S1 = 0.0;
    // Sum of mu beta^(mu-1) C[mu] over mu = 1..5.
    for (int mu = 1; mu <= 5; ++mu) S1 += mu * bp[mu - 1] * C[mu];
    double S2 = 0.0;
    for (int mu = 6; mu <= 8; ++mu) {
        // For mu = 6, den = 1 + beta^4 D[6], and the term is 4 beta^3 C[6] / den^2.
        const double den = 1.0 + bp[mu - 2] * D[mu];
        if (den == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of orders 6 to 8 is zero");
        S2 += (mu - 2) * bp[mu - 3] * C[mu] / (den * den);
    }
    double S9 = 0.0;
    if (limitLine) {
        double P = 0.0;
        // Horner polynomial of degree 6 in X over SteamB9v[1..7].
        for (int nu = 6; nu >= 0; --nu) P = P * X + SteamB9v[nu + 1];
        S9 = 11.0 * ratio10 * P;
    }
    const double chi = I1 * theta / beta - S1 - S2 + S9;
    const double vNew = 0.00317 * chi;
    if (!std::isfinite(vNew)) NonFinite(kName, p, t, "specific volume out of the double range");
    v = vNew;

    // Orders 6 to 8 of enthalpy and entropy: with Q = 1/beta^(mu-2) + D, the inner sums
    // are C + b theta Cz - b theta (E/Q) C and Cz - (E/Q) C.
    const double bTheta = b * theta;
    double H2 = 0.0, G2sum = 0.0;
    if (highOrders) {
        for (int mu = 6; mu <= 8; ++mu) {
            // Q equals den / beta^(mu-2), so 1/Q = beta^(mu-2) / den, matching the volume's
            // denominator. beta is already known to be nonzero here.
            const double Q = 1.0 / bp[mu - 2] + D[mu];
            if (Q == 0.0) Fail(FaultKind::DivisionByZero, kName, p, t, "a denominator of orders 6 to 8 is zero");
            const double eq = E[mu] / Q;
            H2 += (1.0 / Q) * (C[mu] + bTheta * Cz[mu] - bTheta * eq * C[mu]);
            G2sum += (1.0 / Q) * (Cz[mu] - eq * C[mu]);
        }
    }
    const double lineTerm = limitLine ? 10.0 * betaLp / betaL : 0.0;

    // Specific enthalpy.
    double H0 = 0.0;
    // Horner form of the sum over nu = 1..5 of (nu - 2) SteamB0v[nu] theta^(nu-1).
    for (int nu = 5; nu >= 1; --nu) H0 = (nu - 2) * SteamB0v[nu] + theta * H0;
    double H1 = 0.0;
    // Enthalpy takes one power of beta more than the volume's sum for the same order.
    for (int mu = 1; mu <= 5; ++mu) H1 += bp[mu] * (C[mu] + bTheta * Cz[mu]);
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
    // The sum over nu = 1..5 of (nu - 1) SteamB0v[nu] theta^(nu-1). Its nu = 1 term is zero, so
    // dividing by theta below leaves powers from theta^0.
    for (int nu = 5; nu >= 1; --nu) G0 = (nu - 1) * SteamB0v[nu] + theta * G0;
    G0 = G0 / theta;
    double G1 = 0.0;
    for (int mu = 1; mu <= 5; ++mu) G1 += bp[mu] * (b * Cz[mu]);
    const double G2 = b * G2sum;
    double G9 = 0.0;
    if (limitLine) {
        double sum = 0.0;
        for (int nu = 6; nu >= 0; --nu) sum = sum * X + SteamB9v[nu + 1] * (nu * b + lineTerm);
        G9 = beta * ratio10 * sum;
    }
    if (theta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative absolute temperature");
    // beta == 0 failed before the volume, so log(beta) here receives a positive value.
    if (beta < 0.0) Fail(FaultKind::InvalidOperation, kName, p, t, "logarithm of a negative pressure");
    const double sigma = B0 * std::log(theta) - I1 * std::log(beta) - G0 - G1 - G2 + G9;
    const double sNew = 108.3275143 * sigma / 1000.0;
    if (!std::isfinite(sNew)) NonFinite(kName, p, t, "specific entropy out of the double range");
    s = sNew;
}

}  // namespace Module7
