// Forward equations of IAPWS-IF97: regions 1, 2 (and its metastable-vapour form), 3, 5,
// the saturation line, the B23 boundary and region selection from (p, T).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "Coefficients.h"
#include "Internal.h"

namespace If97 {
namespace detail {

// Nine significant digits in %g form, e.g. 647.096 prints as "647.096" and 0.00001 as "1e-05".
std::string Num(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", value);
    return buf;
}

// This builds a message such as "IAPWS-IF97: T = 200 K is outside the range 273.15 K <= T <=
// 2273.15 K" followed by `context`. The same fields also go to Error separately.
void ThrowRange(const char* what, double value, const char* unit, const std::string& range, const std::string& context) {
    throw Error(std::string("IAPWS-IF97: ") + what + " = " + Num(value) + " " + unit + " is outside the range " + range +
                    context,
                what, value, unit, range);
}

void ThrowNoConvergence(const char* routine, const std::string& inputs) {
    throw Error(ErrorCode::NoConvergence,
                std::string("IAPWS-IF97: ") + routine + " did not converge at " + inputs);
}

void ThrowInvalid(const std::string& message) { throw Error(ErrorCode::InvalidInput, "IAPWS-IF97: " + message); }

void CheckPT(double p, double T) {
    // NaN is caught first, so it gets an invalid-input error rather than a range message.
    if (std::isnan(p) || std::isnan(T)) ThrowInvalid("pressure and temperature must be numbers");
    // The negated comparisons send infinities, and any NaN, into the range error.
    if (!(T >= kTMin && T <= kTMax)) ThrowRange("T", T, "K", "273.15 K <= T <= 2273.15 K");
    // The pressure limit depends on the temperature: up to kPMax at or below kT25, and only up to
    // kPMax5 above it.
    if (T <= kT25) {
        if (!(p > 0 && p <= kPMax)) ThrowRange("p", p, "MPa", "0 < p <= 100 MPa", " for 273.15 K <= T <= 1073.15 K");
    } else if (!(p > 0 && p <= kPMax5)) {
        ThrowRange("p", p, "MPa", "0 < p <= 50 MPa", " for 1073.15 K < T <= 2273.15 K");
    }
}

namespace {

// A region's equation evaluated far outside the range can leave the double range.
const Properties& Finite(const Properties& o) {
    // Only p, v, h, u and s are checked; cp, cv and w may still be non-finite.
    if (!(std::isfinite(o.p) && std::isfinite(o.v) && std::isfinite(o.h) && std::isfinite(o.u) && std::isfinite(o.s)))
        throw Error(ErrorCode::Overflow, "IAPWS-IF97: the region " + std::to_string(static_cast<int>(o.region)) +
                                             " equation has no finite value at p = " + Num(o.p) + " MPa, T = " +
                                             Num(o.T) + " K");
    return o;
}

// Turns the dimensionless Gibbs derivatives into properties, with kR in kJ/(kg·K) so that RT is in
// kJ/kg. Dividing by p × 1000 (MPa to kPa) gives v in m³/kg.
Properties FromGibbs(Region region, double p, double T, double pi, double tau, const Gibbs& G) {
    Properties o;
    o.region = region;
    o.p = p;
    o.T = T;
    const double RT = kR * T;
    o.v = RT * pi * G.gp / (p * 1000.0);
    o.h = RT * tau * G.gt;
    o.u = RT * (tau * G.gt - pi * G.gp);
    o.s = kR * (tau * G.gt - G.g);
    o.cp = -kR * tau * tau * G.gtt;
    const double a = G.gp - tau * G.gpt;
    o.cv = kR * (-tau * tau * G.gtt + a * a / G.gpp);
    // RT × 1000 turns kJ/kg into J/kg, so w comes out in m/s.
    o.w = std::sqrt(RT * 1000.0 * G.gp * G.gp / (a * a / (tau * tau * G.gtt) - G.gpp));
    // `x` marks the side of the state: 0 for region 1 liquid and 1 for region 2 or 5 gas.
    o.x = region == Region::One ? 0.0 : 1.0;
    return Finite(o);
}

// Same as FromGibbs, but with g split into an ideal part and a residual part. The ideal part's
// pressure derivative is 1/pi, which yields the 1 in the terms for v, u, a and c.
Properties FromGas(Region region, double p, double T, double pi, double tau, const GibbsIdealResidual& G) {
    Properties o;
    o.region = region;
    o.p = p;
    o.T = T;
    const double RT = kR * T;
    const double gt = G.g0t + G.grt, gtt = G.g0tt + G.grtt;
    o.v = RT * (1.0 + pi * G.grp) / (p * 1000.0);
    o.h = RT * tau * gt;
    o.u = RT * (tau * gt - 1.0 - pi * G.grp);
    o.s = kR * (tau * gt - G.g0 - G.gr);
    o.cp = -kR * tau * tau * gtt;
    const double a = 1.0 + pi * G.grp - tau * pi * G.grpt;
    const double b = 1.0 - pi * pi * G.grpp;
    // cv is derived from cp by subtracting the term kR·a²/b.
    o.cv = o.cp - kR * a * a / b;
    const double c = 1.0 + pi * G.grp;
    o.w = std::sqrt(RT * 1000.0 * c * c / (b + a * a / (tau * tau * gtt)));
    o.x = 1.0;
    return Finite(o);
}

void CheckPositive(double p, double T) {
    if (!(p > 0 && std::isfinite(p))) ThrowRange("p", p, "MPa", "p > 0");
    if (!(T > 0 && std::isfinite(T))) ThrowRange("T", T, "K", "T > 0");
}

}  // namespace

}  // namespace detail

using namespace detail;

Properties Region1(double p, double T) {
    CheckPositive(p, T);
    // 16.53 MPa and 1386 K are the reducing pressure and temperature of region 1.
    const double pi = p / 16.53, tau = 1386.0 / T;
    return FromGibbs(Region::One, p, T, pi, tau, Gibbs1(pi, tau));
}

Vhs Region1Vhs(double p, double T) {
    // Only v, h and s are passed on from the refined evaluation.
    const Refine r = Region1Refine(p, T);
    return {r.v, r.h, r.s};
}

Properties Region2(double p, double T) {
    CheckPositive(p, T);
    const double tau = 540.0 / T;
    // Region 2 reduces pressure by 1 MPa, so pi is p itself.
    return FromGas(Region::Two, p, T, p, tau, GibbsGas<kRegion2Ideal, kRegion2Residual>(p, tau, 0.5));
}

Vhs Region2Vhs(double p, double T) {
    const Refine r = Region2Refine(p, T);
    return {r.v, r.h, r.s};
}

Properties Region2Metastable(double p, double T) {
    CheckPositive(p, T);
    const double tau = 540.0 / T;
    // The metastable form shares the ideal-part table but takes its own residual coefficients and
    // two replacement ideal-part coefficients.
    return FromGas(Region::Two, p, T, p, tau,
                   GibbsGas<kRegion2Ideal, kRegion2MetaResidual>(p, tau, 0.5, kRegion2MetaIdeal1, kRegion2MetaIdeal2));
}

Properties Region5(double p, double T) {
    CheckPositive(p, T);
    // Region 5 reduces temperature by 1000 K, and its pressure is also taken directly as pi.
    const double tau = 1000.0 / T;
    return FromGas(Region::Five, p, T, p, tau, GibbsGas<kRegion5Ideal, kRegion5Residual>(p, tau, 0.0));
}

Vhs Region5Vhs(double p, double T) {
    const Refine r = Region5Refine(p, T);
    return {r.v, r.h, r.s};
}

// ---- Region 3 -------------------------------------------------------------------------------

void detail::Region3Pressure(double rho, double T, double& p, double& dpdrho) {
    // Gives p in MPa (RT is divided by 1000) and dp/drho at fixed T, the function and the slope
    // that SolveRho3's Newton steps use.
    const double delta = rho / kRhoc, tau = kTc / T;
    const Sums s = SumTerms<kRegion3>(delta, tau);
    const double n1 = kRegion3LogCoefficient, RT = kR * T / 1000.0;
    // delta phi_delta = n1 + gx; delta² phi_deltadelta = -n1 + gxx.
    p = rho * RT * (n1 + s.gx);
    // Differentiating rho·RT·(n1 + gx) gives RT·(2(n1 + gx) + (-n1 + gxx)) = RT·(n1 + 2gx + gxx).
    dpdrho = RT * (n1 + 2.0 * s.gx + s.gxx);
}

Properties Region3(double rho, double T) {
    // Region 3 is entered by density, so it is rho and T that are validated, not a pressure.
    if (!(rho > 0 && std::isfinite(rho))) ThrowRange("rho", rho, "kg/m³", "rho > 0");
    if (!(T > 0 && std::isfinite(T))) ThrowRange("T", T, "K", "T > 0");
    const double delta = rho / kRhoc, tau = kTc / T;
    const Sums s = SumTerms<kRegion3>(delta, tau);
    const double n1 = kRegion3LogCoefficient;
    const double phi = n1 * std::log(delta) + s.g;
    const double dPd = n1 + s.gx;           // delta phi_delta
    const double d2Pdd = -n1 + s.gxx;       // delta² phi_deltadelta
    const double tPt = s.gy;                // tau phi_tau
    const double t2Ptt = s.gyy;             // tau² phi_tautau
    const double dtPdt = s.gxy;             // delta tau phi_deltatau
    Properties o;
    o.region = Region::Three;
    o.T = T;
    const double RT = kR * T;
    o.p = rho * RT * dPd / 1000.0;
    o.v = 1.0 / rho;
    o.u = RT * tPt;
    o.h = RT * (tPt + dPd);
    o.s = kR * (tPt - phi);
    o.cv = -kR * t2Ptt;
    const double a = dPd - dtPdt, b = 2.0 * dPd + d2Pdd;
    o.cp = kR * (-t2Ptt + a * a / b);
    o.w = std::sqrt(RT * 1000.0 * (b - a * a / t2Ptt));
    // The side is chosen by comparing the density with the critical density.
    o.x = rho >= kRhoc ? 0.0 : 1.0;
    return Finite(o);
}

namespace {

// Newton on p(rho) - p at fixed T. From above on the liquid branch (p convex in rho there)
// and from below on the vapour branch (concave there) the iterates approach the root from
// one side; above the critical temperature p(rho) only rises and the bracket keeps every
// step inside [lo, hi].
double SolveRho3(double p, double T, double rho, double lo, double hi) {
    // The loop is capped at 200 steps; if it runs out, the no-convergence error below is thrown.
    for (int it = 0; it < 200; ++it) {
        double f, df;
        Region3Pressure(rho, T, f, df);
        f -= p;
        if (f == 0) return rho;
        // A positive f means the density is too high where p rises with rho, so it becomes the new
        // upper bound; otherwise it becomes the lower bound.
        if (f > 0) {
            hi = std::min(hi, rho);
        } else {
            lo = std::max(lo, rho);
        }
        double next = rho - f / df;
        // The Newton step is replaced by bisection when the slope is not positive or the step
        // would leave the open bracket.
        if (!(df > 0) || !(next > lo && next < hi)) next = 0.5 * (lo + hi);
        // The iteration stops when a step moves rho by no more than 1e-14 of its value.
        if (std::abs(next - rho) <= 1e-14 * rho) {
            // A bracket closed on one of its ends without meeting p: the equation has no
            // root there (a liquid denser than region 3's densities, say).
            if (std::abs(f) > 1e-9 * p) break;
            return next;
        }
        rho = next;
    }
    ThrowNoConvergence("region 3 density", "p = " + Num(p) + " MPa, T = " + Num(T) + " K");
}

constexpr double kRho3Max = 800.0;  // above every region 3 density (kg/m³)

// The ideal-gas density p·1000/(R·T) is the starting guess from below on the vapour branch.
double IdealGasDensity(double p, double T) { return p * 1000.0 / (kR * T); }

}  // namespace

double Region3Density(double p, double T) {
    if (std::isnan(p) || std::isnan(T)) ThrowInvalid("pressure and temperature must be numbers");
    // Below the critical temperature, a pressure at or above saturation means liquid, started from
    // kRho3Max. A lower pressure means vapour, started from the ideal-gas density.
    if (T < kTc) {
        if (p >= SatPressure(T)) return SolveRho3(p, T, kRho3Max, 0.0, kRho3Max);
        const double rho0 = IdealGasDensity(p, T);
        return SolveRho3(p, T, rho0, 0.0, kRho3Max);
    }
    const double lo = IdealGasDensity(p, T);
    // Above the critical temperature the start depends on whether p exceeds kPc; `lo` serves only
    // as a start, and the bracket is always [0, kRho3Max].
    return SolveRho3(p, T, p > kPc ? kRho3Max : lo, 0.0, kRho3Max);
}

// ---- Region 4 and the boundaries ---------------------------------------------------------------

double SatPressure(double T) {
    if (std::isnan(T)) ThrowInvalid("temperature must be a number");
    if (!(T >= kTMin && T <= kTc)) ThrowRange("T", T, "K", "273.15 K <= T <= 647.096 K", " of the saturation line");
    const double* n = kSaturation;
    // theta, the corrected temperature, feeds the quadratic coefficients A, B and C. The fourth
    // power of 2C/(-B + sqrt(B² - 4AC)) is the pressure in MPa.
    const double th = T + n[8] / (T - n[9]);
    const double A = (th + n[0]) * th + n[1];
    const double B = (n[2] * th + n[3]) * th + n[4];
    const double C = (n[5] * th + n[6]) * th + n[7];
    const double r = 2.0 * C / (-B + std::sqrt(B * B - 4.0 * A * C));
    const double r2 = r * r;
    return r2 * r2;
}

double SatTemperature(double p) {
    if (std::isnan(p)) ThrowInvalid("pressure must be a number");
    if (!(p >= kPTriple && p <= kPc))
        ThrowRange("p", p, "MPa", "611.213 Pa <= p <= 22.064 MPa", " of the saturation line");
    const double* n = kSaturation;
    // beta is p to the power 1/4, computed as the square root of the square root; it inverts the
    // fourth power in SatPressure with the same coefficient table.
    const double beta = std::sqrt(std::sqrt(p));
    const double E = (beta + n[2]) * beta + n[5];
    const double F = (n[0] * beta + n[3]) * beta + n[6];
    const double G = (n[1] * beta + n[4]) * beta + n[7];
    const double D = 2.0 * G / (-F - std::sqrt(F * F - 4.0 * E * G));
    const double a = n[9] + D;
    return 0.5 * (a - std::sqrt(a * a - 4.0 * (n[8] + n[9] * D)));
}

double B23Pressure(double T) {
    if (std::isnan(T)) ThrowInvalid("temperature must be a number");
    if (!(T >= kT13 && T <= 863.15)) ThrowRange("T", T, "K", "623.15 K <= T <= 863.15 K", " of the B23 line");
    // This is a quadratic in T, valid only on 623.15..863.15 K.
    return kB23[0] + (kB23[1] + kB23[2] * T) * T;
}

double B23Temperature(double p) {
    if (std::isnan(p)) ThrowInvalid("pressure must be a number");
    if (!(p >= 16.5291642 && p <= kPMax)) ThrowRange("p", p, "MPa", "16.5292 MPa <= p <= 100 MPa", " of the B23 line");
    // This inverts the quadratic in B23Pressure. Its range starts at B23Pressure(623.15 K),
    // 16.5291642 MPa.
    return kB23T4 + std::sqrt((p - kB23T5) / kB23[2]);
}

// ---- Region selection and the (p, T) entry points -----------------------------------------------

Region RegionOf(double p, double T) {
    // The order matters. Region 5 comes first, above kT25. At or below kT13 the saturation
    // pressure splits region 1 from region 2. Above 863.15 K everything is region 2. In between,
    // B23 splits region 3 from region 2.
    CheckPT(p, T);
    if (T > kT25) return Region::Five;
    if (T <= kT13) return p >= SatPressure(T) ? Region::One : Region::Two;
    if (T > 863.15) return Region::Two;
    return p > B23Pressure(T) ? Region::Three : Region::Two;
}

Properties FromPT(double p, double T) {
    switch (RegionOf(p, T)) {
    case Region::One: return Region1(p, T);
    case Region::Two: return Region2(p, T);
    case Region::Three: {
        Properties o = Region3(Region3Density(p, T), T);
        o.p = p;  // the density is solved to round-off; report the pressure asked for
        return o;
    }
    default: return Region5(p, T);
    }
}

Vhs VhsFromPT(double p, double T) {
    // This chooses the region as FromPT does but returns only v, h and s; region 3 goes through
    // its density.
    switch (RegionOf(p, T)) {
    case Region::One: return Region1Vhs(p, T);
    case Region::Two: return Region2Vhs(p, T);
    case Region::Three: {
        const Properties o = Region3(Region3Density(p, T), T);
        return {o.v, o.h, o.s};
    }
    default: return Region5Vhs(p, T);
    }
}

// ---- Saturated and wet states ----------------------------------------------------------------

Saturation detail::SaturationAt(double p, double T) {
    // At or below kT13 the saturated states come from regions 1 and 2 at the same (p, T). Above
    // it, both densities are solved on the region 3 isotherm.
    if (T <= kT13) return {Region1(p, T), Region2(p, T)};
    double rhoLiquid = SolveRho3(p, T, kRho3Max, 0.0, kRho3Max);
    double rhoVapour = SolveRho3(p, T, IdealGasDensity(p, T), 0.0, kRho3Max);
    // Within about 1e-4 K of the critical point the saturation-pressure equation and the
    // Helmholtz function of region 3 disagree by more than the width of the two-phase loop, and
    // the two one-sided iterations meet the isotherm the other way round.
    if (rhoLiquid < rhoVapour) std::swap(rhoLiquid, rhoVapour);
    Properties liquid = Region3(rhoLiquid, T);
    Properties vapour = Region3(rhoVapour, T);
    // The reported pressure of both sides is the one asked for, not the one the solved densities
    // give back.
    liquid.p = vapour.p = p;
    liquid.x = 0.0;
    vapour.x = 1.0;
    return {liquid, vapour};
}

Saturation SaturationAtT(double T) { return SaturationAt(SatPressure(T), T); }
Saturation SaturationAtP(double p) { return SaturationAt(p, SatTemperature(p)); }

namespace {

Properties Wet(const Saturation& sat, double x) {
    // The negated test catches NaN, which is reported as invalid input; any other value outside
    // [0, 1] gets a range error.
    if (!(x >= 0.0 && x <= 1.0)) {
        if (std::isnan(x)) ThrowInvalid("vapour fraction must be a number");
        ThrowRange("x", x, "", "0 <= x <= 1");
    }
    // x = 0 starts from the liquid and any other x from the vapour. At the ends the saturated
    // state is returned whole, cp, cv and w included, with region Four.
    Properties o = x == 0.0 ? sat.liquid : sat.vapour;
    o.region = Region::Four;
    o.x = x;
    if (x == 0.0 || x == 1.0) return o;
    const Properties& l = sat.liquid;
    const Properties& g = sat.vapour;
    // The mixture values are linear in x; for example, x = 0.25 gives h = hl + 0.25·(hg - hl).
    o.v = l.v + x * (g.v - l.v);
    o.h = l.h + x * (g.h - l.h);
    o.u = l.u + x * (g.u - l.u);
    o.s = l.s + x * (g.s - l.s);
    // A two-phase mixture has no single cp, cv or speed of sound here, so they are set to NaN.
    o.cp = o.cv = o.w = std::numeric_limits<double>::quiet_NaN();
    return o;
}

}  // namespace

Properties FromPX(double p, double x) { return Wet(SaturationAtP(p), x); }
Properties FromTX(double T, double x) { return Wet(SaturationAtT(T), x); }

}  // namespace If97
