// torvanel._core.ifc67: each property routine of Module7 run over flat float64 arrays of
// equal length without the GIL. A state whose routine faults gets NaN in every output and
// its fault kind (1 + Module7::FaultKind) in the errors array; 0 means no fault.
#include "Loop.h"
#include "Module7.h"

namespace py = pybind11;

namespace TorvanelPython {

namespace {

// Names of the fault kinds, errors code - 1; stable identifiers for scripts.
const char* FaultKindId(Module7::FaultKind kind) {
    using K = Module7::FaultKind;
    switch (kind) {
        case K::DivisionByZero: return "division_by_zero";
        case K::InvalidOperation: return "invalid_operation";
        case K::Overflow: return "overflow";
        case K::NoConvergence: return "no_convergence";
        case K::SaturationState: return "saturation_state";
        case K::HsNotSolvable: return "hs_not_solvable";
        case K::OutsideRegion: return "outside_region";
    }
    return "unknown";
}
constexpr int kFaultKindCount = static_cast<int>(Module7::FaultKind::OutsideRegion) + 1;

template <std::size_t NIn, std::size_t NOut, class Routine>
py::tuple Run(const std::array<Flat, NIn>& in, Routine routine) {
    return Loop<Module7::Fault, NIn, NOut>(in, routine, [](const Module7::Fault& f) { return 1 + static_cast<int>(f.kind); });
}

}  // namespace

void AddIfc67(py::module_& core) {
    using namespace Module7;
    auto m = core.def_submodule("ifc67", "IFC-67 property routines over flat float64 arrays.");
    py::list kinds;
    for (int k = 0; k < kFaultKindCount; ++k) kinds.append(FaultKindId(static_cast<FaultKind>(k)));
    core.attr("FAULT_KINDS") = py::tuple(kinds);

    m.def("sat_pressure", [](Flat t) {
        return Run<1, 1>({t}, [](const In<1>& a, In<1>& o) { o[0] = SatPressure(a[0]); });
    });
    m.def("sat_temperature", [](Flat p) {
        return Run<1, 1>({p}, [](const In<1>& a, In<1>& o) { o[0] = SatTemperature(a[0]); });
    });
    m.def("water_props", [](Flat p, Flat t) {
        return Run<2, 3>({p, t}, [](const In<2>& a, In<3>& o) { WaterProps(a[0], a[1], o[0], o[1], o[2]); });
    });
    m.def("steam_props", [](Flat p, Flat t) {
        return Run<2, 3>({p, t}, [](const In<2>& a, In<3>& o) { SteamProps(a[0], a[1], o[0], o[1], o[2]); });
    });
    m.def("state_from_pt", [](Flat p, Flat t) {
        return Run<2, 4>({p, t}, [](const In<2>& a, In<4>& o) { StateFromPT(a[0], a[1], o[0], o[1], o[2], o[3]); });
    });
    m.def("wet_state_from_px", [](Flat p, Flat x) {
        return Run<2, 4>({p, x}, [](const In<2>& a, In<4>& o) { WetStateFromPX(a[0], a[1], o[0], o[1], o[2], o[3]); });
    });
    m.def("state_from_ph", [](Flat p, Flat h) {
        return Run<2, 4>({p, h}, [](const In<2>& a, In<4>& o) { StateFromPH(a[0], a[1], o[0], o[1], o[2], o[3]); });
    });
    m.def("state_from_ps", [](Flat p, Flat s) {
        return Run<2, 4>({p, s}, [](const In<2>& a, In<4>& o) { StateFromPS(a[0], a[1], o[0], o[1], o[2], o[3]); });
    });
    m.def("state_from_hs", [](Flat h, Flat s) {
        return Run<2, 4>({h, s}, [](const In<2>& a, In<4>& o) { StateFromHS(a[0], a[1], o[0], o[1], o[2], o[3]); });
    });
}

}  // namespace TorvanelPython
