// Gibbs functions of regions 1, 2 and 5 and the few properties the inverses iterate on, inline
// so that each caller computes only the sums it uses.
#pragma once

#include <cmath>

#include "Coefficients.h"
#include "If97.h"

namespace If97::detail {

// Dimensionless Gibbs function and its derivatives in pi and tau.
struct Gibbs {
    double g, gp, gpp, gt, gtt, gpt, gttt;
};

[[gnu::always_inline]] inline Gibbs Gibbs1(double pi, double tau) {
    const double x = 7.1 - pi, y = tau - 1.222;
    const Sums s = SumTerms<kRegion1>(x, y);
    return {s.g, -s.gx / x, s.gxx / (x * x), s.gy / y, s.gyy / (y * y), -s.gxy / (x * y), s.gyyy / (y * y * y)};
}

// Ideal-gas part (ln pi + sum n tau^J) and residual part of regions 2 and 5, kept apart because
// the property formulas use the residual pi derivatives alone.
struct GibbsIdealResidual {
    double g0, g0t, g0tt, g0ttt;  // ideal: value and tau derivatives (pi derivatives are 1/pi, -1/pi²)
    double gr, grp, grpp, grt, grtt, grpt, grttt;
};

template <const auto& ideal, const auto& residual>
[[gnu::always_inline]] inline GibbsIdealResidual GibbsGas(double pi, double tau, double tauShift, double ideal1 = 0, double ideal2 = 0) {
    const Sums i = SumTerms<ideal>(1.0, tau);
    const double y = tau - tauShift;
    const Sums r = SumTerms<residual>(pi, y);
    // The metastable form changes the constant and linear ideal-gas coefficients.
    const double d1 = ideal1 == 0 ? 0 : ideal1 - ideal[0].n;
    const double d2 = ideal2 == 0 ? 0 : ideal2 - ideal[1].n;
    return {std::log(pi) + i.g + d1 + d2 * tau, (i.gy + d2 * tau) / tau, i.gyy / (tau * tau), i.gyyy / (tau * tau * tau),
            r.g, r.gx / pi, r.gxx / (pi * pi), r.gy / y, r.gyy / (y * y), r.gxy / (pi * y), r.gyyy / (y * y * y)};
}

// Enthalpy (kJ/kg), entropy (kJ/(kg·K)), cp (kJ/(kg·K)), v (m³/kg), dv/dT (m³/(kg·K)) and
// dcp/dT (kJ/(kg·K²)) at p (MPa), T (K), for the refinements of the inverses.
struct Refine {
    double h, s, cp, v, dvdT, dcpdT;
};

// dcp/dT from tau = Tref/T: cp = -R tau² g_tautau, dtau/dT = -tau/T.
inline double DcpDT(double tau, double T, double gtt, double gttt) {
    return kR * tau * (2.0 * tau * gtt + tau * tau * gttt) / T;
}

[[gnu::always_inline]] inline Refine Region1Refine(double p, double T) {
    const double pi = p / 16.53, tau = 1386.0 / T;
    const Gibbs G = Gibbs1(pi, tau);
    const double RT = kR * T;
    // v = R T pi gp / p; dv/dT at constant p from d(T gp)/dT = gp - tau gpt.
    return {RT * tau * G.gt, kR * (tau * G.gt - G.g), -kR * tau * tau * G.gtt, RT * pi * G.gp / (p * 1000.0),
            kR * pi * (G.gp - tau * G.gpt) / (p * 1000.0), DcpDT(tau, T, G.gtt, G.gttt)};
}

// Regions 2 and 5 share their form: tau = Tref / T, the residual part in (tau - shift).
template <const auto& ideal, const auto& residual>
[[gnu::always_inline]] inline Refine GasRefine(double p, double T, double Tref, double shift) {
    const double tau = Tref / T;
    const GibbsIdealResidual G = GibbsGas<ideal, residual>(p, tau, shift);
    const double RT = kR * T, gt = G.g0t + G.grt;
    return {RT * tau * gt, kR * (tau * gt - G.g0 - G.gr), -kR * tau * tau * (G.g0tt + G.grtt),
            RT * (1.0 + p * G.grp) / (p * 1000.0), kR * (1.0 + p * G.grp - tau * p * G.grpt) / (p * 1000.0),
            DcpDT(tau, T, G.g0tt + G.grtt, G.g0ttt + G.grttt)};
}

[[gnu::always_inline]] inline Refine Region2Refine(double p, double T) {
    return GasRefine<kRegion2Ideal, kRegion2Residual>(p, T, 540.0, 0.5);
}

[[gnu::always_inline]] inline Refine Region5Refine(double p, double T) {
    return GasRefine<kRegion5Ideal, kRegion5Residual>(p, T, 1000.0, 0.0);
}

}  // namespace If97::detail
