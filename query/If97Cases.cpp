/*
 * Computes a water or steam state by IAPWS-IF97 for the chosen case of known quantities. Values
 * come in and go out in bar and °C, and IF97 is called in MPa and K. Run dispatches on the case
 * and fills the result fields of one Values record. Ambient gives the ambient enthalpy and
 * entropy. Both append notices, each naming the result boxes it concerns, for states extrapolated
 * beyond IF97's range and for saturation values that do not exist above the critical point. A
 * pressure and temperature lying exactly on the saturation line throws a Module7::Fault, because p
 * and T alone do not fix the state there.
 */
#include "If97Cases.h"

#include <bitset>
#include <cmath>
#include <initializer_list>
#include <string>

#include "If97.h"
#include "Module1.h"
#include "Module7.h"
#include "Notices.h"

namespace Query::If97Cases {

namespace {

// The request holds pressures in bar and temperatures in °C; IF97 works in MPa and K.
double Mpa(double bar) { return bar / 10.0; }
double Bar(double mpa) { return mpa * 10.0; }
double Kelvin(double celsius) { return celsius + 273.15; }
double Celsius(double kelvin) { return kelvin - 273.15; }

std::string MpaText(double mpa) { return Module1::MessageNumber(mpa) + " MPa"; }
std::string CelsiusText(double celsius) { return Module1::MessageNumber(celsius) + " °C"; }

// Result box indexes within one column, Combo6..Combo14 order.
enum Row { kP, kT, kH, kS, kX, kV, kPs, kTs, kE };
using Boxes = std::bitset<kResultCount>;
// Rows are indexes within one column (kP..kE, 0..8); the vapour column's boxes are the same rows
// offset by 9, as the explicit sets below write them.
Boxes Both(std::initializer_list<int> rows) { return BothColumns(rows); }

// IF97's range in the window's units, for the notices.
constexpr const char* kRangeText =
    "0 °C ≤ t ≤ 800 °C 时 0 < p ≤ 100 MPa；800 °C < t ≤ 2000 °C 时 0 < p ≤ 50 MPa";

// Marks the given boxes and states the range in the window's units, so the user sees which shown
// numbers are extrapolated.
Notice OutsideRange(const std::string& subject, Boxes boxes) {
    return {NoticeCode::If97OutsideRange,
            "按 IAPWS-IF97 计算：" + subject + "在 IF97 的适用范围（" + kRangeText +
                "）之外，所示数值由该区方程外推得出。",
            boxes};
}

Notice NoSaturation(const std::string& what, Boxes boxes) {
    return {NoticeCode::NoSaturationAboveCritical,
            "按 IAPWS-IF97 计算：" + what + "，IF97 的饱和线止于临界点（22.064 MPa，373.946 °C），该栏显示 0。", boxes};
}

// Single-phase state at p (MPa), T (K): IF97 within its range; outside it, the equation of
// the region the state would belong to, extended (region 5 above 1073.15 K, region 1 or 2 by
// the triple-point pressure below 273.15 K, regions 1, 3 and 2 by temperature above 100 MPa).
If97::Properties StatePT(double p, double T, bool& outside) {
    outside = false;
    try {
        return If97::FromPT(p, T);
    } catch (const If97::Error& e) {
        // Only a range fault with finite, positive p and T is extrapolated; a NaN fails the !(p >
        // 0) test and is rethrown like any other error.
        if (e.code() != If97::ErrorCode::OutOfRange || !(p > 0) || !(T > 0) || !std::isfinite(p) || !std::isfinite(T))
            throw;
    }
    outside = true;
    // The region is chosen by temperature first and by pressure only below kTMin, so an
    // out-of-range pressure at an ordinary temperature still lands in region 1, 3 or 2.
    if (T > If97::kT25) return If97::Region5(p, T);
    if (T < If97::kTMin) return p >= If97::kPTriple ? If97::Region1(p, T) : If97::Region2(p, T);
    if (T <= If97::kT13) return If97::Region1(p, T);
    if (T <= 863.15) {
        // The pressure is put back to the requested value so that the reported pressure is the
        // input rather than the one recomputed from the solved density.
        If97::Properties o = If97::Region3(If97::Region3Density(p, T), T);
        o.p = p;
        return o;
    }
    return If97::Region2(p, T);
}

// Saturation temperature (K) at p (MPa), or nothing beyond the critical pressure.
bool SatTemperatureOf(double p, double& Ts) {
    // On false, Ts is left as it was; every caller starts it at 0.
    if (p > If97::kPc) return false;
    Ts = If97::SatTemperature(p);
    return true;
}

// t - ts as the IFC-67 routines write it: the superheat of steam never below 1 (1 + superheat
// under 1 K), negative for subcooled water.
double TemperatureDifference(double t, double ts) {
    const double d = t - ts;
    // Worked example: t = 100.4, ts = 100 gives d = 0.4 and returns 1.4; d = 3 returns 3; d = -2
    // returns -2; d = 0 returns 0.
    return d > 0 && d < 1 ? 1 + d : d;
}

void SingleOrWet(const If97::Properties& o, double ts, bool haveTs, Values& w) {
    w.t = Celsius(o.T);
    w.v = o.v;
    // A wet state (region 4) reports its dryness; a single-phase state reports t - ts, or 0 when
    // there is no saturation temperature.
    if (o.region == If97::Region::Four) {
        w.x = o.x;
    } else {
        w.x = haveTs ? TemperatureDifference(w.t, ts) : 0.0;
    }
}

}  // namespace

void Run(Case chosen, Values& w, std::vector<Notice>& notices) {
    const double p = Mpa(w.p);
    switch (chosen) {
        case Case::None:
            break;
        case Case::PressureAlone: {
            // The saturated-liquid properties go to the liquid-side fields (vl, hl, sl) and the
            // saturated-vapour properties to the plain fields.
            const If97::Saturation sat = If97::SaturationAtP(p);
            w.ts = Celsius(sat.liquid.T);
            w.vl = sat.liquid.v, w.hl = sat.liquid.h, w.sl = sat.liquid.s;
            w.v = sat.vapour.v, w.h = sat.vapour.h, w.s = sat.vapour.s;
            break;
        }
        case Case::PressureTemperature: {
            const double T = Kelvin(w.t);
            double Ts = 0;
            const bool haveTs = p >= If97::kPTriple && SatTemperatureOf(p, Ts);
            // Exact equality only: a temperature a hair off the saturation line is computed as a
            // single-phase state.
            if (haveTs && T == Ts)
                throw Module7::Fault(Module7::FaultKind::SaturationState, "StateFromPT", {{"p", w.p}, {"t", w.t}});
            bool outside = false;
            const If97::Properties o = StatePT(p, T, outside);
            // A single-phase state has one set of properties, so both columns show the same v, h
            // and s.
            w.v = w.vl = o.v;
            w.h = w.hl = o.h;
            w.s = w.sl = o.s;
            w.x = haveTs ? TemperatureDifference(w.t, Celsius(Ts)) : 0.0;
            if (outside)
                notices.push_back(OutsideRange("压力 " + MpaText(p) + "、温度 " + CelsiusText(w.t) + " 的状态",
                                               Both({kH, kS, kV, kE, kX})));
            if (!haveTs && p > If97::kPc)
                notices.push_back(NoSaturation("压力 " + MpaText(p) + " 高于临界压力，没有饱和温度，「干度（温差）」一栏的温差无从计算", Both({kX})));
            // The saturation pressure exists only from kTMin to kTc; otherwise ps keeps its
            // previous value and a notice explains why.
            if (T <= If97::kTc && T >= If97::kTMin) {
                w.ps = Bar(If97::SatPressure(T));
            } else if (T > If97::kTc) {
                notices.push_back(NoSaturation("温度 " + CelsiusText(w.t) + " 高于临界温度，没有饱和压力", Both({kPs})));
            } else {
                notices.push_back(NoSaturation("温度 " + CelsiusText(w.t) + " 低于 0 °C，IF97 的饱和线从 0 °C 开始；没有饱和压力", Both({kPs})));
            }
            break;
        }
        case Case::PressureEnthalpy:
        case Case::PressureEntropy: {
            const bool byEnthalpy = chosen == Case::PressureEnthalpy;
            double Ts = 0;
            const bool haveTs = p >= If97::kPTriple && SatTemperatureOf(p, Ts);
            if (byEnthalpy) {
                if (haveTs) w.ts = Celsius(Ts);
                else notices.push_back(NoSaturation("压力 " + MpaText(p) + " 高于临界压力，没有饱和温度", Both({kTs})));
            }
            const If97::Properties o = byEnthalpy ? If97::FromPH(p, w.h) : If97::FromPS(p, w.s);
            // Without a saturation temperature, Celsius(0) is passed but not read, because haveTs
            // is false.
            SingleOrWet(o, Celsius(Ts), haveTs, w);
            // The property not entered is filled from IF97's answer.
            if (byEnthalpy) w.s = o.s; else w.h = o.h;
            break;
        }
        case Case::TemperatureAlone: {
            const If97::Saturation sat = If97::SaturationAtT(Kelvin(w.t));
            w.ps = Bar(sat.liquid.p);
            w.vl = sat.liquid.v, w.hl = sat.liquid.h, w.sl = sat.liquid.s;
            w.v = sat.vapour.v, w.h = sat.vapour.h, w.s = sat.vapour.s;
            break;
        }
        case Case::EnthalpyEntropy: {
            const If97::Properties o = If97::FromHS(w.h, w.s);
            // The pressure found from h and s is stored in bar, while the saturation lookup keeps
            // using o.p in MPa.
            w.p = Bar(o.p);
            double Ts = 0;
            const bool haveTs = o.p >= If97::kPTriple && SatTemperatureOf(o.p, Ts);
            SingleOrWet(o, Celsius(Ts), haveTs, w);
            break;
        }
        case Case::PressureDryness: {
            // The dryness is passed on as entered; above 1 the mixture rule is extended, as
            // IFC-67's wet-steam routine does (the request's own notice says so).
            const If97::Saturation sat = If97::SaturationAtP(p);
            const double x = w.x;
            w.t = Celsius(sat.liquid.T);
            // Worked example: x = 0.5 gives the midpoint of liquid and vapour; x = 1.2 gives hl +
            // 1.2·(hv − hl), beyond saturated vapour.
            w.v = sat.liquid.v + x * (sat.vapour.v - sat.liquid.v);
            w.h = sat.liquid.h + x * (sat.vapour.h - sat.liquid.h);
            w.s = sat.liquid.s + x * (sat.vapour.s - sat.liquid.s);
            if (x > 1)
                notices.push_back({NoticeCode::DrynessOutsideUnitRange,
                                   "按 IAPWS-IF97 计算：干度 " + Module1::MessageNumber(x) +
                                       " 大于 1，湿蒸汽的干度在 0 到 1 之间；所示数值由饱和水与饱和蒸汽按干度线性外推得出。",
                                   Both({kX}) | Boxes().set(9 + kH).set(9 + kS).set(9 + kV).set(9 + kE)});
            break;
        }
    }
}

void Ambient(double p0, double t0, double& h0, double& s0, std::vector<Notice>& notices) {
    // p0 is in bar and t0 in °C; h0 and s0 come back in IF97's units, with the same
    // saturation-line fault as Run.
    const double p = Mpa(p0), T = Kelvin(t0);
    double Ts = 0;
    if (p >= If97::kPTriple && SatTemperatureOf(p, Ts) && T == Ts)
        throw Module7::Fault(Module7::FaultKind::SaturationState, "StateFromPT", {{"p", p0}, {"t", t0}});
    bool outside = false;
    const If97::Properties o = StatePT(p, T, outside);
    h0 = o.h;
    s0 = o.s;
    // The notice marks only the exergy box of each column, since the ambient state affects only
    // the exergy.
    if (outside)
        notices.push_back(OutsideRange("环境状态（压力 " + MpaText(p) + "、温度 " + CelsiusText(t0) + "）",
                                       Boxes().set(kE).set(9 + kE)));
}

}  // namespace Query::If97Cases
