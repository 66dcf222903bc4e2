// Shared pieces of the IF97 sources (not installed, not part of the library's interface).
#pragma once

#include <string>

#include "Gibbs.h"
#include "If97.h"

namespace If97::detail {

// Range errors: the message names the value and the range that holds for it (a formula
// such as "0 < p <= 100 MPa"), followed by `context` (where that range applies).
[[noreturn]] void ThrowRange(const char* what, double value, const char* unit, const std::string& range,
                             const std::string& context = "");
[[noreturn]] void ThrowNoConvergence(const char* routine, const std::string& inputs);
[[noreturn]] void ThrowInvalid(const std::string& message);
std::string Num(double value);

// Checks the (p, T) range of the whole formulation.
void CheckPT(double p, double T);

// Region 3 pressure (MPa) at rho (kg/m³), T (K), and its derivative dp/drho (MPa m³/kg).
void Region3Pressure(double rho, double T, double& p, double& dpdrho);

// Saturated states at p (MPa), T (K) already on the saturation line.
Saturation SaturationAt(double p, double T);

}  // namespace If97::detail
