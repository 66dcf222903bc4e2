// The IAPWS-IF97 lines drawn over a chart for comparison, without Qt: the IF97 saturation
// dome up to the critical point (22.064 MPa, 373.946 °C) and the isobars and isotherms of
// an IFC-67 chart, with the same values, computed with the If97 library where IF97 holds
// (0..800 °C, up to 100 MPa). Planes and states as in ChartCore: p in bar, t in °C,
// h in kJ/kg, s in kJ/(kg·K).
#pragma once

#include "ChartCore.h"

namespace Chart {

// The critical point after IAPWS-IF97, in the chart's units.
inline constexpr double kIf97CriticalT = 373.946;  // °C
inline constexpr double kIf97CriticalP = 220.64;   // bar
// Its state (p bar, t °C, h kJ/kg, s kJ/(kg·K)), the top of the IF97 saturation line.
State If97CriticalState();

// The overlay for the diagram and view of `ifc67`: the dome's two sides (SatLiquid,
// SatVapour), meeting at the critical point, and one IF97 line for each Isobar (value in
// bar) and Isotherm (value in °C) of `ifc67`, none labelled. Points IF97 cannot give are in `failures`; the covered polygons stay empty.
Geometry ComputeIf97Geometry(const Geometry& ifc67, double tolerance = 0.0006);

}  // namespace Chart
