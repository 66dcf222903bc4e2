"""IFC-67 property routines over NumPy arrays (the C++ library Module7).

Units are the library's own, not the window's: pressure in bar (1 MPa = 10 bar),
temperature in °C, specific volume in m³/kg, specific enthalpy in kJ/kg, specific entropy
in kJ/(kg·K). The dryness output x is the vapour mass fraction for wet steam and, for a
single-phase state, the temperature difference t - ts in K (negative for subcooled water;
for superheated steam never below 1: a superheat below 1 K is reported as 1 + superheat).

Every function takes scalars or arrays that broadcast together and returns a named tuple
whose last field is `errors`; see FaultKind for its codes.

>>> import torvanel.ifc67 as ifc67
>>> round(float(ifc67.sat_temperature(10.0).ts), 3)   # 10 bar = 1 MPa
179.884
"""

from . import _core
from ._arrays import FaultKind, PropertyError, routine

__all__ = [
    "sat_pressure", "sat_temperature", "water_props", "steam_props", "state_from_pt",
    "wet_state_from_px", "state_from_ph", "state_from_ps", "state_from_hs",
    "FaultKind", "PropertyError",
]

_c = _core.ifc67

sat_pressure = routine(_c.sat_pressure, "sat_pressure", ("t",), ("ps",), """\
Saturation pressure ps (bar) at temperature t (°C).

Any t above -273.15 °C, extrapolated beyond the critical point (374.15 °C).
""")

sat_temperature = routine(_c.sat_temperature, "sat_temperature", ("p",), ("ts",), """\
Saturation temperature ts (°C) at pressure p (bar).

Iterates on the saturation pressure to a relative error below 1e-7; settles up to about
1290 bar and faults (NO_CONVERGENCE or OVERFLOW) beyond. p = 0 and p < 0 fault.
""")

water_props = routine(_c.water_props, "water_props", ("p", "t"), ("v", "h", "s"), """\
IFC-67 subregion 1 (liquid) at p (bar), t (°C): v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).

No phase check: the liquid equations are evaluated wherever they have a real value (not
on the saturation line from about 197.5 bar).
""")

steam_props = routine(_c.steam_props, "steam_props", ("p", "t"), ("v", "h", "s"), """\
IFC-67 subregion 2 (vapour) at p (bar), t (°C): v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).

No phase check; requires p > 0 and t > -273.15 °C.
""")

state_from_pt = routine(_c.state_from_pt, "state_from_pt", ("p", "t"), ("x", "v", "h", "s"), """\
Single-phase state at p (bar), t (°C): x = t - ts (K), v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).

Subcooled water below the saturation temperature, superheated steam above it; t exactly
at the saturation temperature faults with SATURATION_STATE (the dryness is needed).
""")

wet_state_from_px = routine(_c.wet_state_from_px, "wet_state_from_px", ("p", "x"), ("t", "v", "h", "s"), """\
Wet steam at p (bar) with dryness x (-): t = ts (°C), v (m³/kg), h (kJ/kg), s (kJ/(kg·K)).

x outside 0..1 extrapolates along the same line.
""")

state_from_ph = routine(_c.state_from_ph, "state_from_ph", ("p", "h"), ("x", "t", "v", "s"), """\
State from p (bar) and h (kJ/kg): x (dryness, or t - ts in K), t (°C), v (m³/kg), s (kJ/(kg·K)).

Subcooled, wet or superheated as h lies against the saturated water and steam enthalpies.
""")

state_from_ps = routine(_c.state_from_ps, "state_from_ps", ("p", "s"), ("x", "t", "v", "h"), """\
State from p (bar) and s (kJ/(kg·K)): x (dryness, or t - ts in K), t (°C), v (m³/kg), h (kJ/kg).

Subcooled, wet or superheated as s lies against the saturated water and steam entropies.
""")

state_from_hs = routine(_c.state_from_hs, "state_from_hs", ("h", "s"), ("x", "p", "t", "v"), """\
State from h (kJ/kg) and s (kJ/(kg·K)): x (dryness, or t - ts in K), p (bar), t (°C), v (m³/kg).

Superheated and wet steam only: subcooled water, wet steam of low dryness and pairs next
to the saturated-vapour line fault with HS_NOT_SOLVABLE.
""")

for _name in __all__:
    if callable(globals()[_name]) and hasattr(globals()[_name], "Result"):
        globals()[_name].__module__ = __name__
