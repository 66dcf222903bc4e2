// Module7: water and steam properties after the IFC-67 industrial formulation.
//
// Units everywhere in this library: pressure in bar, temperature in °C (absolute
// temperature t + 273.15 K), specific volume in m³/kg, specific enthalpy in kJ/kg,
// specific entropy in kJ/(kg·K). The dryness output x is the vapour mass fraction for
// wet steam and, for a single-phase state, the temperature difference t - ts in K
// (negative for subcooled water; for superheated steam never below 1: a superheat
// below 1 K is reported as 1 + superheat).
//
// Every routine raises Module7::Fault instead of returning a non-finite number or
// looping without end; outputs written before the failing step keep their new values.
// Threads: every routine may run on several threads at once. The coefficient storage is
// shared, module-level state that only LoadCoefficients writes, and LoadCoefficients writes
// a slot only when it differs from its IFC-67 value, so concurrent calls race only if a
// caller has changed a slot by hand. The step and evaluation counters are per thread.
#pragma once

#include <array>

#include "Fault.h"

namespace Module7 {

// ---- Coefficient storage -------------------------------------------------------------
// Slots are numbered from 1 in every dimension (slot 0 is unused and stays 0), so that
// SatK[1] is 0 and SatK[v + 1] is k_v, WaterA[v + 1] is A_v, SteamB[mu][lambda] is
// B_mu,lambda, SteamX[mu - 5][lambda] is x_mu,lambda. The storage starts out filled with
// the IFC-67 values; LoadCoefficients writes the same values again.
template <int N>
using Slots = std::array<double, 1 + N>;
template <int M, int N>
using Slots2 = std::array<std::array<double, 1 + N>, 1 + M>;

extern Slots<10> SatK;              // 0, k1..k9
extern Slots<23> WaterA;            // A0..A22
extern Slots<12> WaterSmallA;       // a1..a12
extern Slots<5> SteamB0v;           // B01..B05
extern Slots<7> SteamB9v;           // B90..B96
extern Slots2<8, 3> SteamB;         // B mu lambda
extern Slots2<8, 3> SteamZ;         // z mu lambda (whole numbers)
extern Slots2<3, 3> SteamX;         // x mu lambda, mu = 6..8 at slots 1..3
extern Slots2<3, 3> SteamSmallB;    // b mu lambda, mu = 6..8 at slots 1..3
extern double L0, L1, L2;           // limit line: betaL = L0 + L1*theta + L2*theta^2
extern double b;                    // X = exp(b * (1 - theta))
extern double B0, I1;

// Writes every coefficient slot and scalar with its IFC-67 value (only the slots that
// differ from it, so that concurrent calls on unchanged storage write nothing).
void LoadCoefficients();

// ---- Saturation line ------------------------------------------------------------------
// Saturation pressure (bar) at temperature t (°C); any t above -273.15 °C, extrapolated
// beyond the critical point. Faults: t = -273.15 (division by zero), overflow.
double SatPressure(double t);

// Saturation temperature (°C) at pressure p (bar), by iteration on SatPressure to a
// relative pressure error below 1e-7. Settles from far below the triple point up to about
// 1290 bar; from there on it ends in a NoConvergence (or Overflow) fault.
// Faults: p = 0 (division by zero), p < 0 (invalid operation).
double SatTemperature(double p);

// Number of SatPressure evaluations made by the latest SatTemperature call of this thread
// (for tests and diagnostics).
int LastSatTemperatureSteps();

// ---- Region equations -----------------------------------------------------------------
// IFC-67 subregion 1 (liquid) at p (bar), t (°C): v (m³/kg), h (kJ/kg), s (kJ/(kg·K)),
// written in that order. Has no real value on the saturation line from about 197.5 bar.
void WaterProps(double p, double t, double& v, double& h, double& s);

// IFC-67 subregion 2 (vapour) at p (bar), t (°C): v (m³/kg), h (kJ/kg), s (kJ/(kg·K)),
// written in that order. Requires p > 0 and t > -273.15 °C.
void SteamProps(double p, double t, double& v, double& h, double& s);

// ---- State solvers --------------------------------------------------------------------
// Single-phase state at p (bar), t (°C): x = t - ts (K, shifted to >= 1 for vapour),
// v (m³/kg), h (kJ/kg), s (kJ/(kg·K)). t exactly equal to ts writes x = 0 and raises
// FaultKind::SaturationState (the dryness is needed), leaving v, h, s unchanged.
void StateFromPT(double p, double t, double& x, double& v, double& h, double& s);

// Wet steam at p (bar) with dryness x (-): t = ts (°C), v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).
// x outside 0..1 extrapolates along the same line.
void WetStateFromPX(double p, double x, double& t, double& v, double& h, double& s);

// State from p (bar) and h (kJ/kg): x (dryness or t - ts), t (°C), v (m³/kg), s (kJ/(kg·K)).
// Where the superheated secant stalls on the saturation line (a flat step just above h'')
// or leaves the range, a bracketing solve on t finishes it to the same tolerance.
// A subcooled iteration that settles at or above the saturation temperature (possible only
// below the triple point, where the liquid equations are extrapolated) raises
// FaultKind::OutsideRegion instead of presenting that state as subcooled water.
void StateFromPH(double p, double h, double& x, double& t, double& v, double& s);

// State from p (bar) and s (kJ/(kg·K)): x (dryness or t - ts), t (°C), v (m³/kg), h (kJ/kg).
// The same OutsideRegion fault as StateFromPH.
void StateFromPS(double p, double s, double& x, double& t, double& v, double& h);

// State from h (kJ/kg) and s (kJ/(kg·K)): x (dryness or t - ts), p (bar), t (°C), v (m³/kg).
// Superheated and wet steam only. Where the superheated secant iteration stalls or leaves
// the range, a damped Newton iteration on (ln p, ln T) finishes it to the same tolerances
// at t >= ts. A pair with no such state raises FaultKind::HsNotSolvable: its cause is
// OutsideRegion, with inputs p (bar) and t (°C), when the vapour state with that h and s
// lies below ts (subcooled water, wet steam above the fitted vapour line), else the
// secant's own fault.
void StateFromHS(double h, double s, double& x, double& p, double& t, double& v);

// Iteration steps of the latest StateFromPH, StateFromPS or StateFromHS call of this thread:
// the subcooled, superheated or wet iteration's step count (with the steps of the solver
// that finishes a stalled superheated iteration), 0 when none ran (for tests and
// diagnostics).
int LastSolverSteps();

// Evaluations of SatPressure, WaterProps and SteamProps made by this thread so far: a
// deterministic measure of the work a request takes (for tests and diagnostics).
unsigned long long EvaluationCount();

// Step limits of the iterations; beyond them a NoConvergence fault is raised.
inline constexpr int kSatTemperatureStepLimit = 20000;
inline constexpr int kSubcooledStepLimit = 10000;
inline constexpr int kSuperheatedStepLimit = 500;
inline constexpr int kHsWetStepLimit = 1000;
// Work budget of the StateFromHS superheated secant iteration, in evaluations
// (EvaluationCount): every step runs a whole SatTemperature iteration, which takes
// thousands of evaluations at the tiny pressures that pairs far outside the formulation
// steer it to. The iteration stops before a step that, costing as much as the latest one,
// would pass the budget. Past it a Newton iteration finishes the pair; the whole call stays
// below about 2 ms.
inline constexpr unsigned long long kHsEvaluationBudget = 20000;
// Pressures (bar) outside which StateFromHS does not try SatTemperature: the iteration
// does not settle there, and its step limit costs up to 0.1 s.
inline constexpr double kHsLowestSatPressure = 3.95e-17;
inline constexpr double kHsHighestSatPressure = 1284.36;
// Below this pressure (bar), ten orders under the triple point, every secant step of
// StateFromHS costs thousands of evaluations (a SatTemperature iteration): the Newton
// iteration takes over at once.
inline constexpr double kHsSecantLowestPressure = 1e-13;

}  // namespace Module7
