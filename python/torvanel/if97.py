"""IAPWS-IF97 property routines over NumPy arrays (planned).

This build of torvanel has no IAPWS-IF97 library yet: every function of this module
raises NotImplementedError, and so does torvanel.calculate(..., formulation="if97").
The functions will mirror torvanel.ifc67 (sat_pressure, sat_temperature, state_from_pt,
state_from_ph, state_from_ps, state_from_hs and the region properties), with the units of
the IF97 library stated in each docstring.
"""

AVAILABLE = False


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    raise NotImplementedError(
        f"torvanel.if97.{name}: this build of torvanel has no IAPWS-IF97 library yet; use torvanel.ifc67"
    )
