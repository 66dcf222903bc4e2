// Parts of the extension module torvanel._core, each filling its own submodule.
#pragma once

#include <string>

#include <pybind11/pybind11.h>

namespace TorvanelPython {

// A Python str from UTF-8 text; bytes that are not UTF-8 become U+FFFD instead of raising.
pybind11::str Utf8(const std::string& text);

// torvanel._core.ifc67: the IFC-67 property routines over flat float64 arrays.
void AddIfc67(pybind11::module_& core);

// torvanel._core.if97: the IAPWS-IF97 functions over flat float64 arrays.
void AddIf97(pybind11::module_& core);

}  // namespace TorvanelPython
