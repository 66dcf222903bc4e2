// State solvers: from (p, t), (p, x), (p, h), (p, s) and (h, s) to the whole state.
#include <cmath>
#include <cstring>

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

double VapourLine(double s) {
    static constexpr double kVapourLineCoef[1 + 6] = {0,           -32230.913, 16763.0198,
                                                      -2684.70102, 126.015382, 6.08691173,
                                                      -0.515969833};
    double sum = 0.0;
    double power = 1.0;
    for (int i = 1; i <= 6; ++i) {
        sum += power * kVapourLineCoef[i];
        power *= s;
    }
    return sum;
}

double SatGibbs(double t) {
    static constexpr double kSatGibbsCoef[1 + 5] = {0, 0.08275963, -1.2121626, -73.61409,
                                                    6.6074894, -0.4065599};
    const double u = 0.01 * t;
    double sum = 0.0;
    double power = 1.0;
    for (int i = 1; i <= 5; ++i) {
        sum += power * kSatGibbsCoef[i];
        power *= u;
    }
    return sum;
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

void StateFromPH(double P, double H, double& X, double& T, double& V, double& S) {
    static constexpr const char* kName = "StateFromPH";
    solverSteps = 0;
    const std::initializer_list<FaultInput> in = {{"p", P}, {"h", H}};
    Traced(kName, in, [&] {
        const double ts = SatTemperature(P);
        double v2, h2, s2, v1, h1, s1;
        SteamProps(P, ts, v2, h2, s2);
        WaterProps(P, ts, v1, h1, s1);

        if (H < h1) {  // subcooled water
            double h;
            T = 0.2195 * H;
            for (;;) {
                WaterProps(P, T, V, h, S);
                ++solverSteps;
                X = T - ts;
                if (std::fabs(H - h) < 0.001) {
                    if (X >= 0.0) throw NotSubcooled(kName, in);
                    return;
                }
                if (solverSteps >= kSubcooledStepLimit)
                    throw Fault(FaultKind::NoConvergence, kName, in,
                                "subcooled-water iteration did not settle");
                T = Checked(T + 0.238846 * (H - h), kName, in, "temperature step out of the double range");
            }
        }
        if (H <= h2) {  // wet steam
            if (h2 == h1) throw Fault(FaultKind::DivisionByZero, kName, in, "saturated enthalpies coincide");
            T = ts;
            X = (H - h1) / (h2 - h1);
            V = (v2 - v1) * X + v1;
            S = (s2 - s1) * X + s1;
            return;
        }
        // superheated steam: secant iteration on y = h / 4186.8
        double y = H / 4186.8, yPrev = 0.0, hPrev = 0.0, h = 0.0;
        for (int n = 1;; ++n) {
            solverSteps = n;
            const double tau = SteamTemperatureFromY(y, kName, in);
            T = 1000.0 * tau - 273.15;
            double yUsed;
            if (T < ts) {
                T = ts;
                h = h2;
                V = v2;
                S = s2;
                const double taus = (ts + 273.15) / 1000.0;
                yUsed = (0.1873 + 0.085 * taus) * (0.1873 + 0.085 * taus) / 0.085 + 0.08218;
            } else {
                SteamProps(P, T, V, h, S);
                yUsed = y;
            }
            X = T - ts;
            if (X < 1.0) X = X + 1.0;
            if (std::fabs(H - h) < 0.001) return;
            if (n >= kSuperheatedStepLimit)
                throw Fault(FaultKind::NoConvergence, kName, in, "superheated-steam iteration did not settle");
            if (n == 1) {
                y = yUsed + 0.000238 * (H - h);
            } else {
                if (h == hPrev)
                    throw Fault(FaultKind::DivisionByZero, kName, in,
                                "two successive steps gave the same enthalpy (flat secant)");
                y = yUsed + (yUsed - yPrev) * (H - h) / (h - hPrev);
            }
            y = Checked(y, kName, in, "secant step out of the double range");
            yPrev = yUsed;
            hPrev = h;
        }
    });
}

void StateFromPS(double P, double S, double& X, double& T, double& V, double& H) {
    static constexpr const char* kName = "StateFromPS";
    solverSteps = 0;
    const std::initializer_list<FaultInput> in = {{"p", P}, {"s", S}};
    Traced(kName, in, [&] {
        const double ts = SatTemperature(P);
        double v1, h1, s1, v2, h2, s2;
        WaterProps(P, ts, v1, h1, s1);
        SteamProps(P, ts, v2, h2, s2);

        if (S < s1) {  // subcooled water
            double s;
            T = 89.85 * S;
            for (;;) {
                WaterProps(P, T, V, H, s);
                ++solverSteps;
                X = T - ts;
                if (std::fabs(S - s) <= 5e-7) {
                    if (X >= 0.0) throw NotSubcooled(kName, in);
                    return;
                }
                if (solverSteps >= kSubcooledStepLimit)
                    throw Fault(FaultKind::NoConvergence, kName, in,
                                "subcooled-water iteration did not settle");
                T = Checked(T + 89.85 * (S - s), kName, in, "temperature step out of the double range");
            }
        }
        if (S <= s2) {  // wet steam
            if (s2 == s1) throw Fault(FaultKind::DivisionByZero, kName, in, "saturated entropies coincide");
            X = (S - s1) / (s2 - s1);
            T = ts;
            V = (v2 - v1) * X + v1;
            H = (h2 - h1) * X + h1;
            return;
        }
        // superheated steam: secant iteration on y = s * 0.23888846, steered by the
        // entropy-pressure-temperature relation of steam
        static const double c = 0.25381 * 1.1594;
        static const double ln10 = std::log(10.0);
        const double pr = P / 980.7;
        const double lnPr = std::log(pr);
        double y = S * 0.23888846, yPrev = 0.0, sPrev = 0.0, s = 0.0;
        for (int n = 1;; ++n) {
            solverSteps = n;
            const double tau = std::exp(c * lnPr + ln10 * (1.1594 * (y - 1.44)));
            T = Checked(1000.0 * tau - 273.15, kName, in, "steering temperature out of the double range");
            double yUsed;
            if (T < ts) {
                T = ts;
                s = s2;
                V = v2;
                H = h2;
                const double taus = (ts + 273.15) / 1000.0;
                yUsed = (std::log(taus) / 1.1594 - 0.25381 * lnPr) / ln10 + 1.44;
            } else {
                SteamProps(P, T, V, H, s);
                yUsed = y;
            }
            X = T - ts;
            if (X < 1.0) X = X + 1.0;
            if (std::fabs(S - s) <= 5e-8) return;
            if (n >= kSuperheatedStepLimit)
                throw Fault(FaultKind::NoConvergence, kName, in, "superheated-steam iteration did not settle");
            if (n <= 1) {
                y = yUsed + 0.1672 * (S - s);
            } else {
                if (s == sPrev)
                    throw Fault(FaultKind::DivisionByZero, kName, in,
                                "two successive steps gave the same entropy (flat secant)");
                y = yUsed + (yUsed - yPrev) * (S - s) / (s - sPrev);
            }
            y = Checked(y, kName, in, "secant step out of the double range");
            yPrev = yUsed;
            sPrev = s;
        }
    });
}

namespace {

// The superheated branch of StateFromHS: two secant iterations side by side on the
// enthalpy and entropy steering variables.
void HsSuperheated(double H, double S, double& X, double& P, double& T, double& V) {
    static constexpr const char* kName = "StateFromHS";
    const std::initializer_list<FaultInput> in = {{"h", H}, {"s", S}};
    const unsigned long long startEvaluations = EvaluationCount();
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
        const double ts = SatTemperature(P);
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
        if (std::fabs(H - h) < 0.0005 && std::fabs(S - s) < 1e-6) return;
        if (n >= kSuperheatedStepLimit)
            throw Fault(FaultKind::NoConvergence, kName, in, "superheated-steam iteration did not settle");
        if (EvaluationCount() - startEvaluations > kHsEvaluationBudget)
            throw Fault(FaultKind::NoConvergence, kName, in,
                        "superheated-steam iteration exceeded its work budget");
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

}  // namespace

void StateFromHS(double H, double S, double& X, double& P, double& T, double& V) {
    static constexpr const char* kName = "StateFromHS";
    solverSteps = 0;
    const std::initializer_list<FaultInput> in = {{"h", H}, {"s", S}};
    if (H > VapourLine(S)) {
        try {
            HsSuperheated(H, S, X, P, T, V);
        } catch (Fault& f) {
            // Whatever stops the superheated branch means the pair is not a state it can
            // reach: subcooled water or wet steam of low dryness lie above the fitted vapour
            // line, and states next to that line give a flat secant.
            Fault wrapped(FaultKind::HsNotSolvable, kName, in, f.what());
            wrapped.cause = f.kind;
            throw wrapped;
        }
        return;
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
