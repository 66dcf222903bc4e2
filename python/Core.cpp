// torvanel._core: the calculation request and the property routines for Python. The
// Python package (torvanel/*.py) wraps it with keyword arguments, result objects and
// docstrings; nothing here is meant to be called directly.
#include <algorithm>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "Module1.h"
#include "Output.h"
#include "Request.h"

namespace py = pybind11;

namespace TorvanelPython {

py::str Utf8(const std::string& text) {
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

namespace {

// Stable identifiers for scripts: snake_case of the C++ names.
const char* FaultCodeId(Query::FaultCode code) {
    using C = Query::FaultCode;
    switch (code) {
        case C::None: return "none";
        case C::BoxOutOfRange: return "box_out_of_range";
        case C::PressureTenfoldOverflow: return "pressure_tenfold_overflow";
        case C::SaturatedWaterByPressure: return "saturated_water_by_pressure";
        case C::SaturatedWaterByTemperature: return "saturated_water_by_temperature";
        case C::SatTemperatureNotSettling: return "sat_temperature_not_settling";
        case C::SatPressureOverflow: return "sat_pressure_overflow";
        case C::SubcooledNearSaturation: return "subcooled_near_saturation";
        case C::SaturationLine: return "saturation_line";
        case C::HsNotSolvable: return "hs_not_solvable";
        case C::HsOutOfReach: return "hs_out_of_reach";
        case C::SuperheatedNotSettling: return "superheated_not_settling";
        case C::NotSubcooledWater: return "not_subcooled_water";
        case C::ZeroPressure: return "zero_pressure";
        case C::AbsoluteZero: return "absolute_zero";
        case C::AmbientState: return "ambient_state";
        case C::ExergyOverflow: return "exergy_overflow";
        case C::DisplayOverflow: return "display_overflow";
        case C::Other: return "other";
        case C::If97NoValue: return "if97_no_value";
    }
    return "other";
}

const char* CaseId(Query::Case c) {
    using C = Query::Case;
    switch (c) {
        case C::None: return "none";
        case C::PressureAlone: return "pressure_alone";
        case C::PressureTemperature: return "pressure_temperature";
        case C::PressureEnthalpy: return "pressure_enthalpy";
        case C::TemperatureAlone: return "temperature_alone";
        case C::EnthalpyEntropy: return "enthalpy_entropy";
        case C::PressureDryness: return "pressure_dryness";
        case C::PressureEntropy: return "pressure_entropy";
    }
    return "none";
}

py::dict ToPython(const Query::RequestResult& r) {
    py::dict d;
    d["ok"] = r.ok;
    d["case"] = CaseId(r.chosen);
    d["code"] = FaultCodeId(r.code);
    d["message"] = Utf8(r.message);
    py::list values, texts;
    if (r.ok) {
        for (int i = 0; i < Query::kResultCount; ++i) {
            values.append(r.values[i]);
            texts.append(Utf8(r.texts[i]));
        }
    }
    d["values"] = values;
    d["texts"] = texts;
    py::list notices;
    for (const auto& n : r.notices) {
        py::list boxes;
        for (int i = 0; i < Query::kResultCount; ++i)
            if (n.results.test(i)) boxes.append(i);
        notices.append(py::make_tuple(Query::NoticeId(n.code), Utf8(n.text), boxes, n.entry));
    }
    d["notices"] = notices;
    return d;
}

// One request per row of seven box texts; the requests run without the GIL, a slice of
// rows at a time so that a large frame does not hold every result in C++ at once.
py::list CalculateMany(const std::vector<Query::EntryTexts>& rows, const std::string& formulation) {
    Query::Formulation f = Query::Formulation::Ifc67;
    if (formulation == "if97") f = Query::Formulation::If97;
    else if (formulation != "ifc67") throw py::value_error("formulation must be \"ifc67\" or \"if97\"");
    constexpr std::size_t kSlice = 4096;
    py::list out;
    std::vector<Query::RequestResult> results;
    for (std::size_t start = 0; start < rows.size(); start += kSlice) {
        const std::size_t end = std::min(rows.size(), start + kSlice);
        results.clear();
        {
            py::gil_scoped_release release;
            for (std::size_t i = start; i < end; ++i) results.push_back(Query::Calculate(rows[i], f));
        }
        for (const auto& r : results) out.append(ToPython(r));
    }
    return out;
}

}  // namespace

}  // namespace TorvanelPython

PYBIND11_MODULE(_core, m) {
    using namespace TorvanelPython;
    m.doc() = "Torvanel's C++ core; use the package torvanel instead.";
    m.def("calculate_many", &CalculateMany, py::arg("rows"), py::arg("formulation") = "ifc67",
          "Runs one request per row of seven box texts with formulation \"ifc67\" or \"if97\"; "
          "returns one dict per row.");
    m.def("shortest_text", &Module1::ShortestText, py::arg("value"),
          "The shortest text that reads back to the same double.");
    py::list quantities;
    for (auto name : Cli::kQuantityNames) quantities.append(py::str(name.data(), name.size()));
    m.attr("QUANTITIES") = py::tuple(quantities);
    m.attr("RESULT_COUNT") = Query::kResultCount;
    AddIfc67(m);
    AddIf97(m);
}
