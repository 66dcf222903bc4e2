#include "If97Lines.h"

#include <cmath>
#include <limits>

#include "If97.h"

namespace Chart {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The one place where the chart's units meet the If97 library's (MPa, K).
double Mpa(double bar) { return bar / 10.0; }
double Kelvin(double t) { return t + 273.15; }

// The state in the chart's units; p (bar) and t (°C) as given where the line has them, so
// that they stay the line's exact values.
State ChartState(const If97::Properties& state, double x, bool wet, double p = kNaN, double t = kNaN) {
    return {std::isnan(p) ? state.p * 10.0 : p, std::isnan(t) ? state.T - 273.15 : t, state.h, state.s, x, wet};
}

// Single phase at p (bar), t (°C); x = t - ts (K) where there is a saturation temperature.
State SinglePhase(double p, double t, double ts) {
    return ChartState(If97::FromPT(Mpa(p), Kelvin(t)), t - ts, false, p, t);
}

State SaturatedAtT(double t, bool vapour) {
    const If97::Saturation sat = If97::SaturationAtT(Kelvin(t));
    return ChartState(vapour ? sat.vapour : sat.liquid, vapour ? 1.0 : 0.0, true, kNaN, t);
}

State SaturatedAtP(double p, bool vapour) {
    const If97::Saturation sat = If97::SaturationAtP(Mpa(p));
    return ChartState(vapour ? sat.vapour : sat.liquid, vapour ? 1.0 : 0.0, true, p);
}

void AddDome(Sampler& sampler, Geometry& g) {
    // Sampled from the triple point towards the critical point, where both sides meet with
    // an infinite slope in t: the points crowd there.
    Isoline liquid{LineKind::SatLiquid, 0, {}, {}};
    sampler.Add(liquid, kTripleT, kIf97CriticalT, Spacing::TowardEnd,
                [](double t) { return SaturatedAtT(t, false); });
    Isoline vapour{LineKind::SatVapour, 1, {}, {}};
    sampler.Add(vapour, kTripleT, kIf97CriticalT, Spacing::TowardEnd,
                [](double t) { return SaturatedAtT(t, true); });
    g.lines.push_back(std::move(liquid));
    g.lines.push_back(std::move(vapour));
}

// The saturation temperature (°C) at p (bar), NaN where IF97 has none (above the critical
// pressure, below the triple point's).
double SaturationTemperature(double p) {
    const double mpa = Mpa(p);
    return mpa >= If97::kPTriple && mpa < If97::kPc ? If97::SatTemperature(mpa) - 273.15 : kNaN;
}

// Below the critical pressure: water from 0 °C to ts, wet steam, steam from ts to 800 °C,
// the saturated ends from the saturation line (FromPT cannot tell the phases apart there).
// Without a saturation temperature, one line from 0 to 800 °C (through region 3 above the
// critical pressure).
void AddIsobar(Sampler& sampler, Geometry& g, double p) {
    Isoline line{LineKind::Isobar, p, {}, {}};
    const double ts = SaturationTemperature(p);
    if (std::isfinite(ts)) {
        sampler.Add(line, 0.0, ts, Spacing::Linear, [p, ts](double t) {
            return t >= ts ? SaturatedAtP(p, false) : SinglePhase(p, t, ts);
        });
        sampler.Add(line, 0.0, 1.0, Spacing::Linear, [p](double x) {
            return ChartState(If97::FromPX(Mpa(p), x), x, true, p);
        });
        sampler.Add(line, ts, kMaxT, Spacing::Linear, [p, ts](double t) {
            return t <= ts ? SaturatedAtP(p, true) : SinglePhase(p, t, ts);
        });
    } else {
        sampler.Add(line, 0.0, kMaxT, Spacing::Linear, [p](double t) { return SinglePhase(p, t, kNaN); });
    }
    g.lines.push_back(std::move(line));
}

// Below the critical temperature: water from ps up to 1000 bar, wet steam on the p-h chart
// (on the others it is the isobar's wet part), steam from ps down to the chart's floor.
void AddIsotherm(Sampler& sampler, Geometry& g, double t, bool wetPart) {
    Isoline line{LineKind::Isotherm, t, {}, {}};
    auto single = [t](double p) { return SinglePhase(p, t, SaturationTemperature(p)); };
    if (t < kIf97CriticalT) {
        const double ps = 10.0 * If97::SatPressure(Kelvin(t));
        sampler.Add(line, ps, kMaxP, Spacing::Linear, [t, ps, single](double p) {
            return p <= ps ? SaturatedAtT(t, false) : single(p);
        });
        if (wetPart) {
            sampler.Add(line, 0.0, 1.0, Spacing::Linear, [t](double x) {
                return ChartState(If97::FromTX(Kelvin(t), x), x, true, kNaN, t);
            });
        }
        sampler.Add(line, ps, kFloorP, Spacing::Logarithmic, [t, ps, single](double p) {
            return p >= ps ? SaturatedAtT(t, true) : single(p);
        });
    } else {
        sampler.Add(line, kMaxP, kFloorP, Spacing::Logarithmic, single);
    }
    g.lines.push_back(std::move(line));
}

}  // namespace

State If97CriticalState() { return SaturatedAtT(kIf97CriticalT, false); }

Geometry ComputeIf97Geometry(const Geometry& ifc67, double tolerance) {
    Geometry g;
    g.diagram = ifc67.diagram;
    g.view = ifc67.view;
    g.isothermStep = ifc67.isothermStep;
    Sampler sampler(g.diagram, g.view, tolerance, g.failures);
    for (const Isoline& line : ifc67.lines) {
        if (line.kind == LineKind::Isobar && line.value > 0 && line.value <= kMaxP)
            AddIsobar(sampler, g, line.value);
        if (line.kind == LineKind::Isotherm && line.value >= 0 && line.value <= kMaxT)
            AddIsotherm(sampler, g, line.value, g.diagram == Diagram::PH);
    }
    AddDome(sampler, g);
    return g;
}

}  // namespace Chart
