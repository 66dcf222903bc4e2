// IFC-67 saturation line: the saturation-pressure equation and its inverse by iteration.
#include <cmath>

#include "Module7.h"
#include "Numerics.h"

namespace Module7 {
namespace {
thread_local int satTemperatureSteps = 0;
}

unsigned long long EvaluationCount() { return detail::evaluations; }

namespace {

// ln(ps / 221.2) at t (°C): the saturation-pressure equation before its exponential.
double SatLogRatio(double t) {
    const double theta = (t + 273.15) / 647.3;
    if (theta == 0.0)
        throw Fault(FaultKind::DivisionByZero, "SatPressure", {{"t", t}},
                    "absolute temperature is zero");
    const double tau = 1.0 - theta;
    const double tau2 = tau * tau;
    double sum = 0.0;
    for (int j = 6; j >= 1; --j) sum = SatK[j] + tau * sum;
    // sum / theta / (1 + k6 tau + k7 tau^2) with one division on the iteration's critical path.
    const double value = sum / (theta * (1.0 + SatK[7] * tau + SatK[8] * tau2));
    return value - tau / (SatK[9] * tau2 + SatK[10]);
}

[[noreturn]] void SatPressureOverflow(double t, double ps) {
    throw Fault(detail::NonFiniteKind(ps), "SatPressure", {{"t", t}},
                "saturation pressure out of the double range");
}

}  // namespace

double SatPressure(double t) {
    ++detail::evaluations;
    const double ps = 221.2 * std::exp(SatLogRatio(t));
    if (!std::isfinite(ps)) SatPressureOverflow(t, ps);
    return ps;
}

int LastSatTemperatureSteps() { return satTemperatureSteps; }

double SatTemperature(double p) {
    satTemperatureSteps = 0;
    if (p == 0.0)
        throw Fault(FaultKind::DivisionByZero, "SatTemperature", {{"p", p}},
                    "relative pressure error at p = 0");
    if (!(p > 0.0) || std::isinf(p))
        throw Fault(FaultKind::InvalidOperation, "SatTemperature", {{"p", p}},
                    "fourth root of a pressure that is not a positive number");
    // The step 25 (p - ps) / ps^0.75 with ps = 221.2 e^v is 25 / 221.2^0.75 (p - ps) e^(-0.75 v):
    // a second exponential, computed alongside the first, instead of roots and a division.
    static const double kStep = 25.0 / std::pow(221.2, 0.75);
    double t = 100.0 * std::sqrt(std::sqrt(p));
    for (;;) {
        ++detail::evaluations;
        double v;
        try {
            v = SatLogRatio(t);
        } catch (Fault& f) {
            f.AddCaller("SatTemperature", {{"p", p}});
            throw;
        }
        const double ps = 221.2 * std::exp(v);
        const double inverse075 = std::exp(-0.75 * v);
        if (!std::isfinite(ps)) {
            try {
                SatPressureOverflow(t, ps);
            } catch (Fault& f) {
                f.AddCaller("SatTemperature", {{"p", p}});
                throw;
            }
        }
        ++satTemperatureSteps;
        if (std::fabs((p - ps) / p) < 1e-7) return t;
        if (satTemperatureSteps >= kSatTemperatureStepLimit)
            throw Fault(FaultKind::NoConvergence, "SatTemperature", {{"p", p}},
                        "saturation temperature iteration did not settle");
        if (ps == 0.0)
            throw Fault(FaultKind::DivisionByZero, "SatTemperature", {{"p", p}},
                        "saturation pressure underflowed to zero");
        t = t + kStep * (p - ps) * inverse075;
        if (!std::isfinite(t))
            throw Fault(FaultKind::Overflow, "SatTemperature", {{"p", p}},
                        "temperature step left the double range");
    }
}

}  // namespace Module7
