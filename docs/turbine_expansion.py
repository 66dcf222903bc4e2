#!/usr/bin/python3
"""Worked example: steam expands in a turbine from 10 MPa, 500 °C to 10 kPa.

The ideal (isentropic) expansion keeps the inlet's entropy; its work is the enthalpy drop.
With an isentropic efficiency of 85 % the real outlet enthalpy lies 15 % of that drop
higher. IFC-67 and IAPWS-IF97 answer side by side, through the calculation request (as
the window computes) and through the array functions.

    PYTHONPATH=build/release/python /usr/bin/python3 docs/turbine_expansion.py
"""

import numpy as np

import torvanel

INLET_MPA, INLET_C, OUTLET_MPA, EFFICIENCY = 10.0, 500.0, 0.01, 0.85
TITLES = {"ifc67": "IFC-67", "if97": "IF97"}


def expansion(formulation):
    """Inlet and outlet states through the calculation request, as the window computes
    them (MPa, °C), with formulation "ifc67" or "if97"."""
    def state(**boxes):
        return torvanel.calculate(**boxes, formulation=formulation).vapour

    inlet = state(pressure=INLET_MPA, temperature=INLET_C)
    ideal = state(pressure=OUTLET_MPA, entropy=inlet.entropy)
    work = inlet.enthalpy - ideal.enthalpy
    real = state(pressure=OUTLET_MPA, enthalpy=inlet.enthalpy - EFFICIENCY * work)
    return {
        "inlet enthalpy (kJ/kg)": inlet.enthalpy,
        "inlet entropy (kJ/(kg·K))": inlet.entropy,
        "outlet temperature (°C)": ideal.temperature,
        "ideal outlet dryness": ideal.dryness,
        "ideal outlet enthalpy (kJ/kg)": ideal.enthalpy,
        "ideal work (kJ/kg)": work,
        "real outlet dryness": real.dryness,
        "real outlet entropy (kJ/(kg·K))": real.entropy,
    }


def back_pressures(kpa):
    """Ideal work (kJ/kg) and outlet dryness for several back pressures at once, with each
    formulation's array functions (IFC-67 in bar and °C, IF97 in MPa and K)."""
    kpa = np.asarray(kpa, dtype=float)
    inlet67 = torvanel.ifc67.state_from_pt(INLET_MPA * 10, INLET_C)
    outlet67 = torvanel.ifc67.state_from_ps(kpa / 100, inlet67.s)
    inlet97 = torvanel.if97.state_from_pt(INLET_MPA, INLET_C + 273.15)
    outlet97 = torvanel.if97.state_from_ps(kpa / 1000, inlet97.s)
    return {"ifc67": (inlet67.h - outlet67.h, outlet67.x), "if97": (inlet97.h - outlet97.h, outlet97.x)}


def main():
    columns = {f: expansion(f) for f in torvanel.FORMULATIONS}
    print(f"Turbine expansion {INLET_MPA:g} MPa, {INLET_C:g} °C to {OUTLET_MPA * 1000:g} kPa, "
          f"isentropic efficiency {EFFICIENCY:.0%}")
    print(f"{'':<32}" + "".join(f"{TITLES[f]:>12}" for f in columns))
    for row in columns["ifc67"]:
        print(f"{row:<32}" + "".join(f"{c[row]:>12.4f}" for c in columns.values()))
    kpa = [100, 50, 20, 10, 5]
    print("\nIdeal expansion to several back pressures (array functions):")
    print(f"{'back pressure (kPa)':<28}" + "".join(f"{p:>9g}" for p in kpa))
    for f, (work, dryness) in back_pressures(kpa).items():
        print(f"{TITLES[f] + ' work (kJ/kg)':<28}" + "".join(f"{w:>9.1f}" for w in work))
        print(f"{TITLES[f] + ' outlet dryness':<28}" + "".join(f"{x:>9.4f}" for x in dryness))


if __name__ == "__main__":
    main()
