"""Machinery shared by the array functions of torvanel.ifc67 and torvanel.if97."""

import collections
import enum
import inspect

import numpy as np

from . import _core

FaultKind = enum.IntEnum(
    "FaultKind",
    [("NONE", 0)] + [(name.upper(), code + 1) for code, name in enumerate(_core.FAULT_KINDS)],
    module=__name__,
)
FaultKind.__doc__ = """Codes of the errors array of the array functions (int8; 0 is no fault).

DIVISION_BY_ZERO: a divisor was exactly zero (p = 0, t = -273.15 °C).
INVALID_OPERATION: a square root, logarithm or power of an argument outside its domain
    (NaN inputs end here or in another kind, never in a result).
OVERFLOW: an intermediate or final result left the double range.
NO_CONVERGENCE: an iteration reached its step limit.
SATURATION_STATE: state_from_pt at exactly the saturation temperature (dryness needed).
HS_NOT_SOLVABLE: state_from_hs cannot solve the pair (below or next to the saturated-vapour line).
OUTSIDE_REGION: state_from_ph/ps settled at or above saturation below the triple point.
"""


class PropertyError(ValueError):
    """A state of an array function faulted and errors="raise" was given.

    Attributes: function (its name), kind (FaultKind, or torvanel.if97.ErrorCode), index
    (the state's index in the broadcast shape, () for scalars), inputs (dict of that
    state's inputs), message (the property library's account, in English).
    """

    def __init__(self, function, kind, index, inputs, message):
        super().__init__(f"{function}: state {index} {inputs}: {message}")
        self.function = function
        self.kind = kind
        self.index = index
        self.inputs = inputs
        self.message = message


def _as_numbers(function, name, value):
    array = np.asarray(value)
    if array.dtype.kind not in "iuf":
        what = f"an array of {array.dtype}" if array.ndim else type(value).__name__
        raise TypeError(f"{function}: {name} must be a number or an array of numbers, not {what}")
    return array


def apply(function, core, names, outputs, args, errors, kinds=FaultKind):
    """Broadcasts `args`, runs `core` over the flat arrays and shapes its outputs."""
    if errors not in ("nan", "raise"):
        raise ValueError(f'{function}: errors must be "nan" or "raise", not {errors!r}')
    arrays = [_as_numbers(function, name, value) for name, value in zip(names, args)]
    try:
        broadcast = np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{name} {a.shape}" for name, a in zip(names, arrays))
        raise ValueError(f"{function}: the input shapes do not broadcast together ({shapes})") from None
    shape = broadcast[0].shape
    flat = [np.ascontiguousarray(a, dtype=np.float64).reshape(-1) for a in broadcast]
    *values, codes, first, message = core(*flat)
    if errors == "raise" and first >= 0:
        index = tuple(int(i) for i in np.unravel_index(first, shape)) if shape else ()
        inputs = {name: float(a[first]) for name, a in zip(names, flat)}
        raise PropertyError(function, kinds(int(codes[first])), index, inputs, message)
    codes = codes.reshape(shape)
    shaped = [v.reshape(shape) for v in values] + [codes]
    for k, field in enumerate(outputs._fields[:-1]):
        if field.endswith("region"):  # a number of 1 to 5, 0 for a faulted state
            shaped[k] = np.where(codes == 0, shaped[k], 0).astype(np.int8)
    if not shape:
        shaped = [v[()] for v in shaped]
    return outputs(*shaped)


def routine(core, function, names, fields, doc, kinds=FaultKind):
    """An array function `function(*names, errors="nan")` over the core routine; `kinds`
    is the enum of its error codes."""
    # The C++ routine's name: state_from_pt -> StateFromPT.
    typename = "".join(w.upper() if w in ("p", "t", "pt", "px", "tx", "ph", "ps", "hs") else w.title()
                       for w in function.split("_"))
    outputs = collections.namedtuple(typename, fields + ("errors",))
    outputs.__doc__ = f"Results of {function}: {', '.join(fields)} and the errors array ({kinds.__name__} codes)."

    signature = inspect.Signature(
        [inspect.Parameter(n, inspect.Parameter.POSITIONAL_OR_KEYWORD) for n in names]
        + [inspect.Parameter("errors", inspect.Parameter.KEYWORD_ONLY, default="nan")]
    )

    def wrapper(*args, **kwargs):
        try:
            bound = signature.bind(*args, **kwargs)
        except TypeError as e:
            raise TypeError(f"{function}{signature}: {e}") from None
        bound.apply_defaults()
        values = bound.arguments
        return apply(function, core, names, outputs, [values[n] for n in names], values["errors"], kinds)

    wrapper.__name__ = wrapper.__qualname__ = function
    wrapper.__doc__ = doc + _COMMON.replace("FaultKind", kinds.__name__)
    wrapper.__signature__ = signature
    wrapper.Result = outputs
    wrapper.kinds = kinds
    return wrapper


_COMMON = """
Inputs are numbers or NumPy arrays (any array-like of numbers) that broadcast together;
strings, booleans and objects raise TypeError, shapes that do not broadcast ValueError.
Returns a named tuple of arrays in the broadcast shape (NumPy scalars when every input is
a scalar), the last one `errors` (int8 FaultKind codes, 0 for no fault). A state whose
routine faults, NaN or infinite inputs included, gets NaN in every output and its code in
`errors`; with errors="raise" the first such state raises PropertyError instead. The loop
runs without the GIL, so several Python threads compute in parallel.
"""
