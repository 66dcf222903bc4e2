// torvanel._core.if97: the IAPWS-IF97 functions of the If97 library run over flat float64
// arrays without the GIL (Loop.h), in the library's units (MPa, K, kJ/kg, kJ/(kg·K)). A
// state that raises If97::Error gets NaN in every output and 1 + its ErrorCode in the
// errors array. A function returning If97::Properties gives its eleven members in the
// order region, p, T, v, h, u, s, cp, cv, w, x (the region as a number).
#include "If97.h"
#include "Loop.h"

namespace py = pybind11;

namespace TorvanelPython {

namespace {

const char* ErrorCodeId(If97::ErrorCode code) {
    using C = If97::ErrorCode;
    switch (code) {
        case C::OutOfRange: return "out_of_range";
        case C::NoConvergence: return "no_convergence";
        case C::InvalidInput: return "invalid_input";
        case C::Overflow: return "overflow";
    }
    return "unknown";
}
constexpr int kErrorCodeCount = static_cast<int>(If97::ErrorCode::Overflow) + 1;

constexpr std::size_t kProps = 11;

void Put(const If97::Properties& r, double* o) {
    const double values[kProps] = {static_cast<double>(static_cast<int>(r.region)), r.p, r.T, r.v, r.h, r.u,
                                   r.s, r.cp, r.cv, r.w, r.x};
    for (std::size_t k = 0; k < kProps; ++k) o[k] = values[k];
}

template <std::size_t NIn, std::size_t NOut, class Routine>
py::tuple Run(const std::array<Flat, NIn>& in, Routine routine) {
    return Loop<If97::Error, NIn, NOut>(in, routine, [](const If97::Error& e) { return 1 + static_cast<int>(e.code()); });
}

// A function of one input returning a number.
template <double (*F)(double)>
py::tuple Scalar1(Flat a) {
    return Run<1, 1>({a}, [](const In<1>& i, In<1>& o) { o[0] = F(i[0]); });
}
template <double (*F)(double, double)>
py::tuple Scalar2(Flat a, Flat b) {
    return Run<2, 1>({a, b}, [](const In<2>& i, In<1>& o) { o[0] = F(i[0], i[1]); });
}
// A function of two inputs returning Properties.
template <If97::Properties (*F)(double, double)>
py::tuple Props2(Flat a, Flat b) {
    return Run<2, kProps>({a, b}, [](const In<2>& i, In<kProps>& o) { Put(F(i[0], i[1]), o.data()); });
}
// Saturated liquid and vapour at one input: liquid's eleven, then vapour's.
template <If97::Saturation (*F)(double)>
py::tuple Saturation1(Flat a) {
    return Run<1, 2 * kProps>({a}, [](const In<1>& i, In<2 * kProps>& o) {
        const auto s = F(i[0]);
        Put(s.liquid, o.data());
        Put(s.vapour, o.data() + kProps);
    });
}

}  // namespace

void AddIf97(py::module_& core) {
    using namespace If97;
    auto m = core.def_submodule("if97", "IAPWS-IF97 functions over flat float64 arrays.");
    py::list codes;
    for (int k = 0; k < kErrorCodeCount; ++k) codes.append(ErrorCodeId(static_cast<ErrorCode>(k)));
    m.attr("ERROR_CODES") = py::tuple(codes);

    m.def("sat_pressure", &Scalar1<SatPressure>);
    m.def("sat_temperature", &Scalar1<SatTemperature>);
    m.def("b23_pressure", &Scalar1<B23Pressure>);
    m.def("b23_temperature", &Scalar1<B23Temperature>);
    m.def("region_of", [](Flat p, Flat T) {
        return Run<2, 1>({p, T}, [](const In<2>& i, In<1>& o) { o[0] = static_cast<int>(RegionOf(i[0], i[1])); });
    });
    m.def("state_from_pt", &Props2<FromPT>);
    m.def("state_from_px", &Props2<FromPX>);
    m.def("state_from_tx", &Props2<FromTX>);
    m.def("state_from_ph", &Props2<FromPH>);
    m.def("state_from_ps", &Props2<FromPS>);
    m.def("state_from_hs", &Props2<FromHS>);
    m.def("temperature_from_ph", &Scalar2<TemperatureFromPH>);
    m.def("temperature_from_ps", &Scalar2<TemperatureFromPS>);
    m.def("region1", &Props2<Region1>);
    m.def("region2", &Props2<Region2>);
    m.def("region2_metastable", &Props2<Region2Metastable>);
    m.def("region3", &Props2<Region3>);
    m.def("region5", &Props2<Region5>);
    m.def("region3_density", &Scalar2<Region3Density>);
    m.def("saturation_at_p", &Saturation1<SaturationAtP>);
    m.def("saturation_at_t", &Saturation1<SaturationAtT>);
}

}  // namespace TorvanelPython
