// Backward equations of IAPWS-IF97 (T(p,h), T(p,s) of regions 1 and 2; p(h,s) of the
// supplementary release) and the inverses refined on the forward equations.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Coefficients.h"
#include "Internal.h"

namespace If97 {

using namespace detail;

// ---- Backward equations --------------------------------------------------------------------------

double Backward::T1PH(double p, double h) { return SumValue<kBackward1TPH>(p, h / 2500.0 + 1.0); }
double Backward::T1PS(double p, double s) { return SumValue<kBackward1TPS>(p, s + 2.0); }
double Backward::P1HS(double h, double s) {
    return 100.0 * SumValue<kBackward1PHS>(h / 3400.0 + 0.05, s / 7.6 + 0.05);
}

double Backward::B2bcPressure(double h) { return kB2bc[0] + (kB2bc[1] + kB2bc[2] * h) * h; }
double Backward::B2bcEnthalpy(double p) { return kB2bc[3] + std::sqrt((p - kB2bc[4]) / kB2bc[2]); }
double Backward::H2abFromS(double s) { return kH2ab[0] + (kH2ab[1] + (kH2ab[2] + kH2ab[3] * s) * s) * s; }

namespace {
// Below this pressure every subregion 2b state lies above the B2bc line (its lowest point).
constexpr double kP2bcMin = 6.546699678;
constexpr double kS2bc = 5.85;  // kJ/(kg·K), boundary of subregions 2b and 2c for (p,s) and (h,s)
}  // namespace

double Backward::T2PH(double p, double h) {
    const double eta = h / 2000.0;
    if (p <= 4.0) return SumValue<kBackward2aTPH>(p, eta - 2.1);
    if (p <= kP2bcMin || h >= B2bcEnthalpy(p)) return SumValue<kBackward2bTPH>(p - 2.0, eta - 2.6);
    return SumValue<kBackward2cTPH>(p + 25.0, eta - 1.8);
}

double Backward::T2PS(double p, double s) {
    if (p <= 4.0) return SumValue<kBackward2aTPS>(std::sqrt(std::sqrt(p)), s / 2.0 - 2.0);
    if (s >= kS2bc) return SumValue<kBackward2bTPS>(p, 10.0 - s / 0.7853);
    return SumValue<kBackward2cTPS>(p, 2.0 - s / 2.9251);
}

double Backward::P2HS(double h, double s) {
    double r, scale;
    if (h <= H2abFromS(s)) {
        r = SumValue<kBackward2aPHS>(h / 4200.0 - 0.5, s / 12.0 - 1.2);
        scale = 4.0;
    } else if (s >= kS2bc) {
        r = SumValue<kBackward2bPHS>(h / 4100.0 - 0.6, s / 7.9 - 1.01);
        scale = 100.0;
    } else {
        r = SumValue<kBackward2cPHS>(h / 3500.0 - 0.7, s / 5.9 - 1.1);
        scale = 100.0;
    }
    const double r2 = r * r;
    return scale * r2 * r2;
}

// ---- Inverses from (p, h) and (p, s) -------------------------------------------------------------

namespace {

constexpr double kP13 = 16.529164252605;  // SatPressure(623.15 K), MPa
constexpr double kT23Max = 863.15;        // K, B23 at 100 MPa

// A solved state before its properties are evaluated.
struct Solved {
    Region region;
    double T;    // K
    double rho;  // kg/m³, region 3
    double x;    // region 4
};

enum class Kind { H, S };

constexpr double kHalleyStop = 1e-4;

inline double Value(const Refine& r, Kind k) { return k == Kind::H ? r.h : r.s; }
inline double Slope(const Refine& r, Kind k, double T) { return k == Kind::H ? r.cp : r.cp / T; }

inline double Curvature(const Refine& r, Kind k, double T) {
    return k == Kind::H ? r.dcpdT : (r.dcpdT - r.cp / T) / T;
}

// Halley's iteration on T at fixed p (the second derivative is dcp/dT) until the forward
// equation reproduces the target, NaN if it does not settle. From the backward equations'
// start (a few 10 mK off) one step leaves an error of the order of the cube of the step.
template <Refine (*forward)(double, double), Kind kind>
double TryRefineT(double p, double target, double T) {
    for (int it = 0; it < 50; ++it) {
        const Refine r = forward(p, T);
        const double f = Value(r, kind) - target, d = Slope(r, kind, T);
        const double newton = f / d;
        // Halley's correction only while it is a correction: far from the root (a rough start)
        // plain Newton steps.
        const double c = 0.5 * newton * Curvature(r, kind, T) / d;
        const bool halley = std::abs(c) < 0.1;
        const double dT = halley ? newton / (1.0 - c) : newton;
        if (!std::isfinite(dT)) break;
        T -= dT;
        // After Halley's step of 1e-4 T (0.03..0.1 K) the error is near 1e-12 T; after Newton's
        // of 1e-8 T likewise.
        if (std::abs(dT) <= (halley ? kHalleyStop : 1e-8) * T) return T;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

template <Refine (*forward)(double, double), Kind kind>
double RefineT(double p, double target, double T) {
    const double result = TryRefineT<forward, kind>(p, target, T);
    if (std::isnan(result))
        ThrowNoConvergence(kind == Kind::H ? "T(p,h)" : "T(p,s)",
                           "p = " + Num(p) + " MPa, " + (kind == Kind::H ? "h = " : "s = ") + Num(target));
    return result;
}

// Region 3 property (h or s) and its T derivative at fixed p along one branch.
struct Branch3 {
    double value, slope, rho;
};

Branch3 Eval3(double p, double T, Kind kind) {
    const double rho = Region3Density(p, T);
    const Properties o = Region3(rho, T);
    return {kind == Kind::H ? o.h : o.s, kind == Kind::H ? o.cp : o.cp / T, rho};
}

// Safeguarded Newton on T in [lo, hi] where the value rises with T from vlo to vhi.
Solved Solve3(double p, double target, Kind kind, double lo, double hi, double vlo, double vhi) {
    double T = lo + (hi - lo) * std::clamp((target - vlo) / (vhi - vlo), 0.0, 1.0);
    for (int it = 0; it < 200; ++it) {
        const Branch3 b = Eval3(p, T, kind);
        const double f = b.value - target;
        if (f == 0) return {Region::Three, T, b.rho, 0};
        if (f > 0) hi = T; else lo = T;
        double next = T - f / b.slope;
        if (!(b.slope > 0) || !(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::abs(next - T) <= 1e-11 * T) return {Region::Three, next, Region3Density(p, next), 0};
        T = next;
    }
    ThrowNoConvergence("region 3 inverse", "p = " + Num(p) + " MPa");
}

const char* Unit(Kind kind) { return kind == Kind::H ? "kJ/kg" : "kJ/(kg·K)"; }
const char* Name(Kind kind) { return kind == Kind::H ? "h" : "s"; }


// Lowest value of the asked property at p: region 1 (region 2 below the triple-point pressure) at 273.15 K.
double LowEnd(double p, Kind kind) {
    return Value(p >= kPTriple ? Region1Refine(p, kTMin) : Region2Refine(p, kTMin), kind);
}

// The asked value lies beyond what the range reaches at p: below 273.15 K or above 2273.15 K
// (1073.15 K above 50 MPa).
[[noreturn]] void ThrowPastEnd(Kind kind, double value, double p) {
    const double low = LowEnd(p, kind);
    const double high = Value(p <= kPMax5 ? Region5Refine(p, kTMax) : Region2Refine(p, kT25), kind);
    ThrowRange(Name(kind), value, Unit(kind),
               Num(low) + " <= " + Name(kind) + " <= " + Num(high) + " " + Unit(kind),
               " at p = " + Num(p) + " MPa (273.15 K to 2273.15 K; to 1073.15 K above 50 MPa)");
}

// Vapour side: region 2 up to 1073.15 K, region 5 above (to 50 MPa).
template <Kind kind>
Solved SolveGas(double p, double target, double tStart) {
    if (tStart > kTMin && tStart < kT25 - 1.0) {
        const double T = RefineT<Region2Refine, kind>(p, target, tStart);
        if (T <= kT25) return {Region::Two, T, 0, 1};
    }
    const double v25 = Value(Region2Refine(p, kT25), kind);
    if (target <= v25) {
        double T = tStart;
        if (!(T > 0 && T < 2 * kT25)) T = kT25;
        return {Region::Two, RefineT<Region2Refine, kind>(p, target, std::min(T, kT25)), 0, 1};
    }
    const double vMax = p <= kPMax5 ? Value(Region5Refine(p, kTMax), kind) : v25;
    if (target > vMax) ThrowPastEnd(kind, target, p);
    const Refine r5 = Region5Refine(p, kT25);
    const double T0 = kT25 + (target - Value(r5, kind)) / Slope(r5, kind, 1500.0);
    const double T = RefineT<Region5Refine, kind>(p, target, std::clamp(T0, kT25, kTMax));
    return {Region::Five, T, 0, 1};
}

double Backward1(double p, double v, Kind kind) { return kind == Kind::H ? Backward::T1PH(p, v) : Backward::T1PS(p, v); }
double Backward2(double p, double v, Kind kind) { return kind == Kind::H ? Backward::T2PH(p, v) : Backward::T2PS(p, v); }

template <Kind kind>
Solved SolvePX(double p, double target) {
    if (std::isnan(p) || std::isnan(target)) ThrowInvalid("inputs must be numbers");
    if (!(p > 0 && p <= kPMax)) ThrowRange("p", p, "MPa", "0 < p <= 100 MPa");
    // Liquid and vapour values that no region 1 (2) state passes: h'(623.15 K) and h''(16.53 MPa),
    // s'(623.15 K) and the lowest region 2 entropy (at 100 MPa on B23).
    const double liquidMax = kind == Kind::H ? 1670.0 : 3.77;
    const double vapourMin = kind == Kind::H ? 2500.0 : 5.0;
    if (p < kPTriple) {
        const double low = LowEnd(p, kind);
        if (target < low) ThrowPastEnd(kind, target, p);
        return SolveGas<kind>(p, target, Backward2(p, target, kind));
    }
    // Region 1 ends at the saturation temperature (at 623.15 K above 16.53 MPa), region 2 starts
    // there (at the B23 line above 16.53 MPa). A region's equation solved for the target is the
    // answer when its temperature lies inside that region (h and s rise with T), so a start from
    // the backward equations needs no boundary value when it lands there; a wet state, which
    // the region 2 backward equations can put above Ts, solves below Ts and goes on below.
    const bool wetBand = p <= kP13;
    const double Ts = wetBand ? SatTemperature(p) : 0.0;
    const double liquidEnd = wetBand ? Ts : kT13;
    const double T23 = wetBand ? Ts : std::min(B23Temperature(p), kT23Max);
    if (target <= liquidMax) {
        const double T1 = Backward1(p, target, kind);
        if (T1 < liquidEnd) {
            const double T = TryRefineT<Region1Refine, kind>(p, target, T1);
            if (T <= liquidEnd) {
                if (T < kTMin - 1e-9) ThrowPastEnd(kind, target, p);
                return {Region::One, std::max(T, kTMin), 0, 0};
            }
        }
    }
    if (target >= vapourMin) {
        const double T2 = Backward2(p, target, kind);
        if (T2 > T23 && T2 < kT25) {
            const double T = TryRefineT<Region2Refine, kind>(p, target, T2);
            if (T >= T23 && T <= kT25) return {Region::Two, T, 0, 1};
        }
    }
    if (wetBand) {
        const double liquid = Value(Region1Refine(p, Ts), kind);
        const double vapour = Value(Region2Refine(p, Ts), kind);
        if (target <= liquid) {
            const double low = LowEnd(p, kind);
            if (target < low) ThrowPastEnd(kind, target, p);
            return {Region::One, std::min(RefineT<Region1Refine, kind>(p, target, Backward1(p, target, kind)), Ts), 0, 0};
        }
        if (target >= vapour) return SolveGas<kind>(p, target, std::max(Backward2(p, target, kind), Ts));
        return {Region::Four, Ts, 0, (target - liquid) / (vapour - liquid)};
    }
    // Above the pressure of the 623.15 K saturation state: region 1 below 623.15 K, region 3 up to
    // the B23 line, region 2 above it.
    const double edge1 = Value(Region1Refine(p, kT13), kind);
    if (target <= edge1) {
        const double low = LowEnd(p, kind);
        if (target < low) ThrowPastEnd(kind, target, p);
        return {Region::One, std::min(RefineT<Region1Refine, kind>(p, target, Backward1(p, target, kind)), kT13), 0, 0};
    }
    const double edge2 = Value(Region2Refine(p, T23), kind);
    if (target >= edge2) return SolveGas<kind>(p, target, std::max(Backward2(p, target, kind), T23));
    const double v13 = Eval3(p, kT13, kind).value, v23 = Eval3(p, T23, kind).value;
    if (p < kPc) {
        const double Ts = SatTemperature(p);
        const Saturation sat = SaturationAt(p, Ts);
        const double liquid = kind == Kind::H ? sat.liquid.h : sat.liquid.s;
        const double vapour = kind == Kind::H ? sat.vapour.h : sat.vapour.s;
        // The saturated ends themselves go through the wet state's x = 0 and 1: at T = Ts the
        // region 3 density iteration cannot tell the liquid root from the vapour one.
        if (target < liquid) return Solve3(p, target, kind, kT13, Ts, v13, liquid);
        if (target > vapour) return Solve3(p, target, kind, Ts, T23, vapour, v23);
        return {Region::Four, Ts, 0, (target - liquid) / (vapour - liquid)};
    }
    return Solve3(p, target, kind, kT13, T23, v13, v23);
}

Properties Build(double p, const Solved& s) {
    switch (s.region) {
    case Region::One: return Region1(p, s.T);
    case Region::Two: return Region2(p, s.T);
    case Region::Three: {
        Properties o = Region3(s.rho, s.T);
        o.p = p;
        return o;
    }
    case Region::Four: return FromPX(p, std::clamp(s.x, 0.0, 1.0));
    default: return Region5(p, s.T);
    }
}

}  // namespace

Properties FromPH(double p, double h) { return Build(p, SolvePX<Kind::H>(p, h)); }
Properties FromPS(double p, double s) { return Build(p, SolvePX<Kind::S>(p, s)); }
double TemperatureFromPH(double p, double h) { return SolvePX<Kind::H>(p, h).T; }
double TemperatureFromPS(double p, double s) { return SolvePX<Kind::S>(p, s).T; }

// ---- Inverse from (h, s) ------------------------------------------------------------------------

namespace {

// Two-dimensional Newton on (p, T) with the forward equations of one region, from the backward
// equations' start; the result counts only if it lies in that region.
template <Refine (*forward)(double, double)>
bool RefineHS(double h, double s, double& p, double& T) {
    for (int it = 0; it < 30; ++it) {
        if (!(p > 0 && T > 0) || !std::isfinite(p) || !std::isfinite(T)) return false;
        const Refine r = forward(p, T);
        const double fh = r.h - h, fs = r.s - s;
        // dh = cp dT + (v - T dv/dT) dp,  ds = cp/T dT - dv/dT dp  (dp in MPa, hence 1000).
        const double a = r.cp, b = 1000.0 * (r.v - T * r.dvdT);
        const double c = r.cp / T, d = -1000.0 * r.dvdT;
        const double det = a * d - b * c;
        const double dT = (fh * d - b * fs) / det, dp = (a * fs - c * fh) / det;
        T -= dT;
        p -= dp;
        if (std::abs(dT) <= 1e-8 * T && std::abs(dp) <= 1e-8 * p + 1e-12) return std::isfinite(p) && std::isfinite(T);
    }
    return false;
}

bool InRegion1(double p, double T) {
    return T >= kTMin - 1e-9 && T <= kT13 + 1e-9 && p <= kPMax * (1 + 1e-12) && p >= SatPressure(std::clamp(T, kTMin, kT13)) * (1 - 1e-9);
}

bool InRegion2(double p, double T) {
    if (!(T >= kTMin - 1e-9 && T <= kT25 + 1e-9 && p > 0)) return false;
    if (T <= kT13) return p <= SatPressure(std::max(T, kTMin)) * (1 + 1e-9);
    if (T <= kT23Max) return p <= B23Pressure(T) * (1 + 1e-9);
    return p <= kPMax * (1 + 1e-12);
}

// Any region: Newton in ln p on h(p, s) - h, with dh/dln p at constant s = p v (×1000 for MPa),
// inside a bracket that shrinks with every evaluation. At fixed s the temperature rises with p,
// so a pressure whose (p, s) state lies below 273.15 K is too low, one past the top of the range
// too high.
Properties SolveHSAny(double h, double s, double p) {
    double lo = 1e-9, hi = kPMax;
    // Whether an end of the bracket is an evaluated pressure or only the end of the range: a
    // Newton step past an unevaluated end tries that end itself (the root may lie on it).
    bool loSeen = false, hiSeen = false;
    p = std::clamp(p, lo, hi);
    for (int it = 0; it < 200; ++it) {
        Properties o;
        try {
            o = FromPS(p, s);
        } catch (const Error& e) {
            if (e.code() != ErrorCode::OutOfRange) throw;
            if (s < LowEnd(p, Kind::S)) lo = p, loSeen = true; else hi = p, hiSeen = true;
            p = std::sqrt(lo * hi);
            if (hi / lo - 1 < 1e-14) break;
            continue;
        }
        const double f = o.h - h;
        if (std::abs(f) <= 1e-11 * std::max(std::abs(h), 1.0)) return o;
        if (f > 0) hi = p, hiSeen = true; else lo = p, loSeen = true;
        double next = p * std::exp(-f / (1000.0 * o.v * p));
        if (next >= hi && !hiSeen) next = hi;
        else if (next <= lo && !loSeen) next = lo;
        else if (!(next > lo && next < hi)) next = std::sqrt(lo * hi);
        if (std::abs(next / p - 1) < 1e-14 || hi / lo - 1 < 1e-14) {
            if (std::abs(f) <= 1e-9 * std::max(std::abs(h), 1.0)) return o;
            break;  // the bracket closed on an end of the range without meeting h
        }
        p = next;
    }
    ThrowRange("h", h, "kJ/kg",
               "for s = " + Num(s) + " kJ/(kg·K): no state between 273.15 K and 2273.15 K, 0 and 100 MPa has this pair");
}

}  // namespace

namespace {

// Regions 1 and 2 from their backward equations, refined on their own forward equations; the
// liquid side is tried first for low entropies. False when neither region holds the pair.
bool SolveHS12(double h, double s, Region& region, double& p, double& T) {
    if (std::isnan(h) || std::isnan(s)) ThrowInvalid("enthalpy and entropy must be numbers");
    const bool liquidFirst = s < 5.0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if ((attempt == 0) == liquidFirst) {
            p = Backward::P1HS(h, s);
            if (p > 0 && p <= 2 * kPMax) {
                T = Backward::T1PS(p, s);
                if (RefineHS<Region1Refine>(h, s, p, T) && InRegion1(p, T)) {
                    region = Region::One;
                    p = std::min(p, kPMax);
                    T = std::clamp(T, kTMin, kT13);
                    return true;
                }
            }
        } else {
            p = Backward::P2HS(h, s);
            if (p > 0 && p <= 2 * kPMax) {
                T = Backward::T2PS(p, s);
                if (RefineHS<Region2Refine>(h, s, p, T) && InRegion2(p, T)) {
                    region = Region::Two;
                    T = std::clamp(T, kTMin, kT25);
                    return true;
                }
            }
        }
    }
    return false;
}

// Regions 3, 4 and 5, and whatever the backward equations could not start.
Properties SolveHSOther(double h, double s) {
    double p0 = Backward::P2HS(h, s);
    if (!(p0 > 0 && p0 <= kPMax)) p0 = 20.0;
    return SolveHSAny(h, s, p0);
}

}  // namespace

Properties FromHS(double h, double s) {
    Region region;
    double p, T;
    if (SolveHS12(h, s, region, p, T)) return region == Region::One ? Region1(p, T) : Region2(p, T);
    return SolveHSOther(h, s);
}

PressureTemperature PressureTemperatureFromHS(double h, double s) {
    Region region;
    double p, T;
    if (SolveHS12(h, s, region, p, T)) return {p, T};
    const Properties o = SolveHSOther(h, s);
    return {o.p, o.T};
}

}  // namespace If97
