// Evaluation of the releases' power sums  sum n x^I y^J  with the exponents known at
// compile time, so that every power is a few multiplications the compiler can share.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace If97::detail {

struct Term {
    int i, j;
    double n;
};

// x^N for a whole N; xInv = 1/x is passed in so that one division serves every negative power.
template <int N>
[[gnu::always_inline]] inline double Pow(double x, double xInv) {
    if constexpr (N == 0) {
        return 1.0;
    } else if constexpr (N < 0) {
        return Pow<-N>(xInv, x);
    } else if constexpr (N == 1) {
        return x;
    } else if constexpr (N % 2 == 0) {
        const double half = Pow<N / 2>(x, xInv);
        return half * half;
    } else {
        return Pow<N - 1>(x, xInv) * x;
    }
}

// Sums of t = n x^I y^J weighted for the derivatives: g = sum t, gx = sum I t, gxx = sum I(I-1) t,
// gy = sum J t, gyy = sum J(J-1) t, gyyy = sum J(J-1)(J-2) t, gxy = sum I J t. Dividing by x, x²,
// y, y², y³, xy gives the
// partial derivatives; the inputs of every sum in this library keep x and y away from zero.
struct Sums {
    double g = 0, gx = 0, gxx = 0, gy = 0, gyy = 0, gyyy = 0, gxy = 0;
};

// Four independent partial sums per quantity, so that the additions of successive terms do
// not wait on each other.
constexpr std::size_t kLanes = 4;

template <const auto& table, std::size_t... k>
[[gnu::always_inline]] inline Sums SumTermsImpl(double x, double y, std::index_sequence<k...>) {
    const double xInv = 1.0 / x, yInv = 1.0 / y;
    double g[kLanes] = {}, gx[kLanes] = {}, gxx[kLanes] = {}, gy[kLanes] = {}, gyy[kLanes] = {}, gyyy[kLanes] = {},
           gxy[kLanes] = {};
    auto add = [&](std::size_t lane, double t, int i, int j) __attribute__((always_inline)) {
        g[lane] += t;
        gx[lane] += i * t;
        gxx[lane] += i * (i - 1) * t;
        gy[lane] += j * t;
        gyy[lane] += j * (j - 1) * t;
        gyyy[lane] += j * (j - 1) * (j - 2) * t;
        gxy[lane] += i * j * t;
    };
    (add(k % kLanes, table[k].n * Pow<table[k].i>(x, xInv) * Pow<table[k].j>(y, yInv), table[k].i, table[k].j), ...);
    auto total = [](const double* a) { return (a[0] + a[1]) + (a[2] + a[3]); };
    return {total(g), total(gx), total(gxx), total(gy), total(gyy), total(gyyy), total(gxy)};
}

template <const auto& table>
[[gnu::always_inline]] inline Sums SumTerms(double x, double y) {
    return SumTermsImpl<table>(x, y, std::make_index_sequence<std::size(table)>{});
}

// Plain sum n x^I y^J (backward equations).
template <const auto& table, std::size_t... k>
[[gnu::always_inline]] inline double SumValueImpl(double x, double y, std::index_sequence<k...>) {
    const double xInv = 1.0 / x, yInv = 1.0 / y;
    double lane[kLanes] = {};
    ((lane[k % kLanes] += table[k].n * Pow<table[k].i>(x, xInv) * Pow<table[k].j>(y, yInv)), ...);
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

template <const auto& table>
[[gnu::always_inline]] inline double SumValue(double x, double y) {
    return SumValueImpl<table>(x, y, std::make_index_sequence<std::size(table)>{});
}

}  // namespace If97::detail
