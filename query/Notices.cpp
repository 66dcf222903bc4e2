#include "Notices.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "Module1.h"
#include "Module7.h"

namespace Query {

namespace {

// IFC-67's range and the critical point (bar, °C).
constexpr double kMinTemperature = 0.0;
constexpr double kMaxTemperature = 800.0;
constexpr double kMaxPressure = 1000.0;
constexpr double kCriticalTemperature = 374.15;
constexpr double kCriticalPressure = 221.2;
// Subregion 1 ends here; above it lies subregion 3 (or 4 on the saturation line).
constexpr double kLiquidMaxTemperature = 350.0;

// Result box indexes within one column, Combo6..Combo14 order.
enum Row { kP, kT, kH, kS, kX, kV, kPs, kTs, kE };

using Boxes = std::bitset<kResultCount>;

Boxes Both(std::initializer_list<int> rows) {
    Boxes boxes;
    for (int row : rows) boxes.set(row).set(9 + row);
    return boxes;
}

Boxes Split(std::initializer_list<int> liquid, std::initializer_list<int> vapour) {
    Boxes boxes;
    for (int row : liquid) boxes.set(row);
    for (int row : vapour) boxes.set(9 + row);
    return boxes;
}

std::string Mpa(double bar) { return Module1::MessageNumber(bar / 10.0) + " MPa"; }
std::string Celsius(double t) { return Module1::MessageNumber(t) + " °C"; }

enum class Phase { Liquid, Saturated, Vapour };

// One state a request shows: what it is, where, and the boxes that show it.
struct Shown {
    Phase phase;
    double p, t;       // bar, °C
    const char* what;  // its name in a notice, or nullptr for the ambient state
    Boxes boxes;

    // Formed only for a notice: most requests have none.
    std::string Subject() const {
        if (!what) return "环境状态（压力 " + Mpa(p) + "、温度 " + Celsius(t) + "）";
        return "压力 " + Mpa(p) + "、温度 " + Celsius(t) + " 的" + what;
    }
};

Shown Named(Phase phase, double p, double t, const char* what, Boxes boxes) { return {phase, p, t, what, boxes}; }

// The limit line between subregions 2 and 3, p_L(t) in bar.
double LimitPressure(double t) {
    const double theta = (t + 273.15) / 647.3;
    return 221.2 * (Module7::L0 + Module7::L1 * theta + Module7::L2 * theta * theta);
}

// The wet branch of StateFromHS takes its pressure from the saturation line, p = ps(t); the
// superheated branch finds p and t apart, with t above ts(p). Telling them apart by ps(t), a
// closed formula, spares a saturation-temperature iteration, which takes thousands of
// evaluations at the tiny pressures that far pairs reach. The relative margin covers p's trip
// through MPa and back.
Phase HsPhase(double p, double t, double x) {
    try {
        return std::fabs(Module7::SatPressure(t) - p) <= 1e-12 * p ? Phase::Saturated : Phase::Vapour;
    } catch (const Module7::Fault&) {
        return x >= 1.0 ? Phase::Vapour : Phase::Saturated;
    }
}

// The state a case shows (the ambient state apart), with its boxes.
std::optional<Shown> StateOf(Case chosen, const std::array<double, kResultCount>& v) {
    const double p = v[kP] * 10.0, t = v[kT], x = v[kX];
    switch (chosen) {
        case Case::PressureAlone:
            return Named(Phase::Saturated, p, v[kTs], "饱和水和饱和蒸汽", Both({kH, kS, kV, kTs, kE}));
        case Case::TemperatureAlone:
            return Named(Phase::Saturated, v[kPs] * 10.0, t, "饱和水和饱和蒸汽", Both({kH, kS, kV, kPs, kE}));
        case Case::PressureTemperature: {
            const bool liquid = x < 0.0;
            return Named(liquid ? Phase::Liquid : Phase::Vapour, p, t, liquid ? "过冷水" : "过热蒸汽",
                          Both({kH, kS, kX, kV, kE}));
        }
        case Case::PressureEnthalpy:
        case Case::PressureEntropy: {
            // x is t - ts below saturation, the dryness on it, 1 + superheat (or the
            // superheat) above it.
            const Phase phase = x < 0.0 ? Phase::Liquid : x <= 1.0 ? Phase::Saturated : Phase::Vapour;
            const char* what = phase == Phase::Liquid ? "过冷水" : phase == Phase::Vapour ? "过热蒸汽"
                               : x < 1.0 ? "湿蒸汽" : "饱和蒸汽";
            return Named(phase, p, t, what, Split({kT, kX}, {kT, kH, kS, kX, kV, kE}));
        }
        case Case::EnthalpyEntropy: {
            // Up to 350 °C and 16.5 MPa no notice depends on the phase: spare the probe.
            const bool phaseMatters = t > kLiquidMaxTemperature || p > 165.0 || t < kMinTemperature;
            const Phase phase = phaseMatters ? HsPhase(p, t, x) : x < 1.0 ? Phase::Saturated : Phase::Vapour;
            return Named(phase, p, t, phase == Phase::Vapour ? "过热蒸汽" : "湿蒸汽",
                          Split({kP, kT, kX}, {kP, kT, kX, kV, kE}));
        }
        case Case::PressureDryness:
            return Named(Phase::Saturated, p, t, "湿蒸汽", Split({kT, kX}, {kT, kH, kS, kX, kV, kE}));
        case Case::None:
            break;
    }
    return std::nullopt;
}

void Add(std::vector<Notice>& notices, NoticeCode code, std::string text, Boxes boxes) {
    notices.push_back(Notice{code, std::move(text), boxes});
}

// Whether the notices already hold one of this code; a later one then only adds its boxes.
Notice* Find(std::vector<Notice>& notices, NoticeCode code) {
    for (Notice& notice : notices)
        if (notice.code == code) return &notice;
    return nullptr;
}

void StateNotices(std::vector<Notice>& notices, const Shown& s) {
    if (s.t < kMinTemperature || s.t > kMaxTemperature || s.p > kMaxPressure)
        Add(notices, NoticeCode::OutsideRange,
            s.Subject() + "超出 IFC-67 的适用范围，所示数值只是公式的外推，不能当作物性值；该公式只适用于温度 0 至 800 °C、压力不高于 100 MPa 的状态。",
            s.boxes);
    if (s.phase == Phase::Saturated && (s.t > kCriticalTemperature || s.p > kCriticalPressure))
        Add(notices, NoticeCode::NoSaturationAboveCritical,
            s.Subject() + "并不存在：临界点（22.12 MPa、374.15 °C）以上没有饱和线，所示数值只是饱和线公式的外推；饱和状态只存在于压力不高于 22.12 MPa、温度不高于 374.15 °C 时。",
            s.boxes);
    if (s.phase != Phase::Vapour && s.t > kLiquidMaxTemperature) {
        Add(notices, NoticeCode::NearCriticalExtrapolated,
            s.Subject() + "位于近临界区（IFC-67 的子区 3 和 4），本程序只有子区 1 和 2，所示数值是由它们外推的，误差可达数十至数百 kJ/kg；水和饱和状态只在温度不高于 350 °C 时可信。",
            s.boxes);
    } else if (s.phase == Phase::Vapour) {
        const double limit = LimitPressure(s.t);
        if (s.p > limit)
            Add(notices, NoticeCode::NearCriticalExtrapolated,
                s.Subject() + "位于近临界区（IFC-67 的子区 3），本程序只有子区 1 和 2，所示数值是由子区 2 外推的，误差可达数十至数百 kJ/kg；该温度下的过热蒸汽只在压力不高于界线压力 " +
                    Mpa(limit) + " 时可信。",
                s.boxes);
    }
}

// Saturation values shown beside a single-phase state: ps of t, or ts of p (in the shown
// ts box or inside the temperature difference x = t - ts).
void SaturationShownNotices(std::vector<Notice>& notices, Case chosen,
                            const std::array<double, kResultCount>& v) {
    const double p = v[kP] * 10.0, t = v[kT];
    if (chosen == Case::PressureTemperature && t > kCriticalTemperature)
        Add(notices, NoticeCode::NoSaturationAboveCritical,
            "所示饱和压力 " + Mpa(v[kPs] * 10.0) + " 是温度 " + Celsius(t) +
                " 下饱和线公式的外推，而高于临界温度 374.15 °C 时没有饱和线；饱和压力只对不高于 374.15 °C 的温度成立。",
            Both({kPs}));
    const bool tsShown = chosen == Case::PressureEnthalpy;
    const bool xFromTs = tsShown || chosen == Case::PressureTemperature || chosen == Case::PressureEntropy;
    if (xFromTs && p > kCriticalPressure) {
        const Boxes boxes = tsShown ? Both({kTs, kX}) : Both({kX});
        if (Notice* same = Find(notices, NoticeCode::NoSaturationAboveCritical); same && tsShown) {
            same->results |= boxes;  // the wet state's notice says it already
            return;
        }
        Add(notices, NoticeCode::NoSaturationAboveCritical,
            std::string(tsShown ? "所示饱和温度和温差" : "所示温差") + "是与压力 " + Mpa(p) +
                " 下饱和线公式外推的饱和温度相比得出的，而高于临界压力 22.12 MPa 时没有饱和线；饱和温度只对不高于 22.12 MPa 的压力成立。",
            boxes);
    }
}

// The pressure-and-dryness case draws the wet-steam line on past saturated steam (the chain
// never takes a negative dryness).
void DrynessNotices(std::vector<Notice>& notices, Case chosen, double x) {
    if (chosen != Case::PressureDryness || x <= 1.0) return;
    Add(notices, NoticeCode::DrynessOutsideUnitRange,
        "干度 " + Module1::MessageNumber(x) +
            " 大于 1：所示数值是湿蒸汽线越过饱和蒸汽的外推，不是真实的状态；湿蒸汽的干度只在 0（饱和水）到 1（饱和蒸汽）之间。",
        Split({kX}, {kH, kS, kX, kV, kE}));
}

}  // namespace

std::vector<Notice> RangeNotices(Case chosen, const std::array<double, kResultCount>& values,
                                 const AmbientShown* ambient) {
    std::vector<Notice> notices;
    if (const auto shown = StateOf(chosen, values)) StateNotices(notices, *shown);
    DrynessNotices(notices, chosen, values[kX]);
    SaturationShownNotices(notices, chosen, values);
    if (ambient) {
        const Shown s{ambient->x0 < 0.0 ? Phase::Liquid : Phase::Vapour, ambient->p0, ambient->t0, nullptr,
                      Both({kE})};
        StateNotices(notices, s);
    }
    return notices;
}

std::bitset<kResultCount> BothColumns(std::initializer_list<int> rows) { return Both(rows); }

}  // namespace Query
