// State solvers: from (p, t), (p, x), (p, h), (p, s) and (h, s) to the whole state.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Module7.h"
#include "Numerics.h"

namespace Module7 {
namespace {

thread_local int solverSteps = 0;

// Runs body; a fault raised below this routine records the routine as a caller on its way up.
template <typename Body>
void Traced(const char* routine, std::initializer_list<FaultInput> inputs, Body body) {
    try {
        body();
    } catch (Fault& f) {
        if (f.routine != routine || !f.callers.empty()) f.AddCaller(routine, inputs);
        throw;
    }
}

// The outputs of a finite computation step; a non-finite one is an overflow (the inputs
// of every solver are finite by the time this is reached).
double Checked(double value, const char* routine, std::initializer_list<FaultInput> inputs,
               const char* what) {
    if (!std::isfinite(value)) throw Fault(detail::NonFiniteKind(value), routine, inputs, what);
    return value;
}

// Steam enthalpy steering relation: temperature (°C) from y = h / 4186.8.
double SteamTemperatureFromY(double y, const char* routine,
                             std::initializer_list<FaultInput> inputs) {
    const double radicand = 0.035081 + 0.085 * (y - 0.4949);
    if (radicand < 0.0)
        throw Fault(FaultKind::InvalidOperation, routine, inputs,
                    "square root of a negative argument in the steering relation");
    return (std::sqrt(radicand) - 0.1873) / 0.085;  // tau
}

// The subcooled iteration of StateFromPH or StateFromPS settled on a liquid state at or
// above the saturation temperature. Below the triple point the extrapolated saturated
// "water" can have more enthalpy and entropy than the saturated steam, so a vapour state
// is sent to the liquid branch; showing its liquid values would be plainly wrong.
Fault NotSubcooled(const char* routine, std::initializer_list<FaultInput> inputs) {
    return Fault(FaultKind::OutsideRegion, routine, inputs,
                 "the subcooled-water iteration settled at or above the saturation temperature");
}

// Sum of coef[i] * x^(i-1) for i = 1..N, accumulated in that order, each term the power
// times the coefficient (x^0 is 1, also for x = 0).
template <int N>
double AscendingPowerSum(const double (&coef)[1 + N], double x) {
    double sum = 0.0;
    double power = 1.0;
    for (int i = 1; i <= N; ++i) {
        sum += power * coef[i];
        power *= x;
    }
    return sum;
}

// The fitted saturated-vapour line h_v(s) of the h-s case (kJ/kg, s in kJ/(kg·K)).
double VapourLine(double s) {
    static constexpr double kVapourLineCoef[1 + 6] = {0,           -32230.913, 16763.0198,
                                                      -2684.70102, 126.015382, 6.08691173,
                                                      -0.515969833};
    return AscendingPowerSum<6>(kVapourLineCoef, s);
}

// h - T s along the saturation line (kJ/kg) at t (°C), in powers of 0.01 t.
double SatGibbs(double t) {
    static constexpr double kSatGibbsCoef[1 + 5] = {0, 0.08275963, -1.2121626, -73.61409,
                                                    6.6074894, -0.4065599};
    return AscendingPowerSum<5>(kSatGibbsCoef, 0.01 * t);
}

}  // namespace

int LastSolverSteps() { return solverSteps; }

void StateFromPT(double p, double t, double& x, double& v, double& h, double& s) {
    static constexpr const char* kName = "StateFromPT";
    Traced(kName, {{"p", p}, {"t", t}}, [&] {
        const double ts = SatTemperature(p);
        x = t - ts;
        if (x < 0.0) {
            WaterProps(p, t, v, h, s);
        } else if (x == 0.0) {
            throw Fault(FaultKind::SaturationState, kName, {{"p", p}, {"t", t}},
                        "the temperature equals the saturation temperature; the dryness is needed");
        } else {
            SteamProps(p, t, v, h, s);
            if (x < 1.0) x = x + 1.0;
        }
    });
}

void WetStateFromPX(double p, double x, double& t, double& v, double& h, double& s) {
    static constexpr const char* kName = "WetStateFromPX";
    Traced(kName, {{"p", p}, {"x", x}}, [&] {
        t = SatTemperature(p);
        double v1, h1, s1, v2, h2, s2;
        WaterProps(p, t, v1, h1, s1);
        SteamProps(p, t, v2, h2, s2);
        const std::initializer_list<FaultInput> in = {{"p", p}, {"x", x}};
        v = Checked((v2 - v1) * x + v1, kName, in, "mixture volume out of the double range");
        h = Checked((h2 - h1) * x + h1, kName, in, "mixture enthalpy out of the double range");
        s = Checked((s2 - s1) * x + s1, kName, in, "mixture entropy out of the double range");
    });
}

namespace {

// The p-h and p-s solvers share one outline: place the known quantity K against its
// saturated values, then iterate on temperature (subcooled water, fixed step) or on a
// steering variable y (superheated steam, secant steps). They differ in these figures.
struct PressureSolver {
    const char* name;
    const char* known;             // "h" or "s"
    bool knownIsEnthalpy;
    double subcooledStart;         // first temperature per unit of K
    double subcooledStep;          // temperature step per unit of K's error
    double subcooledTolerance;
    double superheatedTolerance;
    bool tolerancesInclusive;      // |K - k| <= tol (p-s) or < tol (p-h)
    double firstStep;              // first superheated step of y per unit of K's error
    // Steering relation of steam: y from K, tau = T / 1000 K from y, and y at saturation;
    // `c` is what the relation needs of the pressure, formed once per call.
    double (*yFromKnown)(double K);
    double (*pressureTerm)(double P);
    double (*tauFromY)(double y, double c, const char* name, std::initializer_list<FaultInput> in);
    double (*yAtSaturation)(double taus, double c);
};

// p-h: an enthalpy-temperature relation of steam, y = h / 4186.8.
double EnthalpyY(double H) { return H / 4186.8; }
double NoPressureTerm(double) { return 0.0; }
double EnthalpyTau(double y, double, const char* name, std::initializer_list<FaultInput> in) {
    return SteamTemperatureFromY(y, name, in);
}
double EnthalpyYAtSaturation(double taus, double) {
    return (0.1873 + 0.085 * taus) * (0.1873 + 0.085 * taus) / 0.085 + 0.08218;
}

// p-s: an entropy-pressure-temperature relation, y = s * 0.23888846, p~ = P / 980.7.
const double kLn10 = std::log(10.0);
double EntropyY(double S) { return S * 0.23888846; }
double LogReducedPressure(double P) { return std::log(P / 980.7); }
double EntropyTau(double y, double lnPr, const char*, std::initializer_list<FaultInput>) {
    static const double c = 0.25381 * 1.1594;  // formed once in double precision
    return std::exp(c * lnPr + kLn10 * (1.1594 * (y - 1.44)));
}
double EntropyYAtSaturation(double taus, double lnPr) {
    return (std::log(taus) / 1.1594 - 0.25381 * lnPr) / kLn10 + 1.44;
}

const PressureSolver kFromPH = {"StateFromPH", "h", true, 0.2195, 0.238846, 0.001, 0.001, false,
                                0.000238, EnthalpyY, NoPressureTerm, EnthalpyTau,
                                EnthalpyYAtSaturation};
const PressureSolver kFromPS = {"StateFromPS", "s", false, 89.85, 89.85, 5e-7, 5e-8, true,
                                0.1672, EntropyY, LogReducedPressure, EntropyTau,
                                EntropyYAtSaturation};

bool Within(double error, double tolerance, bool inclusive) {
    return inclusive ? std::fabs(error) <= tolerance : std::fabs(error) < tolerance;
}

// The superheated secant iteration of StateFromPH and StateFromPS on the steering variable y.
// k is the known quantity's slot of the region routine (hOut or sOut aliases it).
void SuperheatedSecant(const PressureSolver& m, double P, double K, double ts, double k2,
                       double v2, double o2, double& X, double& T, double& V, double& other,
                       double& k, double& hOut, double& sOut,
                       std::initializer_list<FaultInput> in) {
    const double c = m.pressureTerm(P);
    double y = m.yFromKnown(K);
    double yPrev = 0.0, kPrev = 0.0;
    for (int n = 1;; ++n) {
        solverSteps = n;
        const double tau = m.tauFromY(y, c, m.name, in);
        T = Checked(1000.0 * tau - 273.15, m.name, in, "steering temperature out of the double range");
        double yUsed;
        if (T < ts) {  // the relation fell below the saturation line
            T = ts;
            k = k2;
            V = v2;
            other = o2;
            yUsed = m.yAtSaturation((ts + 273.15) / 1000.0, c);
        } else {
            SteamProps(P, T, V, hOut, sOut);
            yUsed = y;
        }
        X = T - ts;
        if (X < 1.0) X = X + 1.0;
        if (Within(K - k, m.superheatedTolerance, m.tolerancesInclusive)) return;
        if (n >= kSuperheatedStepLimit)
            throw Fault(FaultKind::NoConvergence, m.name, in,
                        "superheated-steam iteration did not settle");
        if (n == 1) {
            y = yUsed + m.firstStep * (K - k);
        } else {
            if (k == kPrev)
                throw Fault(FaultKind::DivisionByZero, m.name, in,
                            "two successive steps gave the same value (flat secant)");
            y = yUsed + (yUsed - yPrev) * (K - k) / (k - kPrev);
        }
        y = Checked(y, m.name, in, "secant step out of the double range");
        yPrev = yUsed;
        kPrev = k;
    }
}

// Superheated steam at P whose known quantity K lies above its saturated-vapour value:
// K rises with the temperature, so a bracket [ts, T_hi] holds the state; regula falsi
// (Illinois) with bisection settles it to the secant's own tolerance. Used where the
// secant stalls on the saturation line (two steps set back to ts give the same value) or
// leaves the range. False when no bracket or no settled state is found.
bool SuperheatedBracket(const PressureSolver& m, double P, double K, double ts, double& X,
                        double& T, double& V, double& k, double& hOut, double& sOut) {
    auto at = [&](double t) {
        T = t;
        SteamProps(P, t, V, hOut, sOut);
        ++solverSteps;
        return k - K;
    };
    try {
        double lo = ts, flo = at(ts);
        if (!(flo < 0.0)) return false;
        double hi = 0.0, fhi = 0.0;
        for (double width = 10.0;; width *= 2.0) {
            if (width > 1e5) return false;
            hi = ts + width;
            fhi = at(hi);
            if (fhi >= 0.0) break;
            lo = hi;
            flo = fhi;
        }
        int side = 0;  // which end stayed put on the latest step (Illinois weighting)
        for (int i = 0; i < 200; ++i) {
            double t = (lo * fhi - hi * flo) / (fhi - flo);
            if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
            const double f = at(t);
            if (Within(f, m.superheatedTolerance, m.tolerancesInclusive)) {
                X = T - ts;
                if (X < 1.0) X = X + 1.0;
                return true;
            }
            if (f < 0.0) {
                lo = t;
                flo = f;
                if (side == -1) fhi *= 0.5;
                side = -1;
            } else {
                hi = t;
                fhi = f;
                if (side == 1) flo *= 0.5;
                side = 1;
            }
        }
    } catch (const Fault&) {
    }
    return false;
}

// K is the known enthalpy or entropy; `other` receives the other of the two.
void SolveAtPressure(const PressureSolver& m, double P, double K, double& X, double& T,
                     double& V, double& other) {
    solverSteps = 0;
    const std::initializer_list<FaultInput> in = {{"p", P}, {m.known, K}};
    Traced(m.name, in, [&] {
        // The region routines write v, h, s: route the known quantity's slot to k and the
        // other slot straight to the caller's output.
        double k = 0.0;
        double& hOut = m.knownIsEnthalpy ? k : other;
        double& sOut = m.knownIsEnthalpy ? other : k;

        const double ts = SatTemperature(P);
        double v1, h1, s1, v2, h2, s2;
        if (m.knownIsEnthalpy) {
            SteamProps(P, ts, v2, h2, s2);
            WaterProps(P, ts, v1, h1, s1);
        } else {
            WaterProps(P, ts, v1, h1, s1);
            SteamProps(P, ts, v2, h2, s2);
        }
        const double k1 = m.knownIsEnthalpy ? h1 : s1, k2 = m.knownIsEnthalpy ? h2 : s2;
        const double o1 = m.knownIsEnthalpy ? s1 : h1, o2 = m.knownIsEnthalpy ? s2 : h2;

        if (K < k1) {  // subcooled water
            T = m.subcooledStart * K;
            for (;;) {
                WaterProps(P, T, V, hOut, sOut);
                ++solverSteps;
                X = T - ts;
                if (Within(K - k, m.subcooledTolerance, m.tolerancesInclusive)) {
                    if (X >= 0.0) throw NotSubcooled(m.name, in);
                    return;
                }
                if (solverSteps >= kSubcooledStepLimit)
                    throw Fault(FaultKind::NoConvergence, m.name, in,
                                "subcooled-water iteration did not settle");
                T = Checked(T + m.subcooledStep * (K - k), m.name, in,
                            "temperature step out of the double range");
            }
        }
        if (K <= k2) {  // wet steam
            if (k2 == k1)
                throw Fault(FaultKind::DivisionByZero, m.name, in, "saturated values coincide");
            T = ts;
            X = (K - k1) / (k2 - k1);
            V = (v2 - v1) * X + v1;
            other = (o2 - o1) * X + o1;
            return;
        }
        // superheated steam: secant iteration on the steering variable y; where it stops
        // without an answer, a bracketing solve on the temperature finishes the job
        try {
            SuperheatedSecant(m, P, K, ts, k2, v2, o2, X, T, V, other, k, hOut, sOut, in);
        } catch (const Fault&) {
            if (!SuperheatedBracket(m, P, K, ts, X, T, V, k, hOut, sOut)) throw;
        }
    });
}

}  // namespace

void StateFromPH(double P, double H, double& X, double& T, double& V, double& S) {
    SolveAtPressure(kFromPH, P, H, X, T, V, S);
}

void StateFromPS(double P, double S, double& X, double& T, double& V, double& H) {
    SolveAtPressure(kFromPS, P, S, X, T, V, H);
}

namespace {

// SatTemperature for the h-s case's trial pressures. Below 3.95e-17 bar and above 1284.36 bar
// the saturation-temperature iteration never settles (scans found none: 3e5 pressures
// from 1e-14 down to 1e-300 bar, 15000 from 1e-17 to 3e-16 bar where the lowest to settle
// is 3.9564e-17, every 0.01 bar from 1284.36 to 1400 bar and a log grid up to 1e308) yet
// runs its whole step limit, at the low end slowed a hundredfold by subnormal numbers (up
// to 0.1 s a call): raise its fault at once, so no pair that settles changes.
double HsSatTemperature(double p) {
    if (p < kHsLowestSatPressure || p > kHsHighestSatPressure)
        throw Fault(FaultKind::NoConvergence, "SatTemperature", {{"p", p}},
                    "saturation temperature iteration does not settle below 3.95e-17 bar or above 1284.36 bar");
    return SatTemperature(p);
}

// The tolerance test of the h-s superheated branch: both conditions are needed.
bool HsSettled(double H, double S, double h, double s) {
    return std::fabs(H - h) < 0.0005 && std::fabs(S - s) < 1e-6;
}

// A state the superheated secant of StateFromHS evaluated: where the sound solver starts.
struct HsStart {
    double P = 0.0, T = 0.0;
    double residual = std::numeric_limits<double>::infinity();  // |H - h| + T |S - s|, kJ/kg
};

// The superheated branch of StateFromHS: two secant iterations side by side on the
// enthalpy and entropy steering variables. Records its closest state in `best`.
void HsSecant(double H, double S, double& X, double& P, double& T, double& V, HsStart& best) {
    static constexpr const char* kName = "StateFromHS";
    const std::initializer_list<FaultInput> in = {{"h", H}, {"s", S}};
    const unsigned long long startEvaluations = EvaluationCount();
    unsigned long long spentBefore = 0;
    double yh = H / 4186.8, ys = S * 0.238846;
    double yhPrev = 0.0, ysPrev = 0.0, hPrev = 0.0, sPrev = 0.0, h = 0.0, s = 0.0;
    for (int n = 1;; ++n) {
        solverSteps = n;
        const double tau = SteamTemperatureFromY(yh, kName, in);
        if (!(tau > 0.0))
            throw Fault(FaultKind::InvalidOperation, kName, in,
                        "logarithm of a steering temperature that is not positive");
        const double pr = Checked(std::exp(3.3982 * std::log(tau) + (13.064 - 9.072 * ys)), kName,
                                  in, "steering pressure out of the double range");
        T = 1000.0 * tau - 273.15;
        P = 980.665 * pr;
        if (P < kHsSecantLowestPressure)
            throw Fault(FaultKind::NoConvergence, kName, in,
                        "steering pressure below 1e-13 bar, where every step costs thousands of evaluations");
        const double ts = HsSatTemperature(P);
        double yhUsed, ysUsed;
        if (T >= ts) {
            yhUsed = yh;
            ysUsed = ys;
        } else {
            T = ts;
            const double taus = (273.15 + T) / 1000.0;
            if (pr == 0.0)
                throw Fault(FaultKind::InvalidOperation, kName, in, "logarithm of a zero steering pressure");
            yhUsed = 0.4949 + ((0.1873 + 0.085 * taus) * (0.1873 + 0.085 * taus) - 0.035081) / 0.085;
            ysUsed = (13.064 - std::log(pr) + 3.3982 * std::log(taus)) / 9.072;
        }
        X = T - ts;
        if (X < 1.0) X = X + 1.0;
        SteamProps(P, T, V, h, s);
        const double residual = std::fabs(H - h) + (T + 273.15) * std::fabs(S - s);
        if (residual < best.residual) best = {P, T, residual};
        if (HsSettled(H, S, h, s)) return;
        if (n >= kSuperheatedStepLimit)
            throw Fault(FaultKind::NoConvergence, kName, in, "superheated-steam iteration did not settle");
        // Stop before a step that, costing as much as this one, would pass the budget.
        const unsigned long long spent = EvaluationCount() - startEvaluations;
        if (spent + (spent - spentBefore) > kHsEvaluationBudget)
            throw Fault(FaultKind::NoConvergence, kName, in,
                        "superheated-steam iteration exceeded its work budget");
        spentBefore = spent;
        if (n > 1) {
            if (h == hPrev || s == sPrev)
                throw Fault(FaultKind::DivisionByZero, kName, in,
                            "two successive steps gave the same enthalpy or entropy (flat secant)");
            yh = yhUsed + (yhUsed - yhPrev) * (H - h) / (h - hPrev);
            ys = ysUsed + (ysUsed - ysPrev) * (S - s) / (s - sPrev);
        } else {
            yh = yhUsed + 0.0002388 * (H - h);
            ys = ysUsed + 0.2388 * (S - s);
        }
        yh = Checked(yh, kName, in, "secant step out of the double range");
        ys = Checked(ys, kName, in, "secant step out of the double range");
        hPrev = h;
        sPrev = s;
        yhPrev = yhUsed;
        ysPrev = ysUsed;
    }
}

// Subregion 2 at (a, b) = (ln p, ln T) with p in bar and T in K; false where the
// equations fault or give no finite number.
bool SteamAtLog(double a, double b, double& v, double& h, double& s) {
    try {
        SteamProps(std::exp(a), std::exp(b) - 273.15, v, h, s);
    } catch (const Fault&) {
        return false;
    }
    return std::isfinite(v) && std::isfinite(h) && std::isfinite(s);
}

// Damped Newton iteration on (ln p, ln T) for the subregion-2 state with enthalpy H and
// entropy S, from (P, T). The logarithms keep p and T positive whatever the step; the
// Jacobian comes from forward differences of the equations; each step is cut to at most
// a factor e^2 in p and e^0.5 in T and halved until the residual falls. True with (P, T)
// of a state within the tolerances of the secant iteration.
bool HsNewton(double H, double S, double& P, double& T) {
    constexpr int kSteps = 60, kHalvings = 40;
    constexpr double kDa = 1e-6, kDb = 1e-7;
    if (!(P > 0.0) || !(T > -273.15) || !std::isfinite(P) || !std::isfinite(T)) return false;
    double a = std::log(P), b = std::log(T + 273.15);
    double v, h, s;
    if (!SteamAtLog(a, b, v, h, s)) return false;
    for (int step = 0; step < kSteps; ++step) {
        ++solverSteps;
        if (HsSettled(H, S, h, s)) {
            P = std::exp(a);
            T = std::exp(b) - 273.15;
            return true;
        }
        const double Tabs = std::exp(b);
        auto merit = [&](double hh, double ss) {
            const double eh = hh - H, es = Tabs * (ss - S);
            return eh * eh + es * es;
        };
        double va, ha, sa, vb, hb, sb;
        if (!SteamAtLog(a + kDa, b, va, ha, sa) || !SteamAtLog(a, b + kDb, vb, hb, sb)) return false;
        const double hA = (ha - h) / kDa, sA = (sa - s) / kDa;
        const double hB = (hb - h) / kDb, sB = (sb - s) / kDb;
        const double det = hA * sB - hB * sA;
        if (!std::isfinite(det) || det == 0.0) return false;
        // J (da, db) = (H - h, S - s)
        const double da = ((H - h) * sB - (S - s) * hB) / det;
        const double db = ((S - s) * hA - (H - h) * sA) / det;
        if (!std::isfinite(da) || !std::isfinite(db)) return false;
        double lambda = std::min({1.0, 2.0 / std::fabs(da), 0.5 / std::fabs(db)});
        const double current = merit(h, s);
        bool moved = false;
        for (int k = 0; k < kHalvings; ++k, lambda *= 0.5) {
            double vn, hn, sn;
            const double an = a + lambda * da, bn = b + lambda * db;
            if (SteamAtLog(an, bn, vn, hn, sn) && (merit(hn, sn) < current || HsSettled(H, S, hn, sn))) {
                a = an;
                b = bn;
                h = hn;
                s = sn;
                moved = true;
                break;
            }
        }
        if (!moved) return false;
    }
    return false;
}

// How the sound solver of StateFromHS ended.
enum class HsOutcome { Solved, BelowVapourLine, NotFound };

// Finishes the superheated branch of StateFromHS where the secant stopped without an
// answer: Newton from the secant's closest state, else from the steering relation's first
// state, else from 1 bar and 200 °C. A settled state with t >= ts is the answer; one
// below ts shows that the pair lies below the saturated-vapour line of the equations,
// unless the saturated vapour at that pressure itself passes the test. On return
// BelowVapourLine leaves the settled (P, T) and its ts in P, T and `ts`.
HsOutcome HsSound(double H, double S, const HsStart& best, double& X, double& P, double& T,
                  double& V, double& ts) {
    std::vector<std::pair<double, double>> starts;
    if (std::isfinite(best.residual)) starts.emplace_back(best.P, best.T);
    try {
        const double tau = SteamTemperatureFromY(H / 4186.8, "StateFromHS", {});
        if (tau > 0.0)
            starts.emplace_back(980.665 * std::exp(3.3982 * std::log(tau) + (13.064 - 9.072 * S * 0.238846)),
                                1000.0 * tau - 273.15);
    } catch (const Fault&) {
    }
    starts.emplace_back(1.0, 200.0);
    for (auto [p0, t0] : starts) {
        double p = p0, t = t0;
        if (!HsNewton(H, S, p, t)) continue;
        double v, h, s;
        // Saturation pressure at t well below p: t lies clearly below ts, and the saturated
        // vapour, more than 1e-3 K away, cannot pass the test; this spares the costly
        // SatTemperature at tiny pressures.
        try {
            if (SatPressure(t) * 1.01 < p) {
                P = p;
                T = t;
                ts = std::numeric_limits<double>::quiet_NaN();
                return HsOutcome::BelowVapourLine;
            }
        } catch (const Fault&) {
        }
        try {
            ts = HsSatTemperature(p);
        } catch (const Fault&) {
            return HsOutcome::NotFound;
        }
        if (t < ts) {
            SteamProps(p, ts, v, h, s);
            if (!HsSettled(H, S, h, s)) {
                P = p;
                T = t;
                return HsOutcome::BelowVapourLine;
            }
            t = ts;
        }
        SteamProps(p, t, v, h, s);
        P = p;
        T = t;
        V = v;
        X = T - ts;
        if (X < 1.0) X = X + 1.0;
        return HsOutcome::Solved;
    }
    return HsOutcome::NotFound;
}

}  // namespace

void StateFromHS(double H, double S, double& X, double& P, double& T, double& V) {
    static constexpr const char* kName = "StateFromHS";
    solverSteps = 0;
    const std::initializer_list<FaultInput> in = {{"h", H}, {"s", S}};
    if (H > VapourLine(S)) {
        HsStart best;
        std::string secantFault;
        FaultKind secantKind;
        try {
            HsSecant(H, S, X, P, T, V, best);
            return;
        } catch (const Fault& f) {
            secantFault = f.what();
            secantKind = f.kind;
        }
        double ts = 0.0;
        switch (HsSound(H, S, best, X, P, T, V, ts)) {
            case HsOutcome::Solved:
                return;
            case HsOutcome::BelowVapourLine: {
                // The pair belongs to no superheated state: the state of the vapour
                // equations with this h and s lies below the saturation temperature.
                static constexpr const char* kBelow =
                    "the subregion-2 state with this enthalpy and entropy lies below the "
                    "saturation temperature";
                Fault f = std::isnan(ts)
                              ? Fault(FaultKind::HsNotSolvable, kName, {{"h", H}, {"s", S}, {"p", P}, {"t", T}}, kBelow)
                              : Fault(FaultKind::HsNotSolvable, kName,
                                      {{"h", H}, {"s", S}, {"p", P}, {"t", T}, {"ts", ts}}, kBelow);
                f.cause = FaultKind::OutsideRegion;
                throw f;
            }
            case HsOutcome::NotFound:
                break;
        }
        Fault f(FaultKind::HsNotSolvable, kName, in,
                "no subregion-2 state with this enthalpy and entropy found at or above the saturation "
                "temperature; the secant iteration: " +
                    secantFault);
        f.cause = secantKind;
        throw f;
    }
    Traced(kName, in, [&] {
        // wet steam: fixed point of T = (H - g(T)) / S - 273.15
        if (S == 0.0) throw Fault(FaultKind::DivisionByZero, kName, in, "entropy is zero");
        double tGuess = H / S;
        for (;;) {
            ++solverSteps;
            const double g = SatGibbs(tGuess);
            T = Checked((H - g) / S - 273.15, kName, in, "temperature out of the double range");
            if (std::fabs(T - tGuess) < 0.001) break;
            if (solverSteps >= kHsWetStepLimit)
                throw Fault(FaultKind::NoConvergence, kName, in, "wet-steam iteration did not settle");
            tGuess = T;
        }
        P = SatPressure(T);
        double v2, h2, s2, v1, h1, s1;
        SteamProps(P, T, v2, h2, s2);
        WaterProps(P, T, v1, h1, s1);
        if (h2 == h1) throw Fault(FaultKind::DivisionByZero, kName, in, "saturated enthalpies coincide");
        X = Checked((H - h1) / (h2 - h1), kName, in, "dryness out of the double range");
        V = Checked((v2 - v1) * X + v1, kName, in, "specific volume out of the double range");
    });
}

}  // namespace Module7
