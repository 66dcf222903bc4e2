"""torvanel.calculate against torvanel-cli --json on the same box texts."""

import pytest

import torvanel

# (box texts by input name, expected case or fault code)
CASES = [
    ({"pressure": "1"}, "pressure_alone"),
    ({"pressure": "1", "temperature": "300"}, "pressure_temperature"),
    ({"pressure": "10", "temperature": "500", "ambient_pressure": "0.1", "ambient_temperature": "20"}, "pressure_temperature"),
    ({"pressure": "25", "temperature": "100"}, "pressure_temperature"),
    ({"pressure": "120", "temperature": "900"}, "pressure_temperature"),
    ({"pressure": "1", "enthalpy": "500"}, "pressure_enthalpy"),
    ({"pressure": "1", "enthalpy": "2000"}, "pressure_enthalpy"),
    ({"pressure": "1", "enthalpy": "3200"}, "pressure_enthalpy"),
    ({"temperature": "100"}, "temperature_alone"),
    ({"enthalpy": "3051.2", "entropy": "7.1229"}, "enthalpy_entropy"),
    ({"enthalpy": "2500", "entropy": "7.5"}, "enthalpy_entropy"),
    ({"pressure": "1", "dryness": "0.9"}, "pressure_dryness"),
    ({"pressure": "1", "dryness": "1.2"}, "pressure_dryness"),
    ({"pressure": "1", "entropy": "6.5"}, "pressure_entropy"),
    ({"pressure": "0.01", "entropy": "1"}, "pressure_entropy"),
    ({"pressure": " 1.5MPa", "temperature": "2e2"}, "pressure_temperature"),
    ({"pressure": "1", "temperature": "900"}, "pressure_temperature"),
    ({"pressure": "22", "temperature": "380"}, "pressure_temperature"),
    ({"temperature": "-5", "enthalpy": "7"}, "none"),
    ({}, "none"),
    # faults
    ({"pressure": "25"}, "saturated_water_by_pressure"),
    ({"temperature": "370"}, "saturated_water_by_temperature"),
    ({"pressure": "1", "temperature": "179.88443229789848"}, "saturation_line"),
    ({"enthalpy": "1000", "entropy": "2"}, "hs_out_of_reach"),
    ({"enthalpy": "2583.9", "entropy": "8.1488"}, "hs_not_solvable"),
    ({"pressure": "1e400"}, "box_out_of_range"),
    ({"pressure": "1e308", "temperature": "10"}, "pressure_tenfold_overflow"),
    ({"pressure": "200"}, "sat_temperature_not_settling"),
    ({"pressure": "25 MPa"}, "saturated_water_by_pressure"),
]


def notices_json(notices):
    return {"notices": [{"code": n.code, "text": n.text} for n in notices]} if notices else {}


def cli_args(boxes):
    return [f"--{name.replace('_', '-')}={text}" for name, text in boxes.items()]


@pytest.mark.parametrize("boxes,expected", CASES, ids=[f"{e}:{b}" for b, e in CASES])
def test_request_matches_command_line(cli, boxes, expected):
    try:
        result = torvanel.calculate(**boxes)
    except torvanel.CalculationError as fault:
        assert fault.code == expected
        assert cli.json(*cli_args(boxes)) == {"error": fault.message, **notices_json(fault.notices)}
        assert fault.message and str(fault) == fault.message
        return
    assert result.case == expected
    precise = cli.json(*cli_args(boxes), "--precise")
    shown = cli.json(*cli_args(boxes))
    assert precise.get("notices") == notices_json(result.notices).get("notices")
    assert all(set(n.results) <= set(torvanel.RESULT_COLUMNS) for n in result.notices)
    for side_name in ("liquid", "vapour"):
        side = getattr(result, side_name)
        for q in torvanel.QUANTITIES:
            assert getattr(side, q) == precise[side_name][q], (side_name, q)
            assert float(side.texts[q]) == shown[side_name][q], (side_name, q)
    assert list(result.values) == list(torvanel.RESULT_COLUMNS)
    assert result.values["vapour_enthalpy"] == result.vapour.enthalpy
    assert result.texts["liquid_volume"] == result.liquid.texts["volume"]


@pytest.mark.parametrize("boxes", [b for b, _ in CASES], ids=[f"{e}:{b}" for b, e in CASES])
def test_if97_request_matches_command_line(cli, boxes):
    args = [*cli_args(boxes), "--formulation=if97"]
    try:
        result = torvanel.calculate(**boxes, formulation="if97")
    except torvanel.CalculationError as fault:
        assert cli.json(*args) == {"formulation": "if97", "error": fault.message, **notices_json(fault.notices)}
        return
    precise = cli.json(*args, "--precise")
    assert precise.pop("formulation") == "if97"
    assert precise.get("notices") == notices_json(result.notices).get("notices")
    for side_name in ("liquid", "vapour"):
        for q in torvanel.QUANTITIES:
            assert getattr(getattr(result, side_name), q) == precise[side_name][q], (side_name, q)


@pytest.mark.parametrize("number,text", [
    (1, "1"), (1.0, "1"), (0.1, "0.1"), (-2.5, "-2.5"), (1e-7, "1e-07"), (300.15, "300.15"),
])
def test_number_is_the_shortest_text(number, text):
    as_number = torvanel.calculate(pressure=1, temperature=number)
    as_text = torvanel.calculate(pressure=1, temperature=text)
    assert as_number.values == as_text.values


def test_number_round_trips_exactly():
    ts = float(torvanel.ifc67.sat_temperature(10.0).ts)
    with pytest.raises(torvanel.CalculationError) as fault:
        torvanel.calculate(pressure=1, temperature=ts)
    assert fault.value.code == "saturation_line"
    assert fault.value.case == "pressure_temperature"


@pytest.mark.parametrize("kwargs,error", [
    ({"pressure": float("nan")}, ValueError),
    ({"pressure": 1, "temperature": float("inf")}, ValueError),
    ({"pressure": True}, TypeError),
    ({"pressure": [1, 2]}, TypeError),
    ({"pressure": b"1"}, TypeError),
    ({"pressure": "1\ud800"}, ValueError),
    ({"pressure": 1, "formulation": "iapws95"}, ValueError),
    ({"pressure": 1, "formulation": "IF97"}, ValueError),
])
def test_bad_arguments_raise(kwargs, error):
    with pytest.raises(error):
        torvanel.calculate(**kwargs)


# (box texts, expected case): IF97 through the request against torvanel.if97 (MPa, K).
IF97_CASES = [
    ({"pressure": "10", "temperature": "500"}, "pressure_temperature"),
    ({"pressure": "1", "temperature": "20"}, "pressure_temperature"),
    ({"pressure": "0.01", "entropy": "6.6"}, "pressure_entropy"),
    ({"pressure": "1", "enthalpy": "2500"}, "pressure_enthalpy"),
    ({"pressure": "1", "dryness": "0.5"}, "pressure_dryness"),
]


@pytest.mark.parametrize("boxes,expected", IF97_CASES, ids=[str(b) for b, _ in IF97_CASES])
def test_if97_request_agrees_with_the_if97_functions(boxes, expected):
    result = torvanel.calculate(**boxes, formulation="if97")
    assert (result.case, result.formulation) == (expected, "if97")
    v = result.vapour
    state = torvanel.if97.state_from_ph(v.pressure, v.enthalpy, errors="raise")
    assert float(state.T) - 273.15 == pytest.approx(v.temperature, abs=1e-6)
    assert float(state.s) == pytest.approx(v.entropy, abs=1e-9)
    assert float(state.v) == pytest.approx(v.volume, rel=1e-9)
    ifc67 = torvanel.calculate(**boxes)
    assert ifc67.vapour.enthalpy == pytest.approx(v.enthalpy, rel=2e-3)
