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

// Counts one evaluation of a region or saturation-pressure equation (EvaluationCount).
inline thread_local unsigned long long evaluations = 0;

}  // namespace Module7::detail
