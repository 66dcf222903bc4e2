#!/usr/bin/python3
"""Worked example: steam expands in a turbine from 10 MPa, 500 °C to 10 kPa.

The ideal (isentropic) expansion keeps the inlet's entropy; its work is the enthalpy drop.
With an isentropic efficiency of 85 % the real outlet enthalpy lies 15 % of that drop
higher. IFC-67 (through the calculation request, as in the window) and IAPWS-IF97
(through torvanel.if97) answer side by side.

    PYTHONPATH=build/release/python /usr/bin/python3 docs/turbine_expansion.py
"""

import numpy as np

import torvanel

INLET_MPA, INLET_C, OUTLET_MPA, EFFICIENCY = 10.0, 500.0, 0.01, 0.85
TITLES = {"ifc67": "IFC-67", "if97": "IF97"}


def rows(inlet_h, inlet_s, outlet_t, ideal, real):
    return {
        "inlet enthalpy (kJ/kg)": inlet_h,
        "inlet entropy (kJ/(kg·K))": inlet_s,
        "outlet temperature (°C)": outlet_t,
        "ideal outlet dryness": ideal["x"],
        "ideal outlet enthalpy (kJ/kg)": ideal["h"],
        "ideal work (kJ/kg)": inlet_h - ideal["h"],
        "real outlet dryness": real["x"],
        "real outlet entropy (kJ/(kg·K))": real["s"],
    }


def ifc67_expansion():
    """IFC-67 through the calculation request, as the window computes it (MPa, °C)."""
    inlet = torvanel.calculate(pressure=INLET_MPA, temperature=INLET_C).vapour
    ideal = torvanel.calculate(pressure=OUTLET_MPA, entropy=inlet.entropy).vapour
    real_h = inlet.enthalpy - EFFICIENCY * (inlet.enthalpy - ideal.enthalpy)
    real = torvanel.calculate(pressure=OUTLET_MPA, enthalpy=real_h).vapour
    return rows(inlet.enthalpy, inlet.entropy, ideal.temperature,
                {"x": ideal.dryness, "h": ideal.enthalpy}, {"x": real.dryness, "s": real.entropy})


def if97_expansion():
    """IAPWS-IF97 through torvanel.if97 (MPa, K); the wet outlet from the saturation line."""
    if97 = torvanel.if97
    inlet = if97.state_from_pt(INLET_MPA, INLET_C + 273.15, errors="raise")
    sat = if97.saturation_at_p(OUTLET_MPA, errors="raise")
    x = (inlet.s - sat.liquid_s) / (sat.vapour_s - sat.liquid_s)
    ideal = if97.state_from_px(OUTLET_MPA, x, errors="raise")
    real_h = inlet.h - EFFICIENCY * (inlet.h - ideal.h)
    real = if97.state_from_px(OUTLET_MPA, (real_h - sat.liquid_h) / (sat.vapour_h - sat.liquid_h), errors="raise")
    return rows(float(inlet.h), float(inlet.s), float(ideal.T) - 273.15,
                {"x": float(ideal.x), "h": float(ideal.h)}, {"x": float(real.x), "s": float(real.s)})


def back_pressures(kpa):
    """Ideal work (kJ/kg) and outlet dryness for several back pressures at once (IFC-67
    array functions, which take bar)."""
    inlet = torvanel.ifc67.state_from_pt(INLET_MPA * 10, INLET_C)
    outlet = torvanel.ifc67.state_from_ps(np.asarray(kpa) / 100, inlet.s)
    return inlet.h - outlet.h, outlet.x


def main():
    columns = {"ifc67": ifc67_expansion(), "if97": if97_expansion()}
    print(f"Turbine expansion {INLET_MPA:g} MPa, {INLET_C:g} °C to {OUTLET_MPA * 1000:g} kPa, "
          f"isentropic efficiency {EFFICIENCY:.0%}")
    print(f"{'':<32}" + "".join(f"{TITLES[f]:>12}" for f in columns))
    for row in columns["ifc67"]:
        print(f"{row:<32}" + "".join(f"{c[row]:>12.4f}" for c in columns.values()))
    kpa = [100, 50, 20, 10, 5]
    work, dryness = back_pressures(kpa)
    print("\nIFC-67, ideal expansion to several back pressures:")
    print("back pressure (kPa)  " + "".join(f"{p:>9g}" for p in kpa))
    print("work (kJ/kg)         " + "".join(f"{w:>9.1f}" for w in work))
    print("outlet dryness       " + "".join(f"{x:>9.4f}" for x in dryness))


if __name__ == "__main__":
    main()
