// If97: water and steam properties after IAPWS-IF97 (Revised Release 2007, with the
// supplementary releases on the backward equations p(h,s) for regions 1 and 2).
//
// Units everywhere in this library are the release's own: pressure p in MPa, temperature
// T in K, specific volume v in m³/kg, density rho in kg/m³, specific enthalpy h and internal
// energy u in kJ/kg, specific entropy s and heat capacities cp, cv in kJ/(kg·K), speed of
// sound w in m/s, vapour mass fraction x in 1.
//
// Every function is pure: no shared mutable state, safe to call from any number of
// threads. A state outside the formulation's range, or an iteration that does not settle,
// raises If97::Error instead of returning a number.
//
// Range of validity: 273.15 K <= T <= 1073.15 K for 0 < p <= 100 MPa, and
// 1073.15 K < T <= 2273.15 K for 0 < p <= 50 MPa.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace If97 {

enum class ErrorCode {
    OutOfRange,     // an input lies outside the range where the formulation (or the asked region) holds
    NoConvergence,  // an iteration ended without meeting its tolerance
    InvalidInput,   // NaN, or an input with no meaning (x outside 0..1)
    Overflow,       // a region's equation, evaluated far outside the range, has no finite value
};

class Error : public std::runtime_error {
public:
    Error(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // An OutOfRange error for one input: its name ("p", "T", "h", ...), value, unit and the range
    // that holds for it, in the library's units.
    Error(const std::string& message, std::string quantity, double value, std::string unit, std::string range)
        : std::runtime_error(message), code_(ErrorCode::OutOfRange), quantity_(std::move(quantity)),
          value_(value), unit_(std::move(unit)), range_(std::move(range)) {}
    ErrorCode code() const noexcept { return code_; }
    const std::string& quantity() const noexcept { return quantity_; }  // empty unless OutOfRange
    double value() const noexcept { return value_; }
    const std::string& unit() const noexcept { return unit_; }
    const std::string& range() const noexcept { return range_; }

private:
    ErrorCode code_;
    std::string quantity_;
    double value_ = 0;
    std::string unit_, range_;
};

// Region 4 is the two-phase (wet) region, used for states given with a vapour fraction.
enum class Region { One = 1, Two = 2, Three = 3, Four = 4, Five = 5 };

// A state and its properties. Units: p MPa, T K, v m³/kg, h kJ/kg, u kJ/kg, s kJ/(kg·K),
// cp kJ/(kg·K), cv kJ/(kg·K), w m/s, x 1. For a wet state (region 4) v, h, u, s are the
// mixture's, x the vapour fraction, and cp, cv, w are NaN (not defined for the mixture).
// For a single-phase state x is 0 in region 1 and for liquid-like region 3 states
// (density at or above the critical density), 1 otherwise.
struct Properties {
    Region region;
    double p;   // MPa
    double T;   // K
    double v;   // m³/kg
    double h;   // kJ/kg
    double u;   // kJ/kg
    double s;   // kJ/(kg·K)
    double cp;  // kJ/(kg·K)
    double cv;  // kJ/(kg·K)
    double w;   // m/s
    double x;   // 1
};

// v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).
struct Vhs {
    double v, h, s;
};

// Saturated liquid and saturated vapour at one pressure (MPa) and temperature (K).
struct Saturation {
    Properties liquid, vapour;
};

// ---- Constants (release units) ----------------------------------------------------------
inline constexpr double kR = 0.461526;        // specific gas constant, kJ/(kg·K)
inline constexpr double kTc = 647.096;        // critical temperature, K
inline constexpr double kPc = 22.064;         // critical pressure, MPa
inline constexpr double kRhoc = 322.0;        // critical density, kg/m³
inline constexpr double kTMin = 273.15;       // lowest temperature of the range, K
inline constexpr double kT13 = 623.15;        // boundary of regions 1 and 3, K
inline constexpr double kT25 = 1073.15;       // boundary of regions 2 and 5, K
inline constexpr double kTMax = 2273.15;      // highest temperature of the range, K
inline constexpr double kPMax = 100.0;        // highest pressure below 1073.15 K, MPa
inline constexpr double kPMax5 = 50.0;        // highest pressure in region 5, MPa
inline constexpr double kPTriple = 611.212677e-6;  // saturation pressure at 273.15 K, MPa

// ---- Region 4: saturation line -------------------------------------------------------------
// Saturation pressure (MPa) at T (K), 273.15 K <= T <= 647.096 K.
double SatPressure(double T);
// Saturation temperature (K) at p (MPa), 611.213 Pa (the value at 273.15 K) <= p <= 22.064 MPa.
double SatTemperature(double p);

// ---- Boundary between regions 2 and 3 ------------------------------------------------------
// Pressure (MPa) on the B23 line at T (K), 623.15 K <= T <= 863.15 K.
double B23Pressure(double T);
// Temperature (K) on the B23 line at p (MPa), 16.5292 MPa <= p <= 100 MPa.
double B23Temperature(double p);

// ---- Region selection and forward equations from (p, T) -----------------------------------
// The region (1, 2, 3 or 5) of the single-phase state at p (MPa), T (K). A state exactly on
// the saturation line below 623.15 K counts as region 1 (liquid).
Region RegionOf(double p, double T);

// All properties at p (MPa), T (K), region selected by RegionOf; range-checked.
Properties FromPT(double p, double T);
// v (m³/kg), h (kJ/kg), s (kJ/(kg·K)) at p (MPa), T (K), region selected; range-checked.
Vhs VhsFromPT(double p, double T);

// The basic equation of one region, evaluated at p (MPa), T (K) without range checks beyond
// p > 0 and T > 0 (tests, and callers that extrapolate on purpose); ErrorCode::Overflow where
// p, v, h, u or s is not finite. The *Vhs forms check nothing at all (the fast path behind
// VhsFromPT): outside the range their values may be not finite.
Properties Region1(double p, double T);
Vhs Region1Vhs(double p, double T);
Properties Region2(double p, double T);
Vhs Region2Vhs(double p, double T);
// Metastable-vapour form of region 2 (supercooled vapour below the saturation line, for
// p <= 10 MPa between the saturated-vapour line and the 5 % equilibrium-moisture line).
Properties Region2Metastable(double p, double T);
// Region 3 at density rho (kg/m³) and T (K); p follows from the Helmholtz function.
Properties Region3(double rho, double T);
Properties Region5(double p, double T);
Vhs Region5Vhs(double p, double T);

// Density (kg/m³) of the region 3 state at p (MPa), T (K), solved on the Helmholtz function
// (the liquid branch at p >= SatPressure(T) below 647.096 K, the vapour branch below it).
double Region3Density(double p, double T);

// ---- Wet states and the saturation line in every region ------------------------------------
// Saturated liquid and vapour at T (K), 273.15 K <= T <= 647.096 K (regions 1/2 below
// 623.15 K, region 3 from there to the critical point).
Saturation SaturationAtT(double T);
// Saturated liquid and vapour at p (MPa), 611.213 Pa <= p <= 22.064 MPa.
Saturation SaturationAtP(double p);
// Wet state of vapour fraction x (0..1) at p (MPa) or T (K). Region 4; x = 0 and x = 1 give
// the saturated liquid's and vapour's own properties (cp, cv, w included).
Properties FromPX(double p, double x);
Properties FromTX(double T, double x);

// ---- Inverses --------------------------------------------------------------------------------
// State at p (MPa) and h (kJ/kg) / s (kJ/(kg·K)), any region including the wet one:
// regions 1 and 2 start from the backward equations and are refined until the forward
// equations reproduce h (s) to 1e-9 relative; region 3 is solved by iteration.
Properties FromPH(double p, double h);
Properties FromPS(double p, double s);
// Temperature (K) of FromPH / FromPS.
double TemperatureFromPH(double p, double h);
double TemperatureFromPS(double p, double s);
// State at h (kJ/kg), s (kJ/(kg·K)): regions 1 and 2 start from the supplementary backward
// equations p(h,s); every region, the wet one included, is refined on the forward equations.
Properties FromHS(double h, double s);
// Pressure (MPa) and temperature (K) of FromHS, without the other properties.
struct PressureTemperature {
    double p;  // MPa
    double T;  // K
};
PressureTemperature PressureTemperatureFromHS(double h, double s);

// ---- Backward equations as printed in the releases (no refinement, no range checks) ----------
namespace Backward {
double T1PH(double p, double h);  // K from MPa, kJ/kg
double T1PS(double p, double s);  // K from MPa, kJ/(kg·K)
double P1HS(double h, double s);  // MPa from kJ/kg, kJ/(kg·K)
double T2PH(double p, double h);  // K, subregion 2a, 2b or 2c chosen from (p, h)
double T2PS(double p, double s);  // K, subregion chosen from (p, s)
double P2HS(double h, double s);  // MPa, subregion chosen from (h, s)
double B2bcPressure(double h);    // MPa on the 2b/2c boundary at h (kJ/kg)
double B2bcEnthalpy(double p);    // kJ/kg on the 2b/2c boundary at p (MPa)
double H2abFromS(double s);       // kJ/kg on the 2a/2b boundary (p = 4 MPa) at s (kJ/(kg·K))
}  // namespace Backward

}  // namespace If97
