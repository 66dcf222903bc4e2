// The calculation request: seven entry texts in, eighteen result texts (or one fault
// message) out. Shared by the query window, the command line and the tests; keeps no state.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace Query {

// The entry boxes in reading order: Combo1 pressure (MPa), Combo2 temperature (°C),
// Combo3 enthalpy (kJ/kg), Combo4 entropy (kJ/(kg·K)), Combo5 dryness, Combo24 ambient
// pressure (MPa), Combo25 ambient temperature (°C).
inline constexpr int kEntryCount = 7;
// The result boxes Combo6..Combo14 (liquid side) and Combo15..Combo23 (vapour side), each
// side: pressure (MPa), temperature (°C), enthalpy (kJ/kg), entropy (kJ/(kg·K)), dryness or
// temperature difference, specific volume (m³/kg), saturation pressure (MPa), saturation
// temperature (°C), specific exergy (kJ/kg).
inline constexpr int kResultCount = 18;

using EntryTexts = std::array<std::string, kEntryCount>;

// The chain of cases, in the order they are tried.
enum class Case {
    None,                 // no row of the chain matched: the entries are echoed
    PressureAlone,        // 1: saturated water and steam at p
    PressureTemperature,  // 2: single-phase state
    PressureEnthalpy,     // 3
    TemperatureAlone,     // 4: saturated water and steam at t
    EnthalpyEntropy,      // 5
    PressureDryness,      // 6: wet steam
    PressureEntropy,      // 7
};

// What stopped a request; every situation has its own message in the error catalogue.
enum class FaultCode {
    None,                       // the request gave results
    BoxOutOfRange,              // a box holds a number beyond the double range
    PressureTenfoldOverflow,    // a pressure box (MPa) overflows when turned into bar
    SaturatedWaterByPressure,   // saturated water has no real value at the pressure (19.75-32.38 MPa, 1.2e-8-1.1e-7 MPa)
    SaturatedWaterByTemperature,  // saturated water has no real value at the temperature (364.64-406.23 °C)
    SatTemperatureNotSettling,  // the saturation-temperature iteration does not settle at the pressure
    SatPressureOverflow,        // the saturation pressure of the temperature leaves the double range
    SubcooledNearSaturation,    // subcooled water too close to saturation at high pressure
    SaturationLine,             // pressure and temperature exactly on the saturation line: dryness needed
    HsNotSolvable,              // the (h, s) pair lies below the saturated-vapour line (shown)
    HsOutOfReach,               // the solvers find no state of the vapour equations with the (h, s) pair
    SuperheatedNotSettling,     // the superheated iteration of the p-h or p-s case does not settle
    NotSubcooledWater,          // the p-h or p-s subcooled iteration ends at or above saturation (below the triple point)
    ZeroPressure,               // division by zero at a pressure of 0
    AbsoluteZero,               // division by zero at -273.15 °C
    AmbientState,               // the ambient state cannot be computed
    ExergyOverflow,             // the exergy leaves the double range
    DisplayOverflow,            // a result too large for the display rounding
    Other,                      // any other fault of a property routine
    If97NoValue,                // IAPWS-IF97 has no value for the state (outside its range, or no convergence)
};

// What a user must know about results that were computed: where the formulation does not
// hold for the state shown, or a box was read only in part. Results keep their values.
enum class NoticeCode {
    OutsideRange,               // t < 0 °C, t > 800 °C or p > 100 MPa
    NoSaturationAboveCritical,  // a saturated or wet state, ts or ps shown, beyond the critical point
    NearCriticalExtrapolated,   // subregions 3 and 4, extrapolated from subregions 1 and 2
    DrynessOutsideUnitRange,    // pressure and dryness with x outside 0..1
    PartlyRead,                 // a box's text has characters after its leading number
    If97OutsideRange,           // an IF97 state outside IF97's range, computed by its region's equation extended
};

// Stable identifier of a notice for JSON, CSV and scripts ("outside_range", ...).
const char* NoticeId(NoticeCode code);

struct Notice {
    NoticeCode code;
    std::string text;                  // one sentence in Simplified Chinese, naming the range that holds
    std::bitset<kResultCount> results;  // the result boxes concerned, Combo6..Combo23 order
    int entry = -1;                    // PartlyRead: the entry box (0..6, reading order)
};

struct RequestResult {
    bool ok = false;     // false: a fault; values and texts are empty, message says why
    Case chosen = Case::None;
    FaultCode code = FaultCode::None;
    // Unrounded working values in display units (pressures in MPa), Combo6..Combo23 order.
    std::array<double, kResultCount> values{};
    // Rounded display texts (3 decimals, 5 for the specific volumes), same order.
    std::array<std::string, kResultCount> texts{};
    std::string message;  // on a fault: one message in Simplified Chinese
    std::vector<Notice> notices;  // none for a state inside the formulation's range
};

// The formulation a request computes with: IFC-67 (the calculator's own, the default) or
// IAPWS-IF97 (the same boxes, chain of cases, results and display rules; IF97's own notices).
enum class Formulation { Ifc67, If97 };

// Runs one request (LoadCoefficients, the chain of cases, the ambient state, the exergy
// with T0 = t0 + 273.16 K, RoundTo). Safe to call from several threads at once: a request
// keeps its working values on its own stack and the library's shared storage is only read.
RequestResult Calculate(const EntryTexts& entries, Formulation formulation = Formulation::Ifc67);

// Number of decimals of each result box (3, or 5 for the specific volumes).
int ResultDigits(int index);

// The window's caption of result `index` (0..17), with its unit ("比焓(kJ/kg)").
std::string_view ResultLabel(int index);

// The first case of the chain whose condition holds for p (bar), t (°C), h (kJ/kg),
// s (kJ/(kg·K)) and x (-), or Case::None.
Case ChooseCase(double p, double t, double h, double s, double x);

}  // namespace Query
