"""Torvanel: water and steam properties after the IFC-67 industrial formulation (and IAPWS-IF97).

The same answers as the Torvanel window and torvanel-cli, from Python:

- calculate(pressure=..., temperature=..., ...): one calculation request of the query
  window (MPa, °C, kJ/kg, kJ/(kg·K)); returns the liquid and vapour result columns, the
  case and the notices, or raises CalculationError with the Chinese message;
  formulation="ifc67" (default) or "if97".
- calculate_frame(df): one request per row of a pandas DataFrame with the batch CSV's
  column names, returning the batch's result columns.
- torvanel.ifc67: every property routine of the library over NumPy arrays with
  broadcasting (bar, °C, kJ/kg, kJ/(kg·K)), faults as NaN plus a code in an errors array.
- torvanel.if97: the IAPWS-IF97 library's properties and inverses over NumPy arrays
  (MPa, K, kJ/kg, kJ/(kg·K)), faults as NaN plus an ErrorCode.
"""

from . import if97, ifc67
from ._arrays import FaultKind, PropertyError
from ._request import (
    FORMULATIONS,
    INPUTS,
    QUANTITIES,
    RESULT_COLUMNS,
    CalculationError,
    Notice,
    Result,
    Side,
    calculate,
    calculate_frame,
)

__version__ = "1.0"

__all__ = [
    "calculate", "calculate_frame", "Result", "Side", "Notice", "CalculationError",
    "FaultKind", "PropertyError", "ifc67", "if97",
    "INPUTS", "QUANTITIES", "RESULT_COLUMNS", "FORMULATIONS",
]
