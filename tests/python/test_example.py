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

    ifc67, if97 = example["expansion"]("ifc67"), example["expansion"]("if97")
    inlet = torvanel.ifc67.state_from_pt(100, 500)
    ideal = torvanel.ifc67.state_from_ps(0.1, inlet.s)
    assert ifc67["inlet enthalpy (kJ/kg)"] == inlet.h
    assert ifc67["ideal outlet dryness"] == ideal.x
    assert ifc67["ideal work (kJ/kg)"] == inlet.h - ideal.h
    # IAPWS-IF97 steam-table figures: 10 MPa, 500 °C has h = 3375.1 kJ/kg, s = 6.5995 kJ/(kg·K);
    # 10 kPa saturation at 45.81 °C. IFC-67 lies within about 1 kJ/kg of them.
    assert if97["inlet enthalpy (kJ/kg)"] == pytest.approx(3375.1, abs=0.1)
    assert if97["inlet entropy (kJ/(kg·K))"] == pytest.approx(6.5995, abs=5e-4)
    assert if97["outlet temperature (°C)"] == pytest.approx(45.81, abs=0.01)
    for row, value in ifc67.items():
        assert value == pytest.approx(if97[row], rel=2e-3), row
    for c in (ifc67, if97):
        assert c["ideal outlet dryness"] < c["real outlet dryness"] < 1
        assert c["real outlet entropy (kJ/(kg·K))"] > c["inlet entropy (kJ/(kg·K))"]

    # The array functions give the request's figures at 10 kPa.
    sweep = example["back_pressures"]([100, 10])
    for f, c in (("ifc67", ifc67), ("if97", if97)):
        work, dryness = sweep[f]
        assert work[1] == pytest.approx(c["ideal work (kJ/kg)"], rel=1e-9)
        assert dryness[1] == pytest.approx(c["ideal outlet dryness"], rel=1e-9)
        assert work[0] < work[1]

def test_docstring_and_readme_examples():
    import doctest

    import torvanel._request

    for module in (torvanel._request, torvanel.ifc67, torvanel.if97):
        assert doctest.testmod(module, verbose=False).failed == 0
    root = EXAMPLE.parents[1]
    for text in (root / "docs" / "python.md", root / "README.md"):
        assert doctest.testfile(str(text), module_relative=False, verbose=False).failed == 0
