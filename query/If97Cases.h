// The chain of cases of the calculation request computed from IAPWS-IF97 instead of IFC-67:
// the same working values, the same display rules, no Qt. Used by Calculate.
#pragma once

#include <vector>

#include "Request.h"

namespace Query::If97Cases {

// The working values a case reads and writes, in the request's units: p and ps in bar,
// t and ts in °C, h, h' in kJ/kg, s, s' in kJ/(kg·K), v, v' in m³/kg, x the dryness or the
// temperature difference t - ts (K; never below 1 for steam, as IFC-67's routines write it).
struct Values {
    double p, t, h, s, x, v, hl, sl, vl, ps, ts;
};

// Runs case `chosen` on w as the IFC-67 routines would, with IF97's equations. A state
// outside IF97's range is computed with its region's equation extended and gets an
// If97OutsideRange notice; where IF97 has no value at all (a saturation state beyond the
// critical point, an inverse outside the range) it throws If97::Error. On the saturation
// line exactly (p, t case) it throws Module7::Fault SaturationState, as StateFromPT does.
void Run(Case chosen, Values& w, std::vector<Notice>& notices);

// h0 (kJ/kg) and s0 (kJ/(kg·K)) of the ambient state at p0 (bar), t0 (°C); notices and
// errors as Run.
void Ambient(double p0, double t0, double& h0, double& s0, std::vector<Notice>& notices);

}  // namespace Query::If97Cases
