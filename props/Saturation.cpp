// IFC-67 saturation line: the saturation-pressure equation and its inverse by iteration.
#include <cmath>

#include "Module7.h"
#include "Numerics.h"

namespace Module7 {
namespace {
thread_local int satTemperatureSteps = 0;
}

unsigned long long EvaluationCount() { return detail::evaluations; }

double SatPressure(double t) {
    ++detail::evaluations;
    const double theta = (t + 273.15) / 647.3;
    if (theta == 0.0)
        throw Fault(FaultKind::DivisionByZero, "SatPressure", {{"t", t}},
                    "absolute temperature is zero");
    const double tau = 1.0 - theta;
    double sum = 0.0;
    for (int j = 6; j >= 1; --j) sum = SatK[j] + tau * sum;
    double value = sum / theta;
    value = value / (1.0 + SatK[7] * tau + SatK[8] * (tau * tau));
    value = value - tau / (SatK[9] * (tau * tau) + SatK[10]);
    const double ps = 221.2 * std::exp(value);
    if (!std::isfinite(ps))
        throw Fault(detail::NonFiniteKind(ps), "SatPressure", {{"t", t}},
                    "saturation pressure out of the double range");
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
    double t = 100.0 * std::sqrt(std::sqrt(p));
    for (;;) {
        double ps;
        try {
            ps = SatPressure(t);
        } catch (Fault& f) {
            f.AddCaller("SatTemperature", {{"p", p}});
            throw;
        }
        ++satTemperatureSteps;
        if (std::fabs((p - ps) / p) < 1e-7) return t;
        if (satTemperatureSteps >= kSatTemperatureStepLimit)
            throw Fault(FaultKind::NoConvergence, "SatTemperature", {{"p", p}},
                        "saturation temperature iteration did not settle");
        if (ps == 0.0)
            throw Fault(FaultKind::DivisionByZero, "SatTemperature", {{"p", p}},
                        "saturation pressure underflowed to zero");
        // ps^0.75 as sqrt(ps) * ps^0.25: two square roots are far cheaper than pow.
        const double r = std::sqrt(ps);
        t = t + 25.0 * (p - ps) / (r * std::sqrt(r));
        if (!std::isfinite(t))
            throw Fault(FaultKind::Overflow, "SatTemperature", {{"p", p}},
                        "temperature step left the double range");
    }
}

}  // namespace Module7
