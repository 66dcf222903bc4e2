#include "Request.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "Module1.h"
#include "If97.h"
#include "If97Cases.h"
#include "Module7.h"
#include "Notices.h"

namespace Query {

namespace {

using Module7::Fault;
using Module7::FaultKind;

// Captions of the entry boxes as the window shows them, in reading order.
constexpr std::string_view kEntryLabels[kEntryCount] = {
    "压力(MPa)", "温度（度）", "比焓(kJ/kg)", "比熵(kJ/kg K)", "干度（温差）",
    "环境压力（MPa)", "环境温度（度）",
};

// Captions of the result rows, Combo6..Combo14 (the vapour side repeats them).
constexpr std::string_view kResultLabels[9] = {
    "压力(MPa)", "温度(度)", "比焓(kJ/kg)", "比熵(kJ/kg K)", "干度（温差）",
    "比容(m^3/kg)", "饱和压力(MPa)", "饱和温度（度）", "火用 e (kJ/kg)",
};

// Saturated water has no real value in IFC-67 subregion 1 from 197.4678 bar up to
// 323.81 bar and from 364.6385 °C up to 406.227 °C (the radicand of Z is negative on the
// saturation line there); beyond those bands it has values again, extrapolated past the
// critical point. Below this one the saturation-temperature iteration settles (1284.36 bar).
// Measured with the property library.
constexpr std::string_view kSatWaterPressureWorks = "19.746 MPa";
constexpr std::string_view kSatWaterPressureAgain = "32.38 MPa";
constexpr std::string_view kSatWaterTemperatureWorks = "364.638 °C";
constexpr std::string_view kSatWaterTemperatureAgain = "406.23 °C";
constexpr std::string_view kSatTemperatureSettlesBelow = "128.4 MPa";
// Enthalpy and entropy of superheated steam (IFC-67 subregion 2) from 0 to 800 °C and from
// the triple point to 100 MPa, measured with the property library on a 400 x 400 grid.
constexpr std::string_view kHsEnthalpyRange = "2501–4159 kJ/kg";
constexpr std::string_view kHsEntropyRange = "5.05–11.92 kJ/(kg·K)";

// The working values of one request (pressures in bar), all 0 at its start.
struct Work {
    double p = 0, t = 0, h = 0, s = 0, x = 0, v = 0;
    double hl = 0, sl = 0, vl = 0;  // liquid side h', s', v'
    double ps = 0, ts = 0;
    double p0 = 0, t0 = 0, h0 = 0, s0 = 0, x0 = 0;
    double el = 0, e = 0;  // e', e
};

// A number inside a message: up to 7 significant digits, point as separator.
std::string Num(double value) { return Module1::MessageNumber(value); }

std::string Pressure(double bar) { return Num(bar / 10.0) + " MPa"; }
std::string Temperature(double t) { return Num(t) + " °C"; }
std::string Enthalpy(double h) { return Num(h) + " kJ/kg"; }
std::string Entropy(double s) { return Num(s) + " kJ/(kg·K)"; }

const char* KindInChinese(FaultKind kind) {
    switch (kind) {
        case FaultKind::DivisionByZero: return "除以零";
        case FaultKind::InvalidOperation: return "无效运算（负数开方或非正数取对数）";
        case FaultKind::Overflow: return "数值溢出";
        case FaultKind::NoConvergence: return "迭代不收敛";
        case FaultKind::SaturationState: return "状态恰在饱和线上";
        case FaultKind::HsNotSolvable: return "比焓和比熵无法求解";
        case FaultKind::OutsideRegion: return "求得的状态不在过冷水区";
    }
    return "未知错误";
}

const char* CaseInChinese(Case c) {
    switch (c) {
        case Case::PressureAlone: return "单独输入压力";
        case Case::PressureTemperature: return "输入压力和温度";
        case Case::PressureEnthalpy: return "输入压力和比焓";
        case Case::TemperatureAlone: return "单独输入温度";
        case Case::EnthalpyEntropy: return "输入比焓和比熵";
        case Case::PressureDryness: return "输入压力和干度";
        case Case::PressureEntropy: return "输入压力和比熵";
        case Case::None: break;
    }
    return "计算";
}

// The faulting routine with its inputs in the window's units, for the generic message.
std::string Where(const Fault& f) {
    std::string text = f.routine + "（";
    bool first = true;
    for (const auto& in : f.inputs) {
        if (!first) text += "，";
        first = false;
        const std::string_view name = in.name;
        if (name == "p") text += "压力 " + Pressure(in.value);
        else if (name == "t") text += "温度 " + Temperature(in.value);
        else if (name == "h") text += "比焓 " + Enthalpy(in.value);
        else if (name == "s") text += "比熵 " + Entropy(in.value);
        else if (name == "x") text += "干度 " + Num(in.value);
        else text += std::string(name) + " = " + Num(in.value);
    }
    return text + "）";
}

// Saturated water at p (bar), or nothing where IFC-67 subregion 1 has no real value there
// (or the saturation temperature cannot be found).
struct SatWater {
    double ts, v, h, s;
};
std::optional<SatWater> ProbeSaturatedWater(double p) {
    try {
        SatWater w{};
        w.ts = Module7::SatTemperature(p);
        Module7::WaterProps(p, w.ts, w.v, w.h, w.s);
        return w;
    } catch (const Fault&) {
        return std::nullopt;
    }
}

// ---- The error catalogue: one builder per fault situation ----------------------------

struct Failure {
    FaultCode code;
    std::string message;
};

// At most `limit` bytes of a box text as valid UTF-8: a message goes to places (JSON, the
// window) that cannot take stray bytes, so each invalid byte becomes U+FFFD.
std::string QuotedText(std::string_view text, std::size_t limit) {
    std::string quoted;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                                        : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        const std::string_view piece = length ? text.substr(i, length) : std::string_view("\xEF\xBF\xBD");
        if (quoted.size() + piece.size() > limit) break;
        quoted += piece;
        i += length ? length : 1;
    }
    return quoted;
}

// A box's leading number lies beyond the double range.
Failure BoxOutOfRange(int box, std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return {FaultCode::BoxOutOfRange,
            "「" + std::string(kEntryLabels[box]) + "」一栏的数“" + QuotedText(text, 40) +
                "”超出双精度数的范围（绝对值须小于约 1.8E+308），无法计算。"};
}

// A box whose text goes on after its leading number: the rest was not read.
Notice PartlyRead(int box, std::string_view text, std::string_view dropped) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    bool overflow = false;
    const double number = Module1::LeadingNumber(text, overflow);
    const std::string quoted = "“" + QuotedText(text, 40) + "”";
    const std::string read = dropped.data() == text.data()  // no number leads the text
                                 ? quoted + "不是数，按 0 计算"
                                 : quoted + "只读入了开头的数 " + Num(number) + "，其后的“" +
                                       QuotedText(dropped, 40) + "”被略去";
    return Notice{NoticeCode::PartlyRead,
                  "「" + std::string(kEntryLabels[box]) + "」一栏的" + read +
                      "；每栏只能输入一个数（例如 1.5 或 2.5E-3，小数点用“.”，不带单位）。",
                  {}, box};
}

// A pressure in MPa whose value in bar (tenfold) overflows.
Failure PressureTenfoldOverflow(int box, double mpa) {
    return {FaultCode::PressureTenfoldOverflow,
            "「" + std::string(kEntryLabels[box]) + "」一栏的压力 " + Num(mpa) +
                " MPa 换算为 bar（乘以 10）时超出双精度数的范围；压力须小于约 1.8E+307 MPa。"};
}

// The band of pressures (bar) in which saturated water has no value, said for p: near the
// critical point, or the one far below the triple point (1.22e-7 to 1.14e-6 bar, ts from
// -93.5 to -80.2 °C, measured like the other band), where the liquid equations are only
// extrapolated.
std::string SatWaterPressureBand(double p) {
    if (p < 1.0)
        return "（压力远低于三相点压力约 0.000611 MPa，过冷水方程在那里只是外推，在约 1.2e-08 到 1.1e-07 MPa 之间都没有实数值）";
    return "（从 " + std::string(kSatWaterPressureWorks) + " 到约 " + std::string(kSatWaterPressureAgain) +
           " 都是如此；临界压力 22.12 MPa 以上本没有饱和水，更高压力下算出的值只是外推）";
}

// Saturated water at the pressure has no real value (radicand of Z negative on the
// saturation line from about 197.5 bar).
Failure SaturatedWaterByPressure(Case c, double p) {
    return {FaultCode::SaturatedWaterByPressure,
            std::string(CaseInChinese(c)) + "时要用到饱和水，而压力 " + Pressure(p) +
                " 下的饱和水在 IFC-67 过冷水方程中没有实数值" + SatWaterPressureBand(p) +
                (p < 1.0 ? std::string("；请输入不低于三相点压力的压力。")
                         : "；请输入低于 " + std::string(kSatWaterPressureWorks) + " 的压力。")};
}

// The wet branch of the h-s case found a saturation pressure where saturated water has no
// real value.
Failure SaturatedWaterForHs(double h, double s, double p) {
    return {FaultCode::SaturatedWaterByPressure,
            "比焓 " + Enthalpy(h) + " 与比熵 " + Entropy(s) + " 对应的湿蒸汽在压力 " + Pressure(p) +
                " 下，而该压力下的饱和水在 IFC-67 过冷水方程中没有实数值" + SatWaterPressureBand(p) + "。"};
}

// Saturated water at the temperature has no real value (from about 364.6 °C).
Failure SaturatedWaterByTemperature(double t) {
    return {FaultCode::SaturatedWaterByTemperature,
            "温度 " + Temperature(t) + " 下的饱和水在 IFC-67 过冷水方程中没有实数值（从 " +
                std::string(kSatWaterTemperatureWorks) + " 到约 " + std::string(kSatWaterTemperatureAgain) +
                " 都是如此；临界温度 374.15 °C 以上本没有饱和水，更高温度下算出的值只是外推）；单独输入温度时请输入低于 " +
                std::string(kSatWaterTemperatureWorks) + " 的温度。"};
}

// The saturation-temperature iteration does not settle (from about 1290 bar; or, far
// below the triple point, an iteration that underflows).
Failure SatTemperatureNotSettling(double p) {
    if (p > 221.2)
        return {FaultCode::SatTemperatureNotSettling,
                "压力 " + Pressure(p) + " 下求饱和温度的迭代不收敛；饱和温度只能在压力低于约 " +
                    std::string(kSatTemperatureSettlesBelow) + " 时求出，请输入较低的压力。"};
    return {FaultCode::SatTemperatureNotSettling,
            "压力 " + Pressure(p) + " 过低，求饱和温度的迭代不收敛；请输入较高的压力。"};
}

// The saturation-pressure equation overflows at a very high temperature.
Failure SatPressureOverflow(double t) {
    return {FaultCode::SatPressureOverflow,
            "温度 " + Temperature(t) + " 过高：饱和压力方程的结果超出双精度数的范围；请输入较低的温度。"};
}

// Subcooled water at pressure and temperature, close to saturation at high pressure.
Failure SubcooledNearSaturationPT(double p, double t, std::optional<double> ts) {
    std::string text = "压力 " + Pressure(p) + "、温度 " + Temperature(t) +
                       " 的过冷水离饱和线太近，IFC-67 过冷水方程在高压近饱和区没有实数值";
    if (ts) text += "（该压力下的饱和温度为 " + Temperature(*ts) + "）";
    return {FaultCode::SubcooledNearSaturation,
            text + "；请输入离饱和温度更远的温度，或低于 " + std::string(kSatWaterPressureWorks) +
                " 的压力。"};
}

// Subcooled water from pressure and enthalpy (or entropy): the fixed-step iteration
// overshoots close to saturation at high pressure.
Failure SubcooledNearSaturationInverse(Case c, double p, double known, std::optional<SatWater> sat) {
    const bool byEnthalpy = c == Case::PressureEnthalpy;
    std::string text = "压力 " + Pressure(p) + "、" +
                       (byEnthalpy ? "比焓 " + Enthalpy(known) : "比熵 " + Entropy(known)) +
                       " 的过冷水靠近饱和线，高压近饱和区的过冷水迭代不收敛";
    if (sat)
        text += std::string("（该压力下饱和水的") +
                (byEnthalpy ? "比焓为 " + Enthalpy(sat->h) : "比熵为 " + Entropy(sat->s)) + "）";
    return {FaultCode::SubcooledNearSaturation,
            text + "；请输入离饱和水更远的" + (byEnthalpy ? "比焓" : "比熵") +
                "，或改用压力和温度输入。"};
}

// StateFromPT with t exactly equal to the saturation temperature: the dryness is missing.
Failure SaturationLine(double p, double t) {
    return {FaultCode::SaturationLine,
            "压力 " + Pressure(p) + " 与温度 " + Temperature(t) +
                " 恰在饱和线上：这一状态还需要干度才能确定；请改为输入压力和干度（干度 0 为饱和水，1 为饱和蒸汽）。"};
}

// StateFromHS found no superheated state for the pair and showed it below the
// saturated-vapour line: the vapour equations give that h and s only below the saturation
// temperature (at about p bar, t °C when the solver says where), or h is below the
// saturated vapour of the same entropy, the least enthalpy of its isentrope's steam.
Failure HsNotSolvable(double h, double s, std::optional<std::pair<double, double>> where) {
    std::string text = "比焓 " + Enthalpy(h) + " 与比熵 " + Entropy(s) + " 位于饱和蒸汽线以下";
    if (where)
        text += "：过热蒸汽方程给出这一组合的状态（约 " + Pressure(where->first) + "、" +
                Temperature(where->second) + "）低于该压力下的饱和温度";
    return {FaultCode::HsNotSolvable,
            text + "，不是过热蒸汽；过冷水和这样的湿蒸汽无法由比焓和比熵求出；请改用压力和比焓或压力和比熵输入。"};
}

// The solvers find no state of the vapour equations with the pair (extreme enthalpy or
// entropy, or subcooled water far below the fitted vapour line).
Failure HsOutOfReach(double h, double s) {
    return {FaultCode::HsOutOfReach,
            "比焓 " + Enthalpy(h) + " 与比熵 " + Entropy(s) +
                " 超出由比焓和比熵可求的范围：求解找不到比焓和比熵恰为这两个值的过热蒸汽状态。IFC-67 适用范围内（0–800 °C，压力 0.000611–100 MPa）的过热蒸汽，比焓约在 " +
                std::string(kHsEnthalpyRange) + "、比熵约在 " + std::string(kHsEntropyRange) +
                " 之间，过冷水和低干度的湿蒸汽无法由比焓和比熵求出；请检查输入，或改用压力和比焓或压力和比熵输入。"};
}

// Whether (h, s) lies below the saturated-vapour line of the property formulas, shown
// along the isentrope: h rises with p along it (dh = v dp), so its superheated states
// have at least the enthalpy of its saturated vapour. Only for entropies of saturated
// vapour from the triple point to 197 bar.
bool BelowVapourLine(double h, double s) {
    auto vapour = [](double p, double& hv, double& sv) {
        double v = 0;
        Module7::SteamProps(p, Module7::SatTemperature(p), v, hv, sv);
    };
    try {
        double lowP = 0.006112, highP = 197.0, hv = 0, sv = 0;
        vapour(lowP, hv, sv);
        if (s > sv) return false;  // more entropy than any saturated vapour
        vapour(highP, hv, sv);
        if (s <= sv) return false;
        // s'' falls as p rises: find the pressure whose saturated vapour has entropy s.
        for (int i = 0; i < 60; ++i) {
            const double mid = std::sqrt(lowP * highP);
            vapour(mid, hv, sv);
            (sv > s ? lowP : highP) = mid;
        }
        vapour(highP, hv, sv);
        return h < hv;
    } catch (const Fault&) {
        return false;
    }
}

// The subcooled iteration of the p-h or p-s case settled at or above the saturation
// temperature: below the triple point the extrapolated liquid equations give no subcooled
// water for the pair.
Failure NotSubcooledWater(Case c, double p, double known) {
    const bool byEnthalpy = c == Case::PressureEnthalpy;
    return {FaultCode::NotSubcooledWater,
            "压力 " + Pressure(p) + "、" +
                (byEnthalpy ? "比焓 " + Enthalpy(known) : "比熵 " + Entropy(known)) +
                " 求不出过冷水：迭代停在饱和温度或以上（压力低于三相点约 0.000611 MPa 时，过冷水方程只是外推）；请输入高于三相点的压力。"};
}

// The superheated secant iteration of the p-h or p-s case does not settle.
Failure SuperheatedNotSettling(Case c, double p, double known, const Fault& f) {
    const bool byEnthalpy = c == Case::PressureEnthalpy;
    return {FaultCode::SuperheatedNotSettling,
            "压力 " + Pressure(p) + "、" +
                (byEnthalpy ? "比焓 " + Enthalpy(known) : "比熵 " + Entropy(known)) +
                " 的过热蒸汽迭代未能求出温度（" + KindInChinese(f.kind) +
                "）；该组合超出过热蒸汽方程可求的范围，请检查输入或改用压力和温度输入。"};
}

// A division by zero at a pressure of exactly 0.
Failure ZeroPressure(const Fault& f) {
    return {FaultCode::ZeroPressure,
            "计算中压力为 0，" + f.routine + " 出现除以零；压力须大于 0。"};
}

// A division by zero at absolute zero.
Failure AbsoluteZero(const Fault& f) {
    return {FaultCode::AbsoluteZero,
            "温度 -273.15 °C 为绝对零度，" + f.routine + " 出现除以零；温度须高于 -273.15 °C。"};
}

// The ambient state cannot be computed; `reason` tells why.
Failure AmbientState(double p0, double t0, const std::string& reason) {
    return {FaultCode::AmbientState,
            "环境状态（环境压力 " + Pressure(p0) + "、环境温度 " + Temperature(t0) +
                "）无法计算：" + reason};
}

// The exergy of a column leaves the double range.
Failure ExergyOverflow(bool liquidSide, double h, double s, double t0) {
    return {FaultCode::ExergyOverflow,
            std::string(liquidSide ? "过冷水/饱和水一侧" : "过热蒸汽/饱和蒸汽一侧") +
                "的火用计算溢出：比焓 " + Enthalpy(h) + "、比熵 " + Entropy(s) + "、环境温度 " +
                Temperature(t0) + " 的组合超出双精度数的范围。"};
}

// A working value too large for the display rounding (value · 10^digits overflows).
Failure DisplayOverflow(int index, double value) {
    return {FaultCode::DisplayOverflow,
            "结果「" + std::string(kResultLabels[index % 9]) + "」的值 " + Num(value) +
                " 超出可显示的范围（绝对值须小于约 1.8E+305），无法按小数位数显示。"};
}

// Any other fault: name its kind and where it happened.
Failure Other(Case c, const Fault& f) {
    return {FaultCode::Other, std::string(CaseInChinese(c)) + "时计算出错：" +
                                  KindInChinese(f.kind) + "，发生在 " + Where(f) + "。"};
}

// A working value that is not a finite number (the library promises none).
Failure NotFinite(int index) {
    return {FaultCode::Other,
            "结果「" + std::string(kResultLabels[index % 9]) + "」不是有限数，计算结果无效。"};
}

// IAPWS-IF97 has no value for the case: an input or a solved state outside its range (the
// library names the value and the range that holds, in its units MPa, K, kJ/kg, kJ/(kg·K)),
// or one of its iterations did not settle.
Failure If97NoValue(Case c, const If97::Error& e) {
    std::string why;
    if (e.code() == If97::ErrorCode::OutOfRange && !e.quantity().empty()) {
        const std::string& q = e.quantity();
        const char* name = q == "p" ? "压力" : q == "T" ? "温度" : q == "h" ? "比焓" : q == "s" ? "比熵"
                           : q == "x" ? "干度" : "输入值";
        why = std::string(name) + " " + q + " = " + Num(e.value()) + (e.unit().empty() ? "" : " " + e.unit()) +
              " 不在其适用范围之内（" + e.range() + "）";
        for (auto at = why.find("<="); at != std::string::npos; at = why.find("<=", at)) why.replace(at, 2, "≤");
    } else if (e.code() == If97::ErrorCode::NoConvergence) {
        why = std::string("迭代不收敛（") + e.what() + "）";
    } else if (e.code() == If97::ErrorCode::Overflow) {
        why = std::string("该区方程远在适用范围之外，没有有限值（") + e.what() + "）";
    } else {
        why = e.what();
    }
    return {FaultCode::If97NoValue, "按 IAPWS-IF97 " + std::string(CaseInChinese(c)) + "时无法计算：" + why + "。"};
}

// ---- Telling the situations apart -------------------------------------------------------

// Faults that mean the same whatever the case.
std::optional<Failure> CommonFault(const Fault& f, double p) {
    if (f.kind == FaultKind::DivisionByZero) {
        if (f.Input("p", 1.0) == 0.0) return ZeroPressure(f);
        if (f.Input("t", 0.0) == -273.15) return AbsoluteZero(f);
    }
    if (f.routine == "SatTemperature" ||
        (f.routine == "SatPressure" && f.Involves("SatTemperature")))
        return SatTemperatureNotSettling(f.routine == "SatTemperature" ? f.Input("p", p) : p);
    return std::nullopt;
}

Failure ClassifyCaseFault(Case c, const Work& w, const Fault& f) {
    if (f.kind == FaultKind::SaturationState) return SaturationLine(w.p, w.t);
    if (f.kind == FaultKind::HsNotSolvable) {
        // cause OutsideRegion: the solver settled below the saturation temperature at (p, t)
        if (f.cause == FaultKind::OutsideRegion)
            return HsNotSolvable(w.h, w.s, std::pair(f.Input("p"), f.Input("t")));
        return BelowVapourLine(w.h, w.s) ? HsNotSolvable(w.h, w.s, std::nullopt)
                                         : HsOutOfReach(w.h, w.s);
    }
    if (auto common = CommonFault(f, w.p)) return *common;

    switch (c) {
        case Case::PressureAlone:
        case Case::PressureDryness:
            if (f.routine == "WaterProps") return SaturatedWaterByPressure(c, w.p);
            break;
        case Case::TemperatureAlone:
            if (f.routine == "SatPressure") return SatPressureOverflow(w.t);
            if (f.routine == "WaterProps") return SaturatedWaterByTemperature(w.t);
            break;
        case Case::PressureTemperature:
            if (f.routine == "SatPressure") return SatPressureOverflow(w.t);
            if (f.routine == "WaterProps") {
                std::optional<double> ts;
                try {
                    ts = Module7::SatTemperature(w.p);
                } catch (const Fault&) {
                }
                return SubcooledNearSaturationPT(w.p, w.t, ts);
            }
            break;
        case Case::PressureEnthalpy:
        case Case::PressureEntropy: {
            const double known = c == Case::PressureEnthalpy ? w.h : w.s;
            if (f.kind == FaultKind::OutsideRegion) return NotSubcooledWater(c, w.p, known);
            const auto sat = ProbeSaturatedWater(w.p);
            if (!sat) return SaturatedWaterByPressure(c, w.p);
            const double liquidLimit = c == Case::PressureEnthalpy ? sat->h : sat->s;
            if (known < liquidLimit) return SubcooledNearSaturationInverse(c, w.p, known, sat);
            if (f.routine != "WaterProps") return SuperheatedNotSettling(c, w.p, known, f);
            break;
        }
        case Case::EnthalpyEntropy:
            if (f.routine == "WaterProps") return SaturatedWaterForHs(w.h, w.s, f.Input("p"));
            break;
        case Case::None:
            break;
    }
    return Other(c, f);
}

std::string AmbientReason(double p0, double t0, const Fault& f) {
    if (f.kind == FaultKind::SaturationState)
        return "环境压力与环境温度恰在饱和线上，环境状态还需要干度；请让环境温度离开该压力下的饱和温度。";
    if (p0 < 0.0) return "环境压力须大于 0。";
    if (t0 <= -273.15) return "环境温度须高于 -273.15 °C（绝对零度）。";
    if (f.routine == "SatTemperature" ||
        (f.routine == "SatPressure" && f.Involves("SatTemperature")))
        return SatTemperatureNotSettling(p0).message;
    if (f.routine == "WaterProps") {
        std::optional<double> ts;
        try {
            ts = Module7::SatTemperature(p0);
        } catch (const Fault&) {
        }
        return SubcooledNearSaturationPT(p0, t0, ts).message;
    }
    return std::string(KindInChinese(f.kind)) + "，发生在 " + Where(f) + "。";
}

RequestResult Failed(Case chosen, Failure failure) {
    RequestResult result;
    result.ok = false;
    result.chosen = chosen;
    result.code = failure.code;
    result.message = std::move(failure.message);
    return result;
}

// Runs the chosen case on the working values, exactly as the chain describes.
void RunCase(Case c, Work& w) {
    switch (c) {
        case Case::None:
            break;
        case Case::PressureAlone:
            w.ts = Module7::SatTemperature(w.p);
            Module7::WaterProps(w.p, w.ts, w.vl, w.hl, w.sl);
            Module7::SteamProps(w.p, w.ts, w.v, w.h, w.s);
            break;
        case Case::PressureTemperature:
            Module7::StateFromPT(w.p, w.t, w.x, w.v, w.h, w.s);
            Module7::StateFromPT(w.p, w.t, w.x, w.vl, w.hl, w.sl);
            w.ps = Module7::SatPressure(w.t);
            break;
        case Case::PressureEnthalpy:
            w.ts = Module7::SatTemperature(w.p);
            Module7::StateFromPH(w.p, w.h, w.x, w.t, w.v, w.s);
            break;
        case Case::TemperatureAlone:
            w.ps = Module7::SatPressure(w.t);
            Module7::WaterProps(w.ps, w.t, w.vl, w.hl, w.sl);
            Module7::SteamProps(w.ps, w.t, w.v, w.h, w.s);
            break;
        case Case::EnthalpyEntropy:
            Module7::StateFromHS(w.h, w.s, w.x, w.p, w.t, w.v);
            break;
        case Case::PressureDryness:
            Module7::WetStateFromPX(w.p, w.x, w.t, w.v, w.h, w.s);
            break;
        case Case::PressureEntropy:
            Module7::StateFromPS(w.p, w.s, w.x, w.t, w.v, w.h);
            break;
    }
}

}  // namespace

const char* NoticeId(NoticeCode code) {
    switch (code) {
        case NoticeCode::OutsideRange: return "outside_range";
        case NoticeCode::NoSaturationAboveCritical: return "no_saturation_above_critical";
        case NoticeCode::NearCriticalExtrapolated: return "near_critical_extrapolated";
        case NoticeCode::DrynessOutsideUnitRange: return "dryness_outside_0_1";
        case NoticeCode::PartlyRead: return "partly_read";
        case NoticeCode::If97OutsideRange: return "if97_outside_range";
    }
    return "unknown";
}

std::string_view ResultLabel(int index) { return kResultLabels[index % 9]; }

int ResultDigits(int index) { return index % 9 == 5 ? 5 : 3; }

Case ChooseCase(double p, double t, double h, double s, double x) {
    const bool P = p > 0, P0 = p == 0, T = t > 0, T0 = t == 0, H = h > 0, H0 = h == 0,
               S = s > 0, S0 = s == 0, X0 = x == 0;
    if (P && T0 && H0 && S0 && X0) return Case::PressureAlone;
    if (P && T && H0 && S0 && X0) return Case::PressureTemperature;
    if (P && T0 && H && S0 && X0) return Case::PressureEnthalpy;
    if (P0 && T && H0 && S0 && X0) return Case::TemperatureAlone;
    if (P0 && T0 && H && S && X0) return Case::EnthalpyEntropy;
    if (P && T0 && H0 && S0 && x >= 0) return Case::PressureDryness;
    if (P && T0 && H0 && S && X0) return Case::PressureEntropy;
    return Case::None;
}

std::vector<Notice> PartlyReadNotices(const EntryTexts& entries) {
    std::vector<Notice> notices;
    for (int box = 0; box < kEntryCount; ++box) {
        const std::string_view dropped = Module1::DroppedText(entries[box]);
        if (!dropped.empty()) notices.push_back(PartlyRead(box, entries[box], dropped));
    }
    return notices;
}

namespace {

// The chosen case computed from IAPWS-IF97 on the same working values.
void RunCaseIf97(Case c, Work& w, std::vector<Notice>& notices) {
    If97Cases::Values v{w.p, w.t, w.h, w.s, w.x, w.v, w.hl, w.sl, w.vl, w.ps, w.ts};
    If97Cases::Run(c, v, notices);
    w.p = v.p, w.t = v.t, w.h = v.h, w.s = v.s, w.x = v.x, w.v = v.v;
    w.hl = v.hl, w.sl = v.sl, w.vl = v.vl, w.ps = v.ps, w.ts = v.ts;
}

RequestResult CalculateStates(const EntryTexts& entries, Formulation formulation) {
    const bool if97 = formulation == Formulation::If97;
    std::vector<Notice> if97Notices;
    Work w;
    // Reading order Combo1..Combo5, Combo24, Combo25; the two pressures become bar.
    double* const targets[kEntryCount] = {&w.p, &w.t, &w.h, &w.s, &w.x, &w.p0, &w.t0};
    for (int box = 0; box < kEntryCount; ++box) {
        bool overflow = false;
        const double number = Module1::LeadingNumber(entries[box], overflow);
        if (overflow) return Failed(Case::None, BoxOutOfRange(box, entries[box]));
        const bool isPressure = box == 0 || box == 5;
        *targets[box] = isPressure ? 10.0 * number : number;
        if (!std::isfinite(*targets[box])) return Failed(Case::None, PressureTenfoldOverflow(box, number));
    }

    Module7::LoadCoefficients();

    const Case chosen = ChooseCase(w.p, w.t, w.h, w.s, w.x);
    const Work entered = w;
    try {
        if (if97) RunCaseIf97(chosen, w, if97Notices);
        else RunCase(chosen, w);
    } catch (const Fault& f) {
        return Failed(chosen, ClassifyCaseFault(chosen, entered, f));
    } catch (const If97::Error& e) {
        return Failed(chosen, If97NoValue(chosen, e));
    }

    if (w.p0 != 0 && w.t0 != 0) {
        double x0 = 0, v0 = 0;
        try {
            if (if97) If97Cases::Ambient(w.p0, w.t0, w.h0, w.s0, if97Notices);
            else Module7::StateFromPT(w.p0, w.t0, x0, v0, w.h0, w.s0);
        } catch (const Fault& f) {
            return Failed(chosen, AmbientState(w.p0, w.t0, AmbientReason(w.p0, w.t0, f)));
        } catch (const If97::Error& e) {
            return Failed(chosen, AmbientState(w.p0, w.t0, If97NoValue(Case::PressureTemperature, e).message));
        }
        w.x0 = x0;
    }

    // 273.16 here (not the 273.15 of the property routines), as the calculator always had it.
    const double T0 = w.t0 + 273.16;
    w.e = (w.h - w.h0) - T0 * (w.s - w.s0);
    w.el = (w.hl - w.h0) - T0 * (w.sl - w.s0);
    if (!std::isfinite(w.el)) return Failed(chosen, ExergyOverflow(true, w.hl, w.sl, w.t0));
    if (!std::isfinite(w.e)) return Failed(chosen, ExergyOverflow(false, w.h, w.s, w.t0));

    RequestResult result;
    result.chosen = chosen;
    result.values = {w.p / 10, w.t, w.hl, w.sl, w.x, w.vl, w.ps / 10, w.ts, w.el,
                     w.p / 10, w.t, w.h,  w.s,  w.x, w.v,  w.ps / 10, w.ts, w.e};
    for (int i = 0; i < kResultCount; ++i) {
        const double value = result.values[i];
        if (!std::isfinite(value)) return Failed(chosen, NotFinite(i));
        const double rounded = Module1::RoundTo(value, ResultDigits(i));
        if (!std::isfinite(rounded)) return Failed(chosen, DisplayOverflow(i, value));
        result.texts[i] = Module1::GeneralFormat(rounded);
    }
    result.ok = true;
    const AmbientShown ambient{w.p0, w.t0, w.x0};
    result.notices = if97 ? std::move(if97Notices)
                          : RangeNotices(chosen, result.values, w.p0 != 0 && w.t0 != 0 ? &ambient : nullptr);
    return result;
}

}  // namespace

RequestResult Calculate(const EntryTexts& entries, Formulation formulation) {
    RequestResult result = CalculateStates(entries, formulation);
    std::vector<Notice> notices = PartlyReadNotices(entries);
    if (notices.empty()) return result;
    notices.insert(notices.end(), result.notices.begin(), result.notices.end());
    result.notices = std::move(notices);
    return result;
}

}  // namespace Query
