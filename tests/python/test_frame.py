"""torvanel.calculate_frame against torvanel-cli --batch on the same rows."""

import csv
import io

import numpy as np
import pytest

import torvanel
from test_request import CASES

pd = pytest.importorskip("pandas")


def frame_of_cases():
    rows = [boxes for boxes, _ in CASES]
    return pd.DataFrame([{name: row.get(name) for name in torvanel.INPUTS} for row in rows],
                        index=[f"r{i}" for i in range(len(rows))])


def batch(cli, frame, *options):
    text = frame.to_csv(index=False)
    return list(csv.DictReader(io.StringIO(cli("--batch", "-", *options, stdin=text))))


def test_frame_matches_batch(cli):
    frame = frame_of_cases()
    values = torvanel.calculate_frame(frame)
    texts = torvanel.calculate_frame(frame, texts=True)
    assert list(values.columns) == list(torvanel.RESULT_COLUMNS) + ["error", "notices"]
    assert list(values.index) == list(frame.index)
    precise, shown = batch(cli, frame, "--precise"), batch(cli, frame)
    for i, (p_row, s_row) in enumerate(zip(precise, shown)):
        assert values["error"].iloc[i] == p_row["error"] == texts["error"].iloc[i]
        if "notices" in p_row:
            assert values["notices"].iloc[i] == p_row["notices"]
        for name in torvanel.RESULT_COLUMNS:
            expected = float(p_row[name]) if p_row[name] else np.nan
            assert np.array_equal(values[name].iloc[i], expected, equal_nan=True), (i, name)
            assert texts[name].iloc[i] == s_row[name], (i, name)


def test_cells_numbers_texts_and_missing():
    frame = pd.DataFrame({
        "pressure": [1, "1", 1.0, np.nan, None],
        "temperature": [300, "300", 300.0, 100, 100],
        "note": ["a", "b", "c", "d", "e"],
    })
    out = torvanel.calculate_frame(frame)
    assert out.iloc[0].equals(out.iloc[1]) and out.iloc[0].equals(out.iloc[2])
    assert out.iloc[3].equals(out.iloc[4])
    assert out["liquid_temperature"].iloc[3] == 100 and out["liquid_saturation_pressure"].iloc[3] == pytest.approx(0.101325, abs=1e-6)
    assert "note" not in out.columns


@pytest.mark.parametrize("frame,error", [
    ({"note": [1]}, ValueError),
    ({"pressure": [1, [2]]}, TypeError),
    ({"pressure": [1, np.inf]}, ValueError),
])
def test_bad_frames_raise(frame, error):
    with pytest.raises(error):
        torvanel.calculate_frame(pd.DataFrame(frame))


def test_if97_frame_rows_are_if97_requests():
    frame = frame_of_cases()
    out = torvanel.calculate_frame(frame, formulation="if97")
    for i, (boxes, _) in enumerate(CASES):
        try:
            values = torvanel.calculate(**boxes, formulation="if97").values
        except torvanel.CalculationError as fault:
            assert out["error"].iloc[i] == fault.message
            continue
        assert out["error"].iloc[i] == ""
        assert [out[name].iloc[i] for name in torvanel.RESULT_COLUMNS] == list(values.values())
