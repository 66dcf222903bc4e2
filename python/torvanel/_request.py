"""The calculation request of the query window: entry texts in, two result columns out."""

import math
import numbers
from dataclasses import dataclass

from . import _core

# The entry boxes in reading order, named as the batch CSV's input columns.
INPUTS = ("pressure", "temperature", "enthalpy", "entropy", "dryness", "ambient_pressure", "ambient_temperature")
# The nine quantities of one result column.
QUANTITIES = tuple(_core.QUANTITIES)
# The batch CSV's result columns: liquid_pressure ... vapour_exergy.
RESULT_COLUMNS = tuple(side + q for side in ("liquid_", "vapour_") for q in QUANTITIES)
FORMULATIONS = ("ifc67", "if97")


class CalculationError(Exception):
    """The request faulted: no results, one message in Simplified Chinese.

    Attributes: code (a stable snake_case identifier such as "saturation_line" or
    "hs_not_solvable"), message (the window's message), case (the case of the chain that
    was tried, e.g. "pressure_temperature"), notices (tuple of Notice, e.g. a box read
    only in part).
    """

    def __init__(self, code, message, case, notices=()):
        super().__init__(message)
        self.code = code
        self.message = message
        self.case = case
        self.notices = notices


class Side:
    """One result column (liquid or vapour side) in display units.

    Attributes pressure (MPa), temperature (°C), enthalpy (kJ/kg), entropy (kJ/(kg·K)),
    dryness (vapour fraction, or t - ts in K for single-phase states), volume (m³/kg),
    saturation_pressure (MPa), saturation_temperature (°C), exergy (kJ/kg): unrounded
    floats. `texts` maps the same names to the window's rounded display texts (3
    decimals, 5 for the volume).
    """

    __slots__ = QUANTITIES + ("texts",)

    def __init__(self, values, texts):
        for name, value in zip(QUANTITIES, values):
            setattr(self, name, value)
        self.texts = dict(zip(QUANTITIES, texts))

    def as_dict(self):
        """The nine unrounded values by name."""
        return {name: getattr(self, name) for name in QUANTITIES}

    def __repr__(self):
        return "Side(" + ", ".join(f"{n}={getattr(self, n)!r}" for n in QUANTITIES) + ")"


@dataclass(frozen=True)
class Notice:
    """Something to know about results that were computed (they keep their values).

    code: stable identifier ("outside_range", "partly_read", ...); text: one sentence in
    Simplified Chinese; results: the result columns concerned (RESULT_COLUMNS names);
    entry: for "partly_read", the input concerned (INPUTS name), else None.
    """

    code: str
    text: str
    results: tuple
    entry: object = None


@dataclass(frozen=True)
class Result:
    """The answer to one request.

    case: the case of the chain that gave it ("pressure_alone", "pressure_temperature",
    "pressure_enthalpy", "temperature_alone", "enthalpy_entropy", "pressure_dryness",
    "pressure_entropy", or "none" when no case matched and the entries are echoed);
    liquid, vapour: the two result columns (Side); notices: tuple of Notice;
    formulation: "ifc67" or "if97".
    """

    case: str
    liquid: Side
    vapour: Side
    notices: tuple
    formulation: str = "ifc67"

    @property
    def values(self):
        """The eighteen unrounded values by RESULT_COLUMNS name."""
        return dict(zip(RESULT_COLUMNS, self._side_values()))

    @property
    def texts(self):
        """The eighteen display texts by RESULT_COLUMNS name."""
        return {side + q: t for side, s in (("liquid_", self.liquid), ("vapour_", self.vapour)) for q, t in s.texts.items()}

    def _side_values(self):
        return [getattr(s, q) for s in (self.liquid, self.vapour) for q in QUANTITIES]


def check_formulation(formulation):
    if formulation in FORMULATIONS:
        return formulation
    raise ValueError(f'formulation must be one of {", ".join(map(repr, FORMULATIONS))}, not {formulation!r}')


def box_text(name, value, missing_is_empty=False):
    """The text the window's box would hold for a value: a str as it is, a number as the
    shortest text that reads back to it, None as an empty box."""
    if value is None:
        return ""
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError as e:
            raise ValueError(f"{name}: the text {value!r} is not valid Unicode ({e.reason})") from None
        return value
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number or a text, not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    value = float(value)
    if not math.isfinite(value):
        if missing_is_empty and math.isnan(value):
            return ""
        raise ValueError(f"{name} is {value}: give a finite number, a text, or None for an empty box")
    return _core.shortest_text(value)


def _notices(raw):
    return tuple(
        Notice(code, text, tuple(RESULT_COLUMNS[i] for i in boxes), INPUTS[entry] if entry >= 0 else None)
        for code, text, boxes, entry in raw["notices"]
    )


def _result(raw, formulation):
    notices = _notices(raw)
    if not raw["ok"]:
        raise CalculationError(raw["code"], raw["message"], raw["case"], notices)
    values, texts = raw["values"], raw["texts"]
    return Result(raw["case"], Side(values[:9], texts[:9]), Side(values[9:], texts[9:]), notices, formulation)


def calculate(pressure=None, temperature=None, enthalpy=None, entropy=None, dryness=None,
              ambient_pressure=None, ambient_temperature=None, formulation="ifc67"):
    """One calculation request, exactly as the query window's 计算 button answers it.

    Each argument is what one entry box holds: a text, taken as typed ("1.5", "300",
    "1.5MPa" reads as 1.5 with a "partly_read" notice), a number (written as the shortest
    text that reads back to it), or None for an empty box. Units as in the window:
    pressure and ambient_pressure in MPa, temperature and ambient_temperature in °C,
    enthalpy in kJ/kg, entropy in kJ/(kg·K), dryness as a fraction. The filled boxes choose
    the case: pressure alone, pressure and temperature, pressure and enthalpy, temperature
    alone, enthalpy and entropy, pressure and dryness, pressure and entropy.

    formulation: "ifc67" (the calculator's own) or "if97" (IAPWS-IF97: the same boxes,
    chain of cases, results and display rules, IF97's own notices and faults).

    Returns a Result (case, liquid and vapour Side with unrounded values and display
    texts, notices). Raises CalculationError (code, Chinese message) when the request
    faults, TypeError for an argument that is neither text nor number, and ValueError for
    a NaN or infinite number or an unknown formulation.

    >>> r = calculate(pressure=1, temperature=300)
    >>> r.case, r.vapour.texts["enthalpy"]
    ('pressure_temperature', '3052.143')
    """
    check_formulation(formulation)
    args = (pressure, temperature, enthalpy, entropy, dryness, ambient_pressure, ambient_temperature)
    entries = [box_text(name, value) for name, value in zip(INPUTS, args)]
    return _result(_core.calculate_many([entries], formulation)[0], formulation)


def calculate_frame(frame, texts=False, formulation="ifc67"):
    """One request per row of a pandas DataFrame, like `torvanel-cli --batch`, with the
    formulation "ifc67" or "if97".

    The frame's columns named as the batch CSV's inputs (pressure, temperature, enthalpy,
    entropy, dryness, ambient_pressure, ambient_temperature; MPa, °C, kJ/kg, kJ/(kg·K))
    fill the boxes; other columns are ignored. A cell holds a text or a number as in
    calculate(); a missing cell (NaN, None) is an empty box, as an empty CSV field.

    Returns a DataFrame with the frame's index and the batch's result columns:
    liquid_pressure ... vapour_exergy (unrounded floats, NaN for a faulted row; with
    texts=True the display texts, "" for a faulted row), error (the Chinese message, or
    "" for a row with results) and notices (as the batch writes them: "code: text" for
    each notice, separated by "; ", "" when none). Raises ValueError when no column is an input column.
    """
    import pandas as pd

    check_formulation(formulation)
    present = [name for name in INPUTS if name in frame.columns]
    if not present:
        raise ValueError("the frame has none of the input columns (" + ", ".join(INPUTS) + ")")
    columns = [frame[name].tolist() if name in present else [None] * len(frame) for name in INPUTS]
    rows = [[box_text(name, value, missing_is_empty=True) for name, value in zip(INPUTS, row)]
            for row in zip(*columns)]
    raw = _core.calculate_many(rows, formulation)

    nan = float("nan")
    width = len(RESULT_COLUMNS)
    data = {name: [] for name in RESULT_COLUMNS}
    errors, notices = [], []
    for r in raw:
        cells = (r["texts"] if texts else r["values"]) if r["ok"] else ([""] if texts else [nan]) * width
        for name, cell in zip(RESULT_COLUMNS, cells):
            data[name].append(cell)
        errors.append("" if r["ok"] else r["message"])
        notices.append("; ".join(f"{code}: {text}" for code, text, _, _ in r["notices"]))
    data["error"] = errors
    data["notices"] = notices
    return pd.DataFrame(data, index=frame.index)
