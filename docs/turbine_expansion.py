#!/usr/bin/python3
"""Worked example: steam expands in a turbine from 10 MPa, 500 °C to 10 kPa.

The ideal (isentropic) expansion keeps the inlet's entropy; its work is the enthalpy drop.
With an isentropic efficiency of 85 % the real outlet enthalpy lies 15 % of that drop
higher. Each formulation answers from its own equations, side by side.

    PYTHONPATH=build/release/python /usr/bin/python3 docs/turbine_expansion.py
"""

import numpy as np

import torvanel

INLET_MPA, INLET_C, OUTLET_MPA, EFFICIENCY = 10.0, 500.0, 0.01, 0.85
TITLES = {"ifc67": "IFC-67", "if97": "IF97"}


def expansion(formulation):
    """Inlet and outlet states of the expansion as the calculation request gives them."""
    inlet = torvanel.calculate(pressure=INLET_MPA, temperature=INLET_C, formulation=formulation).vapour
    ideal = torvanel.calculate(pressure=OUTLET_MPA, entropy=inlet.entropy, formulation=formulation).vapour
    work = inlet.enthalpy - ideal.enthalpy
    real = torvanel.calculate(pressure=OUTLET_MPA, enthalpy=inlet.enthalpy - EFFICIENCY * work,
                              formulation=formulation).vapour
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
    """Ideal work (kJ/kg) and outlet dryness for several back pressures at once (IFC-67
    array functions, which take bar)."""
    inlet = torvanel.ifc67.state_from_pt(INLET_MPA * 10, INLET_C)
    outlet = torvanel.ifc67.state_from_ps(np.asarray(kpa) / 100, inlet.s)
    return inlet.h - outlet.h, outlet.x


def main():
    columns = {}
    for formulation in torvanel.FORMULATIONS:
        try:
            columns[formulation] = expansion(formulation)
        except NotImplementedError:
            columns[formulation] = None
    print(f"Turbine expansion {INLET_MPA:g} MPa, {INLET_C:g} °C to {OUTLET_MPA * 1000:g} kPa, "
          f"isentropic efficiency {EFFICIENCY:.0%}")
    print(f"{'':<32}" + "".join(f"{TITLES[f]:>14}" for f in columns))
    for row in columns["ifc67"]:
        cells = [f"{c[row]:>14.4f}" if c else f"{'(not built)':>14}" for c in columns.values()]
        print(f"{row:<32}" + "".join(cells))
    kpa = [100, 50, 20, 10, 5]
    work, dryness = back_pressures(kpa)
    print("\nIFC-67, ideal expansion to several back pressures:")
    print("back pressure (kPa)  " + "".join(f"{p:>9g}" for p in kpa))
    print("work (kJ/kg)         " + "".join(f"{w:>9.1f}" for w in work))
    print("outlet dryness       " + "".join(f"{x:>9.4f}" for x in dryness))


if __name__ == "__main__":
    main()
