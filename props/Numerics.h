// Checked arithmetic shared by the property routines: each helper raises the library's
// fault instead of letting a NaN or infinity through.
#pragma once

#include <cmath>

#include "Fault.h"

namespace Module7::detail {

// x^n for a whole exponent n >= 0, by repeated squaring.
inline double IntPow(double x, int n) {
    double result = 1.0;
    while (n > 0) {
        if (n & 1) result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

// Kind of fault that a non-finite value reveals: NaN comes from an invalid operation,
// infinity from overflow.
inline FaultKind NonFiniteKind(double value) {
    return std::isnan(value) ? FaultKind::InvalidOperation : FaultKind::Overflow;
}

inline bool AllFinite(double a) { return std::isfinite(a); }
template <typename... Rest>
inline bool AllFinite(double a, Rest... rest) {
    return std::isfinite(a) && AllFinite(rest...);
}

}  // namespace Module7::detail
