"""torvanel.ifc67: arrays against scalar calls, broadcasting, faults, bad input, threads."""

import concurrent.futures

import numpy as np
import pytest

import torvanel
from torvanel import if97, ifc67

nan, inf = float("nan"), float("inf")

# Each routine with input columns that include states that fault (NaN and infinities too).
ROUTINES = [
    (ifc67.sat_pressure, [[-273.15, -10, 0.01, 100, 374.15, 1000, 1e300, nan]]),
    (ifc67.sat_temperature, [[-1, 0, 0.006, 1, 10, 221.2, 5000, inf]]),
    (ifc67.water_props, [[1, 10, 100, 250, 0, nan], [20, 100, 300, 365, 50, 20]]),
    (ifc67.steam_props, [[0.01, 1, 10, 100, 0, 1], [100, 200, 500, 800, 100, -273.15]]),
    (ifc67.state_from_pt, [[1, 10, 100, 10, 1e-9, 1], [20, 300, 600, 179.88443229789848, 20, nan]]),
    (ifc67.wet_state_from_px, [[0.1, 1, 10, 150, 0, -1], [0, 0.5, 1, 0.9, 0.5, 0.5]]),
    (ifc67.state_from_ph, [[0.1, 1, 10, 100, 1, 0], [100, 2000, 3000, 3500, -1e6, 100]]),
    (ifc67.state_from_ps, [[0.1, 1, 10, 100, 1, 0], [0.5, 5, 6.5, 7, 40, 1]]),
    (ifc67.state_from_hs, [[3051.2, 2500, 3400, 1000, 2600, inf], [7.1229, 7.5, 6.6, 2, 6, 7]]),
    # IF97: MPa, K
    (if97.sat_pressure, [[300, 500, 647.096, 200, 700, nan]]),
    (if97.sat_temperature, [[0.1, 1, 10, 22.064, 30, 0, nan]]),
    (if97.b23_pressure, [[623.15, 863.15, 500]]),
    (if97.b23_temperature, [[16.5292, 100, 10]]),
    (if97.region_of, [[3, 0.0035, 25, 30, 3, 200], [300, 300, 650, 1500, nan, 300]]),
    (if97.state_from_pt, [[3, 0.0035, 25, 30, 3, 200, 0.5], [300, 300, 650, 1500, nan, 300, 2000]]),
    (if97.state_from_px, [[0.1, 1, 10, 30, 1, 1], [0, 0.5, 1, 0.5, 1.5, nan]]),
    (if97.state_from_tx, [[300, 500, 640, 700, 300], [0.2, 0.5, 0.9, 0.5, -0.1]]),
    (if97.state_from_ph, [[3, 0.001, 80, 0.01, 1, 200], [500, 3000, 2000, 1000, -1000, 3000]]),
    (if97.state_from_ps, [[3, 0.001, 80, 0.01, 1, 200], [0.5, 9, 4, 2, -5, 6]]),
    (if97.state_from_hs, [[1000, 3000, 2800, 1000, nan], [2.5, 7, 5.8, 2.7, 1]]),
    (if97.temperature_from_ph, [[3, 0.001, 80, 200], [500, 3000, 2000, 3000]]),
    (if97.temperature_from_ps, [[3, 0.001, 80, 200], [0.5, 9, 4, 6]]),
    (if97.region1, [[3, 80, 0], [300, 500, 300]]),
    (if97.region2, [[0.0035, 30, -1], [300, 700, 300]]),
    (if97.region2_metastable, [[1, 1, -1], [450, 480, 450]]),
    (if97.region3, [[500, 200, 0], [650, 750, 650]]),
    (if97.region5, [[0.5, 30, 0], [1500, 2000, 1500]]),
    (if97.region3_density, [[25, 50, nan], [650, 700, 650]]),
    (if97.saturation_at_p, [[0.1, 1, 22.064, 30, nan]]),
    (if97.saturation_at_t, [[300, 500, 640, 700]]),
]
IDS = [r.__name__ for r, _ in ROUTINES]


def same(a, b):
    return np.array_equal(a, b, equal_nan=True)


@pytest.mark.parametrize("routine,columns", ROUTINES, ids=IDS)
def test_array_equals_scalar_calls(routine, columns):
    result = routine(*[np.array(c) for c in columns])
    assert result.errors.dtype == np.int8
    assert (result.errors != 0).any() and (result.errors == 0).any()
    for i, state in enumerate(zip(*columns)):
        one = routine(*state)
        assert isinstance(one.errors, np.integer)
        for field in result._fields:
            assert same(getattr(one, field), getattr(result, field)[i]), (field, state)
        faulted = one.errors != 0
        floats = [v for f, v in zip(one._fields[:-1], one) if not f.endswith("region")]
        assert all(np.isnan(floats)) if faulted else not floats or not all(np.isnan(floats))
        assert all(getattr(one, f) == 0 for f in one._fields if f.endswith("region")) or not faulted
        if faulted:
            with pytest.raises(torvanel.PropertyError) as error:
                routine(*state, errors="raise")
            assert error.value.kind == routine.kinds(one.errors) and error.value.index == ()
            assert error.value.function == routine.__name__ and error.value.message


@pytest.mark.parametrize("routine,columns", ROUTINES, ids=IDS)
def test_broadcasting_and_layouts(routine, columns):
    base = routine(*columns)
    n = len(columns[0])
    if len(columns) == 2:
        # (n, 1) against (n,) gives every pairing; the diagonal is the column-wise call.
        grid = routine(np.array(columns[0])[:, None], columns[1])
        assert grid.errors.shape == (n, n)
        for field in base._fields:
            assert same(np.diagonal(getattr(grid, field)), getattr(base, field))
        row = routine(columns[0][2], columns[1])
        assert same(row[0], grid[0][2])
    # Strided, reversed, Fortran-ordered and integer inputs read the same numbers.
    twice = [np.repeat(np.array(c, dtype=float), 2)[::2] for c in columns]
    assert all(same(a, b) for a, b in zip(routine(*twice), base))
    backwards = routine(*[np.array(c)[::-1] for c in columns])
    assert all(same(a[::-1], b) for a, b in zip(backwards, base))
    fortran = routine(*[np.asfortranarray(np.tile(np.array(c), (3, 1)).T) for c in columns])
    assert all(same(a[:, 1], b) for a, b in zip(fortran, base))
    empty = routine(*[np.empty((0, 2))] * len(columns))
    assert empty.errors.shape == (0, 2)


def test_first_fault_is_located_in_the_broadcast_shape():
    p = np.array([[1.0, 10.0], [100.0, 0.0]])
    with pytest.raises(torvanel.PropertyError) as error:
        ifc67.state_from_pt(p, 50.0, errors="raise")
    assert error.value.index == (1, 1)
    assert error.value.inputs == {"p": 0.0, "t": 50.0}
    assert error.value.kind == torvanel.FaultKind.DIVISION_BY_ZERO


@pytest.mark.parametrize("call,error", [
    (lambda: ifc67.sat_pressure("100"), TypeError),
    (lambda: ifc67.sat_pressure(np.array(["1", "2"])), TypeError),
    (lambda: ifc67.sat_pressure([1, None]), TypeError),
    (lambda: ifc67.sat_pressure(True), TypeError),
    (lambda: ifc67.sat_pressure(1 + 2j), TypeError),
    (lambda: ifc67.water_props([1, 2, 3], [1, 2]), ValueError),
    (lambda: ifc67.water_props(1), TypeError),
    (lambda: ifc67.water_props(1, 2, 3), TypeError),
    (lambda: ifc67.sat_pressure(100, errors="ignore"), ValueError),
    (lambda: if97.sat_pressure("300"), TypeError),
])
def test_bad_input_raises(call, error):
    with pytest.raises(error):
        call()


def test_keywords_and_the_request_agree():
    # The request's p-t case runs StateFromPT in bar; its results are the routine's.
    pt = ifc67.state_from_pt(p=10.0, t=300.0)
    r = torvanel.calculate(pressure=1, temperature=300)
    assert (pt.h, pt.s, pt.v, pt.x) == (r.vapour.enthalpy, r.vapour.entropy, r.vapour.volume, r.vapour.dryness)


def test_threads_give_identical_results():
    p, h = np.meshgrid(np.linspace(0.05, 200, 80), np.linspace(50, 3800, 80))
    single = ifc67.state_from_ph(p, h)
    single97 = if97.state_from_ph(p / 10, h)
    boxes = [{"pressure": f"{0.1 * k + 0.05:g}", "enthalpy": f"{30 * k + 40}"} for k in range(120)]

    def requests():
        out = []
        for b in boxes:
            try:
                out.append(torvanel.calculate(**b).values)
            except torvanel.CalculationError as e:
                out.append(e.code)
        return out

    alone = requests()
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        arrays = [pool.submit(ifc67.state_from_ph, p, h) for _ in range(8)]
        arrays97 = [pool.submit(if97.state_from_ph, p / 10, h) for _ in range(8)]
        calls = [pool.submit(requests) for _ in range(4)]
        for f in arrays:
            assert all(same(a, b) for a, b in zip(f.result(), single))
        for f in arrays97:
            assert all(same(a, b) for a, b in zip(f.result(), single97))
        for f in calls:
            assert f.result() == alone
