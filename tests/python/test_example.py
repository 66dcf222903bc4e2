"""The worked example in docs/ runs and agrees with the direct calls."""

import contextlib
import io
import pathlib
import runpy

import pytest

import torvanel

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "turbine_expansion.py"


def test_turbine_expansion():
    example = runpy.run_path(str(EXAMPLE))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        example["main"]()
    assert "Turbine expansion 10 MPa, 500 °C to 10 kPa" in out.getvalue()

    ifc67 = example["expansion"]("ifc67")
    inlet = torvanel.ifc67.state_from_pt(100, 500)
    ideal = torvanel.ifc67.state_from_ps(0.1, inlet.s)
    assert ifc67["inlet enthalpy (kJ/kg)"] == inlet.h
    assert ifc67["ideal outlet dryness"] == ideal.x
    assert ifc67["ideal work (kJ/kg)"] == inlet.h - ideal.h
    # Steam-table figures of this expansion: h1 about 3374 kJ/kg, x2 about 0.793.
    assert ifc67["inlet enthalpy (kJ/kg)"] == pytest.approx(3374, abs=2)
    assert ifc67["ideal outlet dryness"] == pytest.approx(0.793, abs=0.002)
    assert ifc67["ideal outlet dryness"] < ifc67["real outlet dryness"] < 1
    assert ifc67["real outlet entropy (kJ/(kg·K))"] > ifc67["inlet entropy (kJ/(kg·K))"]

    work, dryness = example["back_pressures"]([100, 10])
    assert work[1] == ifc67["ideal work (kJ/kg)"] and dryness[1] == ifc67["ideal outlet dryness"]
    assert work[0] < work[1]


def test_docstring_and_readme_examples():
    import doctest

    import torvanel._request
    import torvanel.ifc67

    for module in (torvanel._request, torvanel.ifc67):
        assert doctest.testmod(module, verbose=False).failed == 0
    root = EXAMPLE.parents[1]
    for text in (root / "docs" / "python.md", root / "README.md"):
        assert doctest.testfile(str(text), module_relative=False, verbose=False).failed == 0
