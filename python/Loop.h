// The loop of the array functions: a property routine run over flat float64 arrays of
// equal length without the GIL. A state whose routine raises `Error` gets NaN in every
// output and codeOf(error) (from 1) in the errors array; 0 means no fault.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include <pybind11/numpy.h>

#include "Bindings.h"

namespace TorvanelPython {

using Flat = pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;

template <std::size_t N>
using In = std::array<double, N>;

// Runs `routine(in, out)` for each state; returns (outputs..., errors, index of the first
// fault or -1, that fault's message).
template <class Error, std::size_t NIn, std::size_t NOut, class Routine, class CodeOf>
pybind11::tuple Loop(const std::array<Flat, NIn>& in, Routine routine, CodeOf codeOf) {
    const pybind11::ssize_t n = in[0].size();
    for (const auto& a : in)
        if (a.ndim() != 1 || a.size() != n)
            throw pybind11::value_error("inputs must be one-dimensional arrays of equal length");
    std::array<const double*, NIn> source;
    for (std::size_t k = 0; k < NIn; ++k) source[k] = in[k].data();
    std::array<pybind11::array_t<double>, NOut> out;
    std::array<double*, NOut> target;
    for (std::size_t k = 0; k < NOut; ++k) {
        out[k] = pybind11::array_t<double>(n);
        target[k] = out[k].mutable_data();
    }
    pybind11::array_t<std::int8_t> errors(n);
    std::int8_t* error = errors.mutable_data();

    pybind11::ssize_t first = -1;
    std::string message;
    {
        pybind11::gil_scoped_release release;
        for (pybind11::ssize_t i = 0; i < n; ++i) {
            std::array<double, NIn> a;
            for (std::size_t k = 0; k < NIn; ++k) a[k] = source[k][i];
            std::array<double, NOut> o;
            try {
                routine(a, o);
                error[i] = 0;
            } catch (const Error& fault) {
                o.fill(std::numeric_limits<double>::quiet_NaN());
                error[i] = static_cast<std::int8_t>(codeOf(fault));
                if (first < 0) {
                    first = i;
                    message = fault.what();
                }
            }
            for (std::size_t k = 0; k < NOut; ++k) target[k][i] = o[k];
        }
    }
    pybind11::tuple result(NOut + 3);
    for (std::size_t k = 0; k < NOut; ++k) result[k] = out[k];
    result[NOut] = errors;
    result[NOut + 1] = first;
    result[NOut + 2] = Utf8(message);
    return result;
}

}  // namespace TorvanelPython
