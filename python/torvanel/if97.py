"""IAPWS-IF97 functions over NumPy arrays (the C++ library If97).

Units are the IF97 library's own, which differ from torvanel.ifc67's: pressure p in MPa,
temperature T in K (t + 273.15), specific volume v in m³/kg, density rho in kg/m³,
specific enthalpy h and internal energy u in kJ/kg, specific entropy s and the heat
capacities cp, cv in kJ/(kg·K), speed of sound w in m/s, vapour fraction x in 1.

The state functions return every property of the state: region (1, 2, 3, 5, or 4 for a
wet state; int8, 0 where the state faulted), p, T, v, h, u, s, cp, cv, w, x. For a wet
state v, h, u, s are the mixture's and cp, cv, w are NaN (not defined for a mixture); for
a single-phase state x is 0 for liquid (region 1, liquid-like region 3) and 1 otherwise.

Range of validity: 273.15 K <= T <= 1073.15 K for 0 < p <= 100 MPa, and
1073.15 K < T <= 2273.15 K for 0 < p <= 50 MPa; states outside give OUT_OF_RANGE.

>>> from torvanel import if97
>>> round(float(if97.state_from_pt(3.0, 300.0).h), 6)   # IAPWS-IF97 verification value
115.331273
"""

import enum

from . import _core
from ._arrays import PropertyError, routine

__all__ = [
    "sat_pressure", "sat_temperature", "b23_pressure", "b23_temperature", "region_of",
    "state_from_pt", "state_from_px", "state_from_tx", "state_from_ph", "state_from_ps",
    "state_from_hs", "temperature_from_ph", "temperature_from_ps", "region1", "region2",
    "region2_metastable", "region3", "region5", "region3_density", "saturation_at_p",
    "saturation_at_t", "ErrorCode", "PropertyError",
]

_c = _core.if97

ErrorCode = enum.IntEnum(
    "ErrorCode",
    [("NONE", 0)] + [(name.upper(), code + 1) for code, name in enumerate(_c.ERROR_CODES)],
    module=__name__,
)
ErrorCode.__doc__ = """Codes of the errors array of the IF97 functions (int8; 0 is no fault).

OUT_OF_RANGE: an input lies outside the range where the formulation (or the region) holds.
NO_CONVERGENCE: an iteration ended without meeting its tolerance.
INVALID_INPUT: NaN, or an input with no meaning (x outside 0..1).
"""

PROPERTIES = ("region", "p", "T", "v", "h", "u", "s", "cp", "cv", "w", "x")
_STATE = "\nReturns region, p (MPa), T (K), v, h, u, s, cp, cv, w, x (see the module's units).\n"


def _f(name, inputs, fields, doc):
    return routine(getattr(_c, name), name, inputs, fields, doc, ErrorCode)


sat_pressure = _f("sat_pressure", ("T",), ("ps",), """\
Saturation pressure ps (MPa) at T (K), 273.15 K <= T <= 647.096 K.
""")
sat_temperature = _f("sat_temperature", ("p",), ("Ts",), """\
Saturation temperature Ts (K) at p (MPa), 611.213 Pa <= p <= 22.064 MPa.
""")
b23_pressure = _f("b23_pressure", ("T",), ("p",), """\
Pressure p (MPa) on the boundary of regions 2 and 3 at T (K), 623.15 K <= T <= 863.15 K.
""")
b23_temperature = _f("b23_temperature", ("p",), ("T",), """\
Temperature T (K) on the boundary of regions 2 and 3 at p (MPa), 16.5292 MPa <= p <= 100 MPa.
""")
region_of = _f("region_of", ("p", "T"), ("region",), """\
The region (1, 2, 3 or 5; int8) of the single-phase state at p (MPa), T (K).

A state exactly on the saturation line below 623.15 K counts as region 1 (liquid).
""")
state_from_pt = _f("state_from_pt", ("p", "T"), PROPERTIES, """\
The single-phase state at p (MPa), T (K), region selected and range-checked.
""" + _STATE)
state_from_px = _f("state_from_px", ("p", "x"), PROPERTIES, """\
The wet state (region 4) of vapour fraction x (0..1) at p (MPa), 611.213 Pa <= p <= 22.064 MPa.
""" + _STATE)
state_from_tx = _f("state_from_tx", ("T", "x"), PROPERTIES, """\
The wet state (region 4) of vapour fraction x (0..1) at T (K), 273.15 K <= T <= 647.096 K.
""" + _STATE)
state_from_ph = _f("state_from_ph", ("p", "h"), PROPERTIES, """\
The state at p (MPa) and h (kJ/kg), any region including the wet one.

Regions 1 and 2 start from the backward equations and are refined until the forward
equations reproduce h to 1e-9 relative; region 3 is solved by iteration.
""" + _STATE)
state_from_ps = _f("state_from_ps", ("p", "s"), PROPERTIES, """\
The state at p (MPa) and s (kJ/(kg·K)), any region including the wet one.

Refined on the forward equations as state_from_ph.
""" + _STATE)
state_from_hs = _f("state_from_hs", ("h", "s"), PROPERTIES, """\
The state at h (kJ/kg) and s (kJ/(kg·K)), any region including the wet one.

Regions 1 and 2 start from the supplementary backward equations p(h, s); every region is
refined on the forward equations.
""" + _STATE)
temperature_from_ph = _f("temperature_from_ph", ("p", "h"), ("T",), """\
Temperature T (K) of the state at p (MPa) and h (kJ/kg) (that of state_from_ph).
""")
temperature_from_ps = _f("temperature_from_ps", ("p", "s"), ("T",), """\
Temperature T (K) of the state at p (MPa) and s (kJ/(kg·K)) (that of state_from_ps).
""")
region1 = _f("region1", ("p", "T"), PROPERTIES, """\
The basic equation of region 1 (liquid) at p (MPa), T (K), without range checks beyond
p > 0 and T > 0 (for extrapolating on purpose).
""" + _STATE)
region2 = _f("region2", ("p", "T"), PROPERTIES, """\
The basic equation of region 2 (vapour) at p (MPa), T (K), without range checks beyond
p > 0 and T > 0.
""" + _STATE)
region2_metastable = _f("region2_metastable", ("p", "T"), PROPERTIES, """\
The metastable-vapour equation of region 2 at p (MPa), T (K): supercooled vapour below the
saturation line, for p <= 10 MPa between the saturated-vapour line and the 5 %
equilibrium-moisture line.
""" + _STATE)
region3 = _f("region3", ("rho", "T"), PROPERTIES, """\
The basic equation of region 3 at density rho (kg/m³) and T (K); p follows from the
Helmholtz function.
""" + _STATE)
region5 = _f("region5", ("p", "T"), PROPERTIES, """\
The basic equation of region 5 (high-temperature vapour) at p (MPa), T (K).
""" + _STATE)
region3_density = _f("region3_density", ("p", "T"), ("rho",), """\
Density rho (kg/m³) of the region 3 state at p (MPa), T (K), solved on the Helmholtz
function (the liquid branch at p >= sat_pressure(T) below 647.096 K, else the vapour one).
""")
_SAT = tuple(f"{side}_{name}" for side in ("liquid", "vapour") for name in PROPERTIES)
saturation_at_p = _f("saturation_at_p", ("p",), _SAT, """\
Saturated liquid and vapour at p (MPa), 611.213 Pa <= p <= 22.064 MPa: liquid_region ...
liquid_x, then vapour_region ... vapour_x (the state functions' properties).
""")
saturation_at_t = _f("saturation_at_t", ("T",), _SAT, """\
Saturated liquid and vapour at T (K), 273.15 K <= T <= 647.096 K (regions 1 and 2 below
623.15 K, region 3 from there to the critical point): liquid_region ... vapour_x.
""")

for _name in __all__:
    if callable(globals()[_name]) and hasattr(globals()[_name], "Result"):
        globals()[_name].__module__ = __name__
