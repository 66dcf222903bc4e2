/*
 * Builds the drawable content and the click readout for steam-property charts in three planes
 * (h–s, T–s and p–h) from the Module7 property routines. ComputeGeometry uses one Sampler to trace
 * the edge of the covered range, the isobars, isotherms, dryness lines and the saturation dome as
 * adaptively refined polyline pieces for the current view, and the Sampler collects library faults
 * in Geometry::failures. LinearTicks and LogTicks choose the axis ticks. PlaceLabels takes a
 * Geometry and a Frame and slides a rotated box along each labelled line, picking spots that are
 * straight, inside the frame, free of other labels and crossed by few other lines. StateAt turns a
 * plane point back into a State, using the library inverses first and bisection on the forward
 * equations after that, and Describe formats the result.
 */
#include "ChartCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Module7.h"

namespace Chart {

using Module7::Fault;

// Gives each diagram a short id, the inverse of DiagramFromId; a value outside the enum falls back
// to "hs".
const char* DiagramId(Diagram diagram) {
    switch (diagram) {
        case Diagram::HS: return "hs";
        case Diagram::TS: return "ts";
        case Diagram::PH: return "ph";
    }
    return "hs";
}

// The match is exact and case-sensitive, so any other id, the empty one included, yields nullopt.
std::optional<Diagram> DiagramFromId(const std::string& id) {
    if (id == "hs") return Diagram::HS;
    if (id == "ts") return Diagram::TS;
    if (id == "ph") return Diagram::PH;
    return std::nullopt;
}

// u is the horizontal and v the vertical plane coordinate. For p–h, v is log10 of p/10 with p in
// bar, so 10 bar gives v = 0 and 1000 bar gives v = 2. A non-positive p gives a non-finite v, and
// Sampler::Take drops such a sample.
PlanePoint ToPlane(Diagram diagram, const State& state) {
    switch (diagram) {
        case Diagram::HS: return {state.s, state.h};
        case Diagram::TS: return {state.s, state.t};
        case Diagram::PH: return {state.h, std::log10(state.p / 10.0)};
    }
    return {};
}

// Gives the unzoomed extent of each diagram, which Zoom measures views against. For p–h, v from −3
// to 2 covers 0.01 bar to 1000 bar under ToPlane's mapping.
View DefaultView(Diagram diagram) {
    switch (diagram) {
        case Diagram::HS: return {5.0, 9.0, 2000.0, 4000.0};
        case Diagram::TS: return {0.0, 10.0, 0.0, 800.0};
        case Diagram::PH: return {0.0, 4200.0, -3.0, 2.0};
    }
    return {};
}

// ---- States from the library ---------------------------------------------------------------
namespace {

// Liquid state at p (bar) and t (°C) from the water equations, with the specific volume discarded.
// x stays 0 and wet stays false; callers that need the subcooling t − ts overwrite x.
State Liquid(double p, double t) {
    double v, h, s;
    Module7::WaterProps(p, t, v, h, s);
    return {p, t, h, s, 0.0, false};
}

// Same as Liquid, but through the steam equations.
State Vapour(double p, double t) {
    double v, h, s;
    Module7::SteamProps(p, t, v, h, s);
    return {p, t, h, s, 0.0, false};
}

// Wet steam of dryness x at saturation temperature t: x = 0 is saturated water, 1 steam.
State Wet(double t, double x) {
    // The pressure comes from saturation at t. h and s are then interpolated linearly in x between
    // the two saturated ends, so x = 0.5 gives their midpoints.
    const double p = Module7::SatPressure(t);
    double v1, h1, s1, v2, h2, s2;
    Module7::WaterProps(p, t, v1, h1, s1);
    Module7::SteamProps(p, t, v2, h2, s2);
    return {p, t, h1 + x * (h2 - h1), s1 + x * (s2 - s1), x, true};
}

State SatVapourAt(double t) {
    // Marked wet with x = 1, so Covered and Describe treat the state as lying on the dome, not as
    // superheated.
    State state = Vapour(Module7::SatPressure(t), t);
    state.x = 1.0;
    state.wet = true;
    return state;
}

State SatLiquidAt(double t) {
    // Marked wet with x = 0, the saturated-liquid end of the dome.
    State state = Liquid(Module7::SatPressure(t), t);
    state.x = 0.0;
    state.wet = true;
    return state;
}

constexpr double kCoverFloorP = 1e-4;  // bar: the covered polygon's floor, below every view

}  // namespace

// Finds the highest temperature at which SatLiquidAt still evaluates without a Fault. It bisects
// once between 350 and 374.15 °C and caches the result in a function-local static, which C++
// initialises only once even across threads.
double DomeEndT() {
    static const double end = [] {
        // Loads the coefficients here as well, because Covered and the readout can reach DomeEndT
        // before ComputeGeometry has run.
        Module7::LoadCoefficients();
        auto works = [](double t) {
            try {
                SatLiquidAt(t);
                return true;
            } catch (const Fault&) {
                return false;
            }
        };
        double lo = 350.0, hi = 374.15;
        // Halving runs only while lo works and hi faults; otherwise the loop is skipped and 350 is
        // returned. Sixty halvings of 24.15 K leave an interval far below any drawing precision.
        for (int i = 0; i < 60 && works(lo) && !works(hi); ++i) {
            const double mid = 0.5 * (lo + hi);
            (works(mid) ? lo : hi) = mid;
        }
        // lo is the side that was last seen to evaluate, so the dome is never drawn past a
        // faulting temperature.
        return lo;
    }();
    return end;
}

// Evaluates a quadratic in theta, the absolute temperature divided by 647.3, with the library's
// L0..L2 coefficients, scaled by 221.2 to give bar.
double LimitLineP(double t) {
    const double theta = (t + 273.15) / 647.3;
    return 221.2 * (Module7::L0 + Module7::L1 * theta + Module7::L2 * theta * theta);
}

// Inverts LimitLineP by solving L2·θ² + L1·θ + (L0 − p/221.2) = 0 with the + root of the quadratic
// formula, then converting θ back to °C. A negative discriminant gives NaN.
double LimitLineT(double p) {
    const double c = Module7::L0 - p / 221.2;
    const double a = Module7::L2, b = Module7::L1;
    const double theta = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    return theta * 647.3 - 273.15;
}

// ---- Sampling ------------------------------------------------------------------------------
namespace {

using Evaluate = std::function<State(double)>;

// Samples a parameter range of one line at a time into pieces. The view, tolerance and failure
// list are fixed at construction. Add sets kind_, value_, log_ and evaluate_ before it samples, so
// a single Sampler serves every line in turn, and evaluate_ points at the caller's function only
// while Add runs.
class Sampler {
public:
    // failures is held by reference and must outlive the Sampler; ComputeGeometry passes
    // g.failures.
    Sampler(Diagram diagram, const View& view, double tolerance, std::vector<FailedPoint>& failures)
        : diagram_(diagram), view_(view), tolerance_(tolerance), failures_(failures) {}

    // Adds the line from parameter a to b (log-spaced when `logarithmic`) to `line`,
    // breaking it where the library faults.
    void Add(Isoline& line, double a, double b, bool logarithmic, const Evaluate& evaluate) {
        // Take reads these fields to label any failure it records for this line.
        kind_ = line.kind;
        value_ = line.value;
        log_ = logarithmic;
        evaluate_ = &evaluate;
        // Sampling is uniform in the key, that is in log of the parameter when logarithmic, so
        // each coarse step covers an equal ratio of pressure. a may exceed b, and the line then
        // runs backwards.
        const double ka = Key(a), kb = Key(b);
        // Uses 16 coarse intervals, which is 17 samples, before refinement.
        constexpr int kStart = 16;
        Piece piece;
        std::optional<Sample> previous;
        for (int i = 0; i <= kStart; ++i) {
            // The last sample takes kb itself, so the line ends exactly at b despite rounding in
            // the interpolation.
            const double k = i == kStart ? kb : ka + (kb - ka) * i / kStart;
            std::optional<Sample> here = Take(k);
            // A failed coarse sample closes the current piece, and the next good sample starts a
            // new piece with no link back.
            if (!here) {
                Flush(line, piece);
                previous.reset();
                continue;
            }
            if (previous) {
                // Refine appends the points after previous up to and including here, so no point
                // is added twice.
                Refine(line, piece, *previous, *here, 0);
            } else {
                piece.points.push_back(here->point);
                piece.states.push_back(here->state);
            }
            previous = here;
        }
        // The final flush keeps the last piece only if it has at least two points.
        Flush(line, piece);
    }

private:
    // key is the sample's position in sampling coordinates, so midpoints bisect in log space
    // whenever log_ is set.
    struct Sample {
        double key;
        State state;
        PlanePoint point;
    };

    double Key(double parameter) const { return log_ ? std::log(parameter) : parameter; }
    double Parameter(double key) const { return log_ ? std::exp(key) : key; }

    // Evaluates and projects a key. A library Fault is recorded with its kind, value, parameter
    // and message, while a non-finite projection is dropped without a record; both return nullopt.
    std::optional<Sample> Take(double key) {
        const double parameter = Parameter(key);
        try {
            const State state = (*evaluate_)(parameter);
            const PlanePoint point = ToPlane(diagram_, state);
            if (!std::isfinite(point.u) || !std::isfinite(point.v)) return std::nullopt;
            return Sample{key, state, point};
        } catch (const Fault& fault) {
            failures_.push_back({kind_, value_, parameter, fault.what()});
            return std::nullopt;
        }
    }

    // Normalized view coordinates.
    double Nu(double u) const { return (u - view_.u0) / view_.Width(); }
    // In these coordinates the view spans 0 to 1 on both axes, and the tolerance is measured in
    // the same units.
    double Nv(double v) const { return (v - view_.v0) / view_.Height(); }

    // Tests whether the segment's bounding box meets the view grown by a tenth on every side. Only
    // such segments are refined, so parts of a line far outside the view stay at the coarse
    // spacing.
    bool NearView(const PlanePoint& a, const PlanePoint& b) const {
        constexpr double kMargin = 0.1;
        const double u0 = std::min(Nu(a.u), Nu(b.u)), u1 = std::max(Nu(a.u), Nu(b.u));
        const double v0 = std::min(Nv(a.v), Nv(b.v)), v1 = std::max(Nv(a.v), Nv(b.v));
        return u1 > -kMargin && u0 < 1 + kMargin && v1 > -kMargin && v0 < 1 + kMargin;
    }

    // Emits the points after `a` up to and including `b`, subdividing where the chord
    // strays from the curve inside the view.
    void Refine(Isoline& line, Piece& piece, const Sample& a, const Sample& b, int depth) {
        // Caps refinement at 2^12 = 4096 sub-intervals per coarse interval.
        constexpr int kMaxDepth = 12;
        bool split = false;
        std::optional<Sample> mid;
        if (depth < kMaxDepth && NearView(a.point, b.point)) {
            mid = Take(0.5 * (a.key + b.key));
            if (!mid) {
                // A fault between two good points: the line breaks there.
                Flush(line, piece);
                // b starts the new piece, so the gap spans only the faulting midpoint's
                // half-interval; Take has already recorded that fault.
                piece.points.push_back(b.point);
                piece.states.push_back(b.state);
                return;
            }
            // Chord from a to b in normalized view units.
            const double du = Nu(b.point.u) - Nu(a.point.u), dv = Nv(b.point.v) - Nv(a.point.v);
            const double mu = Nu(mid->point.u) - Nu(a.point.u), mv = Nv(mid->point.v) - Nv(a.point.v);
            const double length = std::hypot(du, dv);
            // off is the midpoint's perpendicular distance from the chord, found as a cross
            // product over the chord length; when the ends coincide it is the midpoint's distance
            // from a. For a chord of (0.01, 0) and a midpoint offset of (0.005, 0.002), off =
            // 0.002. A chord longer than 0.02 always splits.
            const double off = length > 0 ? std::fabs(du * mv - dv * mu) / length : std::hypot(mu, mv);
            // Long chords split too, so that a gentle bend under a label is seen.
            split = off > tolerance_ || length > 0.02;
        }
        // a is already in the piece, so only b is appended.
        if (!split) {
            piece.points.push_back(b.point);
            piece.states.push_back(b.state);
            return;
        }
        // Recursing on a–mid before mid–b keeps the emitted points in parameter order.
        Refine(line, piece, a, *mid, depth + 1);
        Refine(line, piece, *mid, b, depth + 1);
    }

    // A piece of fewer than two points cannot be drawn and is discarded. The piece is reset either
    // way, so its moved-from state is never reused.
    static void Flush(Isoline& line, Piece& piece) {
        if (piece.points.size() >= 2) line.pieces.push_back(std::move(piece));
        piece = Piece{};
    }

    Diagram diagram_;
    View view_;
    double tolerance_;
    std::vector<FailedPoint>& failures_;
    // kind_ and value_ identify the line in failure records; the defaults are overwritten by every
    // Add.
    LineKind kind_ = LineKind::Isobar;
    double value_ = 0;
    bool log_ = false;
    // Valid only during Add, because it points at the caller's temporary function.
    const Evaluate* evaluate_ = nullptr;
};

// Strips trailing zeros only when there is a decimal point, so "100" stays as it is. "2.500"
// becomes "2.5", and "-0.00" becomes "-0." then "-0" and finally "0".
std::string Trimmed(std::string text) {
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

// Chooses the number of decimals from the decimal magnitude so that about `significant` digits
// show. With 3 significant digits, 0.0123 has magnitude −2 and gets 4 decimals, giving "0.0123".
// The count is clamped to 0–12, so 1234 prints whole.
std::string Number(double value, int significant) {
    if (value == 0.0) return "0";
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(significant - 1 - magnitude, 0, 12);
    return Fixed(value, decimals);
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    // "%.*f" takes the precision from the argument, and printf's rounding happens before the zeros
    // are trimmed.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return Trimmed(buffer);
}

// ---- Lines of a view -----------------------------------------------------------------------
namespace {

// Takes the geometric mean of the width and height magnification relative to the default view, so
// a view half as wide and half as high gives 2.
double Zoom(Diagram diagram, const View& view) {
    const View base = DefaultView(diagram);
    return std::sqrt(base.Width() / view.Width() * base.Height() / view.Height());
}

std::vector<double> IsobarValues(double zoom) {
    std::vector<double> mantissas;
    if (zoom < 2)
        mantissas = {1, 2, 5};
    else if (zoom < 5)
        mantissas = {1, 1.5, 2, 3, 4, 5, 6, 7, 8};
    else
        for (int i = 0; i < 45; ++i) mantissas.push_back(1.0 + 0.2 * i);
    std::vector<double> values;  // bar
    for (int decade = -2; decade <= 3; ++decade) {
        for (double m : mantissas) {
            const double p = m * std::pow(10.0, decade);
            // The tiny slack keeps a value equal to kMaxP despite pow's error. Rounding to 1e-6
            // bar then removes that error from the stored value, which is used as the line's value
            // and label.
            if (p <= kMaxP * (1 + 1e-12)) values.push_back(std::round(p * 1e6) / 1e6);
        }
    }
    return values;
}

// Isotherm spacing in °C shrinks with zoom; a zoom of 3, for example, gives 20 °C.
double IsothermStep(double zoom) {
    if (zoom < 2) return 50;
    if (zoom < 4) return 20;
    if (zoom < 8) return 10;
    if (zoom < 20) return 5;
    if (zoom < 40) return 2;
    return 1;
}

// Dryness spacing shrinks with zoom in the same way, from 0.1 down to 0.01.
double DrynessStep(double zoom) {
    if (zoom < 2) return 0.1;
    if (zoom < 5) return 0.05;
    if (zoom < 10) return 0.02;
    return 0.01;
}

// Builds one isobar from up to three sampled sections in a single Isoline: liquid from 0 °C, the
// wet crossing of the dome, and vapour up to kMaxT. In both single-phase sections x holds t − ts.
void AddIsobar(Sampler& sampler, Geometry& g, double p) {
    // The label shows the pressure in MPa, because p is in bar.
    Isoline line{LineKind::Isobar, p, {}, Number(p / 10.0) + " MPa"};
    const double ps350 = Module7::SatPressure(kLiquidMaxT);
    double ts = std::numeric_limits<double>::quiet_NaN();
    // If the saturation temperature faults, the failure is recorded with p as its parameter and
    // the isobar is left out entirely.
    try {
        ts = Module7::SatTemperature(p);  // extrapolated beyond the critical point, up to 1000 bar
    } catch (const Fault& fault) {
        g.failures.push_back({LineKind::Isobar, p, p, fault.what()});
        return;
    }
    const bool gap = p > ps350;  // beyond, subregions 3 and 4 lie between liquid and vapour
    // Below the saturation pressure at 0 °C there is no liquid section.
    if (p >= Module7::SatPressure(0.0)) {
        // At gap pressures the liquid stops at kLiquidMaxT rather than at saturation.
        const double top = gap ? kLiquidMaxT : ts;
        sampler.Add(line, 0.0, top, false, [p, ts](double t) {
            State state = Liquid(p, t);
            state.x = t - ts;
            return state;
        });
    }
    // The wet section is drawn only when ts lies within the dome, from the triple point to
    // DomeEndT.
    if (ts >= kTripleT && ts <= DomeEndT()) {
        // As the request has wet steam at p: both sides at (p, ts).
        const State l = Liquid(p, ts), v = Vapour(p, ts);
        sampler.Add(line, 0.0, 1.0, false, [l, v](double x) {
            return State{l.p, l.t, l.h + x * (v.h - l.h), l.s + x * (v.s - l.s), x, true};
        });
    }
    // At gap pressures the vapour begins on the limit line; otherwise it begins at saturation, and
    // never below 0 °C.
    const double start = gap ? LimitLineT(p) : std::max(ts, 0.0);
    sampler.Add(line, start, kMaxT, false, [p, ts](double t) {
        State state = Vapour(p, t);
        state.x = t - ts;
        return state;
    });
    // The line is stored even if every section failed and it has no pieces.
    g.lines.push_back(std::move(line));
}

// At or below kLiquidMaxT, builds liquid from the saturation pressure up to kMaxP, optionally the
// wet section, and then vapour from the saturation pressure down to kFloorP. Above kLiquidMaxT
// only the vapour is drawn, from the limit line or kMaxP, whichever is lower, downward.
// ComputeGeometry asks for the wet part only on p–h.
void AddIsotherm(Sampler& sampler, Geometry& g, double t, bool wetPart) {
    Isoline line{LineKind::Isotherm, t, {}, Number(t) + " °C"};
    if (t <= kLiquidMaxT) {
        const double ps = Module7::SatPressure(t);
        sampler.Add(line, ps, kMaxP, false, [t](double p) { return Liquid(p, t); });
        if (wetPart && t >= kTripleT)
            sampler.Add(line, 0.0, 1.0, false, [t](double x) { return Wet(t, x); });
        // The vapour branch spans decades of pressure, so it is sampled in log p.
        sampler.Add(line, ps, kFloorP, true, [t](double p) { return Vapour(p, t); });
    } else {
        if (wetPart && t <= DomeEndT())
            sampler.Add(line, 0.0, 1.0, false, [t](double x) { return Wet(t, x); });
        const double top = std::min(LimitLineP(t), kMaxP);
        sampler.Add(line, top, kFloorP, true, [t](double p) { return Vapour(p, t); });
    }
    g.lines.push_back(std::move(line));
}

// Traces constant dryness x along the wet region, parameterised by saturation temperature from the
// triple point to the dome's end.
void AddDryness(Sampler& sampler, Geometry& g, double x) {
    Isoline line{LineKind::Dryness, x, {}, "x=" + Number(x, 3)};
    sampler.Add(line, kTripleT, DomeEndT(), false, [x](double t) { return Wet(t, x); });
    g.lines.push_back(std::move(line));
}

// The pieces of a temporary line joined into one open polyline.
void Append(std::vector<PlanePoint>& polygon, const Isoline& line) {
    // The pieces are concatenated, so gaps between them become straight joins in the polygon.
    for (const Piece& piece : line.pieces)
        polygon.insert(polygon.end(), piece.points.begin(), piece.points.end());
}

// Walks the boundary of the covered region as ten sampled edges, each starting where the previous
// one ends. Their points form the closed polygon g.covered and, in part, g.nearCritical, and two
// RangeEdge lines for drawing. The edges have empty labels, so PlaceLabels never labels them.
void AddRange(Sampler& sampler, Geometry& g) {
    const double ps0 = Module7::SatPressure(0.0);
    const double ps350 = Module7::SatPressure(kLiquidMaxT);
    const double tEnd = DomeEndT();
    const double tTop = LimitLineT(kMaxP);
    auto part = [&](double a, double b, bool logarithmic, const Evaluate& evaluate) {
        Isoline line{LineKind::RangeEdge, 0, {}, {}};
        sampler.Add(line, a, b, logarithmic, evaluate);
        return line;
    };
    // The order goes round the region: up the 0 °C isotherm through the vapour to ps0, then the
    // liquid to kMaxP, across the top to 350 °C, and down to saturation. It continues along
    // saturated liquid to the dome's end, back along saturated vapour to 350 °C, up the limit line
    // to kMaxP, across to 800 °C, down 800 °C to the floor, and back along the floor to 0 °C.
    const Isoline floorVapour0 = part(kCoverFloorP, ps0, true, [](double p) { return Vapour(p, 0.0); });
    const Isoline liquid0 = part(ps0, kMaxP, false, [](double p) { return Liquid(p, 0.0); });
    const Isoline liquidTop = part(0.0, kLiquidMaxT, false, [](double t) { return Liquid(kMaxP, t); });
    const Isoline liquid350 = part(kMaxP, ps350, false, [](double p) { return Liquid(p, kLiquidMaxT); });
    const Isoline satLiquid = part(kLiquidMaxT, tEnd, false, SatLiquidAt);
    // Runs from tEnd down to kLiquidMaxT, the reverse direction, so the walk continues without a
    // jump.
    const Isoline satVapour = part(tEnd, kLiquidMaxT, false, SatVapourAt);
    const Isoline limit = part(kLiquidMaxT, tTop, false, [](double t) { return Vapour(LimitLineP(t), t); });
    const Isoline vapourTop = part(tTop, kMaxT, false, [](double t) { return Vapour(kMaxP, t); });
    const Isoline vapour800 = part(kMaxP, kCoverFloorP, true, [](double p) { return Vapour(p, kMaxT); });
    const Isoline floor = part(kMaxT, 0.0, false, [](double t) { return Vapour(kCoverFloorP, t); });

    for (const Isoline* line : {&floorVapour0, &liquid0, &liquidTop, &liquid350, &satLiquid,
                                &satVapour, &limit, &vapourTop, &vapour800, &floor})
        Append(g.covered, *line);
    // Above the dome: from saturated steam at 350 °C along the limit line to 1000 bar,
    // across to the liquid at 1000 bar and 350 °C, down to saturation and round the dome's top.
    Append(g.nearCritical, limit);
    Append(g.nearCritical, liquid350);
    Append(g.nearCritical, satLiquid);   // 350 °C to the dome's end
    Append(g.nearCritical, satVapour);   // across the gap and down to 350 °C

    // The pieces are copied rather than joined, so a break in an edge stays a break when it is
    // drawn.
    Isoline edgeLow{LineKind::RangeEdge, 0, {}, {}};
    for (const Isoline* line : {&liquid0, &liquidTop})
        for (const Piece& piece : line->pieces) edgeLow.pieces.push_back(piece);
    Isoline edgeHigh{LineKind::RangeEdge, 0, {}, {}};
    for (const Isoline* line : {&vapourTop, &vapour800})
        for (const Piece& piece : line->pieces) edgeHigh.pieces.push_back(piece);
    g.lines.push_back(std::move(edgeLow));
    g.lines.push_back(std::move(edgeHigh));
}

// Adds the saturated-liquid and saturated-vapour curves from the triple point to DomeEndT, and the
// DomeGap line, which is wet steam at DomeEndT joining their upper ends. These carry the first
// label priorities.
void AddDome(Sampler& sampler, Geometry& g) {
    const double tEnd = DomeEndT();
    Isoline liquid{LineKind::SatLiquid, 0, {}, "饱和水 x=0"};
    sampler.Add(liquid, kTripleT, tEnd, false, SatLiquidAt);
    Isoline vapour{LineKind::SatVapour, 1, {}, "饱和蒸汽 x=1"};
    sampler.Add(vapour, kTripleT, tEnd, false, SatVapourAt);
    // The gap label shows DomeEndT to one decimal.
    Isoline gap{LineKind::DomeGap, tEnd, {}, "饱和水止于 " + Fixed(tEnd, 1) + " °C"};
    sampler.Add(gap, 0.0, 1.0, false, [tEnd](double x) { return Wet(tEnd, x); });
    g.lines.push_back(std::move(liquid));
    g.lines.push_back(std::move(vapour));
    g.lines.push_back(std::move(gap));
}

}  // namespace

// Builds every line for a view; the zoom sets how dense the isobars, isotherms and dryness lines
// are. The range edge comes first and the dome last. PlaceLabels sorts by priority with a stable
// sort, so within one kind this insertion order decides which line is labelled first.
Geometry ComputeGeometry(Diagram diagram, const View& view, double tolerance) {
    Module7::LoadCoefficients();
    Geometry g;
    g.diagram = diagram;
    g.view = view;
    // The Sampler appends every fault straight into g.failures.
    Sampler sampler(diagram, view, tolerance, g.failures);
    const double zoom = Zoom(diagram, view);

    AddRange(sampler, g);
    // Isobars are left out on p–h and isotherms on T–s.
    if (diagram != Diagram::PH)
        for (double p : IsobarValues(zoom)) AddIsobar(sampler, g, p);
    if (diagram != Diagram::TS) {
        g.isothermStep = IsothermStep(zoom);
        // The 1e-9 slack includes kMaxT itself, so a step of 50 gives 0, 50, …, 800, which is 17
        // isotherms.
        for (double t = 0; t <= kMaxT + 1e-9; t += g.isothermStep)
            AddIsotherm(sampler, g, t, diagram == Diagram::PH);
    }
    const double step = DrynessStep(zoom);
    // Leaves out 0 and 1, which the dome curves already draw. Rounding to thousandths removes
    // accumulated error, so a step of 0.1 yields exactly 0.1 through 0.9.
    for (int i = 1; i * step < 1 - 1e-9; ++i) AddDryness(sampler, g, std::round(i * step * 1000) / 1000);
    AddDome(sampler, g);
    return g;
}

// ---- Axes ----------------------------------------------------------------------------------
std::vector<Tick> LinearTicks(double a, double b, int target) {
    // Picks a major step of 1, 2, 2.5, 5 or 10 times a power of ten that is at least (b −
    // a)/target. Minor ticks fall at fourths of a step of 2 and fifths otherwise, and only majors
    // get text. For a = 0, b = 800 and target 5: raw = 160, so the step is 200 with minor ticks
    // every 50, labelled every 200.
    std::vector<Tick> ticks;
    // An empty, reversed or NaN range, or a target below 1, yields no ticks.
    if (!(b > a) || target < 1) return ticks;
    const double raw = (b - a) / target;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    int minor = 5;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The 0.999 lets a candidate that floating error put just below raw still qualify.
        if (m * magnitude >= raw * 0.999) {
            step = m * magnitude;
            minor = m == 2.0 ? 4 : 5;
            break;
        }
    }
    // Counts the decimals the step needs. For 0.25, floor(log10) is −1, giving 1 decimal; 0.25/0.1
    // is not whole, so the count rises to 2.
    int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    if (std::fabs(step / std::pow(10.0, -decimals) - std::round(step / std::pow(10.0, -decimals))) > 1e-6)
        ++decimals;  // 2.5, 0.25, ...
    const double minorStep = step / minor;
    // Gives the indices of the first and last minor ticks inside [a, b]; the slack keeps an end
    // that lands exactly on a tick.
    const long first = static_cast<long>(std::ceil(a / minorStep - 1e-9));
    const long last = static_cast<long>(std::floor(b / minorStep + 1e-9));
    for (long i = first; i <= last; ++i) {
        const double at = i * minorStep;
        // i % minor is 0 at every multiple, negative ones included, so majors stay aligned with
        // zero.
        const bool major = i % minor == 0;
        ticks.push_back({at, major ? Fixed(at, decimals) : std::string()});
    }
    return ticks;
}

// a and b are log10 values, and tick positions are returned in the same log space.
std::vector<Tick> LogTicks(double a, double b, int target) {
    std::vector<Tick> ticks;
    if (!(b > a)) return ticks;
    const double decades = b - a;
    // With few decades in view the 2 and 5 get numbers; with a fraction of a decade the
    // linear ticks of that stretch serve better.
    if (decades < 0.6) {
        // Ticks are computed linearly in value space and mapped back to log; non-positive values
        // have no logarithm and are skipped.
        const double pa = std::pow(10.0, a), pb = std::pow(10.0, b);
        for (const Tick& tick : LinearTicks(pa, pb, target))
            if (tick.at > 0) ticks.push_back({std::log10(tick.at), tick.text});
        return ticks;
    }
    // With a target of 5, up to 3 decades in view still get their 2s and 5s labelled.
    const bool midLabels = decades <= target * 0.6;
    // Places a tick at m·10^k for m from 1 to 9 in every decade that touches the range, keeping
    // only those inside it.
    for (int k = static_cast<int>(std::floor(a)); k <= static_cast<int>(std::ceil(b)); ++k) {
        for (int m = 1; m <= 9; ++m) {
            const double value = m * std::pow(10.0, k);
            const double at = std::log10(value);
            if (at < a - 1e-9 || at > b + 1e-9) continue;
            const bool labelled = m == 1 || (midLabels && (m == 2 || m == 5));
            ticks.push_back({at, labelled ? Number(value, 3) : std::string()});
        }
    }
    return ticks;
}

// Matches ToPlane: h is horizontal on p–h, s on the other two.
std::string AxisTitleU(Diagram diagram) {
    return diagram == Diagram::PH ? "比焓 h  kJ/kg" : "比熵 s  kJ/(kg·K)";
}

// The p–h title names MPa because ToPlane plots log10 of p/10 with p in bar.
std::string AxisTitleV(Diagram diagram) {
    switch (diagram) {
        case Diagram::HS: return "比焓 h  kJ/kg";
        case Diagram::TS: return "温度 t  °C";
        case Diagram::PH: return "压力 p  MPa";
    }
    return {};
}

// ---- Frame and labels ------------------------------------------------------------------------
ScreenPoint Frame::ToScreen(PlanePoint p) const {
    // Maps the plane linearly onto the frame, with v flipped so that view.v1 lies at the top edge.
    return {left + (p.u - view.u0) / view.Width() * width, top + (view.v1 - p.v) / view.Height() * height};
}

PlanePoint Frame::ToPlane(ScreenPoint s) const {
    // The exact inverse of ToScreen.
    return {view.u0 + (s.x - left) / width * view.Width(), view.v1 - (s.y - top) / height * view.Height()};
}

namespace {

// Corners of a label's rotated box, grown by gap.
std::array<ScreenPoint, 4> Corners(const PlacedLabel& l, double gap) {
    // The half-size box corners are rotated by the angle about the label's centre. They are
    // ordered round the box, so consecutive corners form its edges.
    const double c = std::cos(l.angle), s = std::sin(l.angle);
    const double hw = l.w / 2 + gap, hh = l.h / 2 + gap;
    std::array<ScreenPoint, 4> out;
    const double sx[4] = {-hw, hw, hw, -hw}, sy[4] = {-hh, -hh, hh, hh};
    for (int i = 0; i < 4; ++i) out[i] = {l.x + sx[i] * c - sy[i] * s, l.y + sx[i] * s + sy[i] * c};
    return out;
}

// Applies the separating-axis test to two rectangles, using the normals of two adjacent edges of
// each box, since a rectangle has only two edge directions. It returns true as soon as the
// projections on some axis are disjoint; boxes that merely touch count as overlapping.
bool Separated(const std::array<ScreenPoint, 4>& a, const std::array<ScreenPoint, 4>& b) {
    for (const auto* box : {&a, &b}) {
        for (int i = 0; i < 2; ++i) {
            const double ax = (*box)[i + 1].x - (*box)[i].x, ay = (*box)[i + 1].y - (*box)[i].y;
            const double nx = -ay, ny = ax;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const ScreenPoint& p : a) {
                const double d = p.x * nx + p.y * ny;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const ScreenPoint& p : b) {
                const double d = p.x * nx + p.y * ny;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            if (maxA < minB || maxB < minA) return true;
        }
    }
    return false;
}

bool SegmentsCross(ScreenPoint a, ScreenPoint b, ScreenPoint c, ScreenPoint d) {
    auto cross = [](ScreenPoint o, ScreenPoint p, ScreenPoint q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A crossing needs the endpoints strictly on opposite sides in both tests; an endpoint exactly
    // on the other line counts as the non-positive side.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Segments of all lines on the screen, bucketed in square cells for the crossing count.
class SegmentGrid {
public:
    // Cell size in pixels.
    static constexpr double kCell = 24;
    struct Segment {
        ScreenPoint a, b;
        int line;
    };
    // One extra column and row cover the partial cell at the far edges of the frame.
    SegmentGrid(const Frame& frame) : frame_(frame) {
        columns_ = static_cast<int>(std::ceil(frame.width / kCell)) + 1;
        rows_ = static_cast<int>(std::ceil(frame.height / kCell)) + 1;
        cells_.resize(static_cast<std::size_t>(columns_ * rows_));
    }
    void Add(const Segment& segment) {
        // The segment is listed in every cell its bounding box touches.
        const int c0 = Column(std::min(segment.a.x, segment.b.x)), c1 = Column(std::max(segment.a.x, segment.b.x));
        const int r0 = Row(std::min(segment.a.y, segment.b.y)), r1 = Row(std::max(segment.a.y, segment.b.y));
        // A segment wholly outside the grid is dropped.
        if (c1 < 0 || r1 < 0 || c0 >= columns_ || r0 >= rows_) return;
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) return;  // far outside, nothing to label there
        const int index = static_cast<int>(segments_.size());
        // The segment is stored once, and the cells hold its index, clipped to the grid.
        segments_.push_back(segment);
        for (int r = std::max(r0, 0); r <= std::min(r1, rows_ - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, columns_ - 1); ++c)
                cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(index);
    }
    // Lines other than `own` that cross the box.
    int Crossings(const PlacedLabel& label, int own) {
        // Counts the distinct other lines whose segments enter the label box grown by 1 px. A
        // segment counts when an endpoint lies inside the label or it crosses one of the label's
        // four edges.
        const auto corners = Corners(label, 1);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const ScreenPoint& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // The stamp changes on each call, so a segment listed in several cells is tested only once
        // without clearing seen_. Growing seen_ covers segments added since the last call.
        ++stamp_;
        seen_.resize(segments_.size(), 0);
        std::vector<int> lines;
        for (int r = std::max(Row(y0), 0); r <= std::min(Row(y1), rows_ - 1); ++r) {
            for (int c = std::max(Column(x0), 0); c <= std::min(Column(x1), columns_ - 1); ++c) {
                for (int index : cells_[static_cast<std::size_t>(r * columns_ + c)]) {
                    if (seen_[static_cast<std::size_t>(index)] == stamp_) continue;
                    seen_[static_cast<std::size_t>(index)] = stamp_;
                    const Segment& s = segments_[static_cast<std::size_t>(index)];
                    if (s.line == own) continue;
                    if (std::find(lines.begin(), lines.end(), s.line) != lines.end()) continue;
                    bool hit = label.Contains(s.a) || label.Contains(s.b);
                    for (int k = 0; k < 4 && !hit; ++k) hit = SegmentsCross(s.a, s.b, corners[k], corners[(k + 1) % 4]);
                    if (hit) lines.push_back(s.line);
                }
            }
        }
        return static_cast<int>(lines.size());
    }

private:
    // Floor division gives negative cells for points left of or above the frame, which callers
    // clip.
    int Column(double x) const { return static_cast<int>(std::floor((x - frame_.left) / kCell)); }
    int Row(double y) const { return static_cast<int>(std::floor((y - frame_.top) / kCell)); }
    Frame frame_;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<Segment> segments_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};

// Where along its visible length each kind of line is best labelled, as a fraction, and
// the label priority (lower first).
double PreferredPosition(Diagram diagram, LineKind kind) {
    // Gives the fraction along the visible length where a line's label should go; on h–s, isobars
    // sit at 0.8 of the way along.
    switch (kind) {
        case LineKind::Isobar: return diagram == Diagram::HS ? 0.8 : 0.85;
        case LineKind::Isotherm: return diagram == Diagram::HS ? 0.88 : 0.5;
        case LineKind::Dryness: return 0.25;
        case LineKind::SatVapour: return 0.45;
        case LineKind::SatLiquid: return 0.3;
        default: return 0.5;
    }
}

// Lower values are placed first, so the dome labels claim space before isobars, isotherms and
// dryness lines.
int Priority(LineKind kind) {
    switch (kind) {
        case LineKind::SatVapour: return 0;
        case LineKind::SatLiquid: return 1;
        case LineKind::DomeGap: return 2;
        case LineKind::Isobar: return 3;
        case LineKind::Isotherm: return 4;
        case LineKind::Dryness: return 5;
        default: return 6;
    }
}

}  // namespace

bool PlacedLabel::Overlaps(const PlacedLabel& other, double gap) const {
    // Each box grows by half the gap, so boxes closer than gap count as overlapping.
    return !Separated(Corners(*this, gap / 2), Corners(other, gap / 2));
}

bool PlacedLabel::Contains(ScreenPoint point, double gap) const {
    // Rotates the point into the label's own axes and compares it with the half width and half
    // height plus gap.
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = point.x - x, dy = point.y - y;
    const double along = dx * c + dy * s, across = -dx * s + dy * c;
    return std::fabs(along) <= w / 2 + gap && std::fabs(across) <= h / 2 + gap;
}

std::vector<PlacedLabel> PlaceLabels(const Geometry& geometry, const Frame& frame,
                                     const Measure& measure, const std::vector<PlacedLabel>& keepOut) {
    // Projects every piece to the screen and registers its segments in the grid under the line's
    // index. It then labels lines in priority order, sliding a candidate box along each line's
    // visible runs. A spot is kept only if it is straight, inside the frame and clear of placed
    // and keepOut labels, and the one with the fewest crossings nearest the preferred position
    // wins. A line with no such spot gets no label, and the keepOut labels are avoided but not
    // returned.
    SegmentGrid grid(frame);
    std::vector<std::vector<std::vector<ScreenPoint>>> screen(geometry.lines.size());
    for (std::size_t i = 0; i < geometry.lines.size(); ++i) {
        for (const Piece& piece : geometry.lines[i].pieces) {
            std::vector<ScreenPoint> points;
            points.reserve(piece.points.size());
            for (const PlanePoint& p : piece.points) points.push_back(frame.ToScreen(p));
            for (std::size_t k = 1; k < points.size(); ++k)
                grid.Add({points[k - 1], points[k], static_cast<int>(i)});
            screen[i].push_back(std::move(points));
        }
    }

    std::vector<int> order;
    // Lines with empty labels, such as the range edges, are never placed.
    for (std::size_t i = 0; i < geometry.lines.size(); ++i)
        if (!geometry.lines[i].label.empty()) order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return Priority(geometry.lines[static_cast<std::size_t>(a)].kind) <
               Priority(geometry.lines[static_cast<std::size_t>(b)].kind);
    });

    constexpr double kInset = 3;  // px kept free along the frame's edges
    auto inside = [&](ScreenPoint p) {
        return p.x >= frame.left + kInset && p.x <= frame.left + frame.width - kInset &&
               p.y >= frame.top + kInset && p.y <= frame.top + frame.height - kInset;
    };

    std::vector<PlacedLabel> placed;
    for (int index : order) {
        const Isoline& line = geometry.lines[static_cast<std::size_t>(index)];
        // measure gives the text size, and the box adds 6 px of width and 2 px of height as
        // padding.
        const auto [textW, textH] = measure(line.label);
        const double w = textW + 6, h = textH + 2;

        // The visible runs of the line: consecutive points inside the frame.
        std::vector<std::vector<ScreenPoint>> runs;
        // A run ends at any point outside the inset frame; a run of one point has zero length and
        // offers no spot.
        for (const auto& points : screen[static_cast<std::size_t>(index)]) {
            std::vector<ScreenPoint> run;
            for (const ScreenPoint& p : points) {
                if (inside(p)) {
                    run.push_back(p);
                } else if (!run.empty()) {
                    runs.push_back(std::move(run));
                    run.clear();
                }
            }
            if (!run.empty()) runs.push_back(std::move(run));
        }

        // Total visible length in pixels, the base for the preferred position and for the distance
        // score.
        double total = 0;
        for (const auto& run : runs)
            for (std::size_t k = 1; k < run.size(); ++k)
                total += std::hypot(run[k].x - run[k - 1].x, run[k].y - run[k - 1].y);

        struct Candidate {
            PlacedLabel label;
            double score;
        };
        std::optional<Candidate> best;
        // The preferred position as an arc length along the whole visible line.
        const double preferred = PreferredPosition(geometry.diagram, line.kind) * total;
        double offset = 0;  // arc length of the runs before this one
        for (const auto& run : runs) {
            // arc[k] is the cumulative length from the run's first point to point k.
            std::vector<double> arc(run.size(), 0.0);
            for (std::size_t k = 1; k < run.size(); ++k)
                arc[k] = arc[k - 1] + std::hypot(run[k].x - run[k - 1].x, run[k].y - run[k - 1].y);
            const double length = arc.back();
            // Returns the point at arc length d. lower_bound finds the first point at or beyond d,
            // the index is clamped to the run's interior, and a zero-length span gives the earlier
            // point.
            auto at = [&](double d) {
                const auto it = std::lower_bound(arc.begin(), arc.end(), d);
                std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - arc.begin(), 1));
                k = std::min(k, run.size() - 1);
                const double span = arc[k] - arc[k - 1];
                const double f = span > 0 ? (d - arc[k - 1]) / span : 0;
                return ScreenPoint{run[k - 1].x + f * (run[k].x - run[k - 1].x),
                                   run[k - 1].y + f * (run[k].y - run[k - 1].y)};
            };
            // Candidates are spaced a third of the label width apart, but at least 8 px.
            const double step = std::max(w / 3, 8.0);
            // Centres stay half a width plus 2 px from each end of the run, so the box never hangs
            // off the run.
            for (double d = w / 2 + 2; d <= length - w / 2 - 2; d += step) {
                const ScreenPoint a = at(d - w / 2), b = at(d + w / 2), c = at(d);
                double angle = std::atan2(b.y - a.y, b.x - a.x);
                // Folds the angle into [−π/2, π/2], so the text never reads upside down.
                if (angle > M_PI / 2) angle -= M_PI;
                if (angle < -M_PI / 2) angle += M_PI;
                // The line must run straight under the label: no point of it further than a
                // third of the text height from the chord.
                const double chordX = b.x - a.x, chordY = b.y - a.y;
                const double chord = std::hypot(chordX, chordY);
                // A chord shorter than 90% of the box width means the line bends sharply under the
                // label.
                if (chord < w * 0.9) continue;
                bool straight = true;
                // Checks only the run's points within the label's arc window for their distance
                // from the chord.
                for (std::size_t k = 0; k < run.size() && straight; ++k) {
                    if (arc[k] < d - w / 2 || arc[k] > d + w / 2) continue;
                    const double off = std::fabs(chordX * (run[k].y - a.y) - chordY * (run[k].x - a.x)) / chord;
                    straight = off <= h * 0.3;
                }
                if (!straight) continue;
                PlacedLabel label{index, c.x, c.y, angle, w, h};
                bool clear = true;
                // All four corners must lie inside the inset frame.
                for (const ScreenPoint& corner : Corners(label, 0)) clear = clear && inside(corner);
                // Keeps a 4 px gap to every label already placed and to every keepOut box.
                for (const PlacedLabel& other : placed) clear = clear && !label.Overlaps(other, 4);
                for (const PlacedLabel& other : keepOut) clear = clear && !label.Overlaps(other, 4);
                if (!clear) continue;
                // The distance is normalised by the visible length, floored at 1 px. With the
                // weight of 2, one crossing weighs as much as being half the visible length away.
                // A spot at the preferred position crossing one line scores 1, so a clear spot 0.3
                // of the length away, which scores 0.6, wins.
                const double distance = std::fabs(offset + d - preferred) / std::max(total, 1.0);
                const double score = grid.Crossings(label, index) + distance * 2.0;
                // On equal scores the earlier candidate stays.
                if (!best || score < best->score) best = Candidate{label, score};
            }
            offset += length;
        }
        if (best) placed.push_back(best->label);
    }
    return placed;
}

// ---- Readout -------------------------------------------------------------------------------
bool Covered(const State& state) {
    // p must be positive, and NaN fails too; the small tolerances keep states that lie exactly on
    // the edges.
    if (!(state.p > 0) || state.p > kMaxP * (1 + 1e-9)) return false;
    if (state.t < -1e-9 || state.t > kMaxT + 1e-9) return false;
    // Wet states are covered up to the dome's end.
    if (state.wet) return state.t <= DomeEndT() + 1e-9;
    // Single-phase x holds t − ts, so a negative value means subcooled liquid; a NaN x is not
    // liquid.
    const bool liquid = state.x < 0;
    if (liquid) return state.t <= kLiquidMaxT + 1e-9;
    // Vapour above kLiquidMaxT is covered only up to the limit-line pressure.
    return state.t <= kLiquidMaxT || state.p <= LimitLineP(state.t) * (1 + 1e-9);
}

State SolvedState(double p, double t, double h, double s, double x) {
    // If the saturation temperature faults, ts stays NaN, wet is false, and x becomes NaN.
    double ts = std::numeric_limits<double>::quiet_NaN();
    try {
        ts = Module7::SatTemperature(p);
    } catch (const Fault&) {
    }
    // The state is wet only when t is within 1e-3 K of saturation and the library's x lies in [0,
    // 1]; otherwise x carries t − ts.
    const bool wet = std::fabs(t - ts) < 1e-3 && x >= 0 && x <= 1;
    return {p, t, h, s, wet ? x : t - ts, wet};
}

namespace {

// Bisection on log p for a monotone quantity f(p) between pa and pb to `target`.
// Bisection for f(q) = target on [a, b] where f is monotone; on log q when `logarithmic`.
// Nothing when the target lies outside f's values at the ends.
template <class F>
std::optional<double> Bisect(double a, double b, double target, bool logarithmic, F f, int steps = 60) {
    auto key = [&](double q) { return logarithmic ? std::log(q) : q; };
    auto unkey = [&](double k) { return logarithmic ? std::exp(k) : k; };
    double fa = f(a);
    const double fb = f(b);
    // Returns nothing only when both ends lie strictly on the same side of the target. A NaN
    // product compares false, so a NaN at an end does not stop the search.
    if ((fa - target) * (fb - target) > 0) return std::nullopt;
    double ka = key(a), kb = key(b);
    for (int i = 0; i < steps; ++i) {
        const double km = 0.5 * (ka + kb);
        const double fm = f(unkey(km));
        // The half whose value lies on the same side as fa is dropped, keeping the target
        // bracketed.
        if ((fm - target) * (fa - target) > 0) {
            ka = km;
            fa = fm;
        } else {
            kb = km;
        }
    }
    // Returns the midpoint of the final bracket, mapped back through exp when logarithmic.
    return unkey(0.5 * (ka + kb));
}

Readout Found(const State& state) {
    Readout r;
    r.ok = true;
    r.state = state;
    // covered reports whether the state lies in the charted region; ok is set even when it does
    // not.
    r.covered = Covered(state);
    return r;
}

Readout Nothing(const std::string& message) {
    Readout r;
    r.message = message;
    return r;
}

// Like Liquid or Vapour, but x is set to t − ts, or to NaN when the saturation temperature faults,
// in which case Describe leaves that part out.
State SinglePhase(double p, double t, bool liquid) {
    State state = liquid ? Liquid(p, t) : Vapour(p, t);
    try {
        state.x = t - Module7::SatTemperature(p);
    } catch (const Fault&) {
        state.x = std::numeric_limits<double>::quiet_NaN();
    }
    return state;
}

Readout StateAtTS(double s, double t) {
    // Up to the dome's end, s between the saturated values gives wet steam and lower s gives
    // liquid, found by bisecting p upward from the saturation pressure. Otherwise vapour is found
    // by bisecting p below the saturation pressure, the limit line or kMaxP.
    if (t < 0 || t > kMaxT) return Nothing("温度超出 0–800 °C");
    const double tEnd = DomeEndT();
    double pTop = kMaxP;
    if (t <= tEnd) {
        const State l = SatLiquidAt(t), v = SatVapourAt(t);
        // For example, s halfway between the saturated entropies gives x = 0.5.
        if (s >= l.s && s <= v.s) return Found(Wet(t, (s - l.s) / (v.s - l.s)));
        if (s < l.s) {
            // Between kLiquidMaxT and the dome's end the liquid side is not solved.
            if (t > kLiquidMaxT) return Nothing("近临界区：本程序只外推");
            auto p = Bisect(l.p, kMaxP, s, true, [t](double q) { return Liquid(q, t).s; });
            if (!p) return Nothing("超出 1000 bar");
            return Found(SinglePhase(*p, t, true));
        }
        // At dome temperatures, vapour lies below the saturation pressure.
        pTop = l.p;
    }
    if (t > kLiquidMaxT) pTop = std::min(pTop, std::min(LimitLineP(t), kMaxP));
    // The search starts a hundredfold below kFloorP, so readouts reach a little below the chart's
    // floor.
    auto p = Bisect(kFloorP * 1e-2, pTop, s, true, [t](double q) { return Vapour(q, t).s; });
    if (!p) return Nothing(t > kLiquidMaxT ? "近临界区或超出范围" : "超出图的压力范围");
    return Found(SinglePhase(*p, t, false));
}

// The temperatures a single-phase state at p (bar) may have in the covered part: liquid
// from 0 °C to saturation (at most 350 °C), vapour from saturation (above 350 °C from the
// limit line) to 800 °C. Empty when p leaves 0..1000 bar.
struct Spans {
    double ts;
    // A liquid1 below liquid0 is the marker for "no liquid at p", which SinglePhaseAt skips.
    double liquid0, liquid1;  // liquid1 < liquid0: no liquid at p
    double vapour0, vapour1;
};

Spans SpansAt(double p) {
    // SatTemperature may throw a Fault, which StateAt catches.
    const double ts = Module7::SatTemperature(p);
    Spans spans{ts, 0.0, std::min(ts, kLiquidMaxT), 0.0, kMaxT};
    // Below the saturation pressure at 0 °C no liquid exists in the covered range.
    if (p < Module7::SatPressure(0.0)) spans.liquid1 = -1;
    // Above the saturation pressure at kLiquidMaxT, the vapour span begins at the limit line.
    spans.vapour0 = p > Module7::SatPressure(kLiquidMaxT) ? LimitLineT(p) : std::max(ts, 0.0);
    return spans;
}

// Wet steam at p (bar) whose quantity (h or s, by `pick`) is k, if it lies between the
// saturated values.
template <class Pick>
std::optional<State> WetAt(double p, double k, Pick pick) {
    // There is no wet state above the saturation pressure at the dome's end or below the
    // triple-point temperature. pick selects h or s, and k must lie between the liquid and vapour
    // values.
    if (p > Module7::SatPressure(DomeEndT())) return std::nullopt;
    const double ts = Module7::SatTemperature(p);
    if (ts < kTripleT) return std::nullopt;
    const State l = Liquid(p, ts), v = Vapour(p, ts);
    if (k < pick(l) || k > pick(v)) return std::nullopt;
    const double x = (k - pick(l)) / (pick(v) - pick(l));
    return State{p, ts, l.h + x * (v.h - l.h), l.s + x * (v.s - l.s), x, true};
}

// The single-phase state at p (bar) whose h or s is k, by bisection on temperature.
template <class Pick>
std::optional<State> SinglePhaseAt(double p, double k, Pick pick) {
    // Tries the liquid span first and then the vapour span, bisecting on temperature. It returns
    // the first span that brackets k, with x set to t − ts.
    const Spans spans = SpansAt(p);
    for (bool liquid : {true, false}) {
        const double t0 = liquid ? spans.liquid0 : spans.vapour0, t1 = liquid ? spans.liquid1 : spans.vapour1;
        // An empty span, including the no-liquid marker, is skipped.
        if (t1 <= t0) continue;
        auto f = [&](double t) { return pick(liquid ? Liquid(p, t) : Vapour(p, t)); };
        if (auto t = Bisect(t0, t1, k, false, f)) {
            State state = liquid ? Liquid(p, *t) : Vapour(p, *t);
            state.x = *t - spans.ts;
            return state;
        }
    }
    return std::nullopt;
}

// These selectors let WetAt and SinglePhaseAt work on either h or s.
const auto kPickH = [](const State& state) { return state.h; };
const auto kPickS = [](const State& state) { return state.s; };

Readout StateAtPH(double h, double p) {
    // The library inverse is tried first; any Fault falls through to the bisection below.
    try {
        double x, t, v, s;
        Module7::StateFromPH(p, h, x, t, v, s);
        return Found(SolvedState(p, t, h, s, x));
    } catch (const Fault&) {
    }
    // StateFromPH needs saturated water at p (below about 197.5 bar): beyond, and where it
    // faults, bisection on the forward equations.
    if (!(p > 0) || p > kMaxP) return Nothing("压力超出 0–100 MPa");
    if (auto wet = WetAt(p, h, kPickH)) return Found(*wet);
    if (auto single = SinglePhaseAt(p, h, kPickH)) return Found(*single);
    return Nothing("近临界区或超出范围：本程序没有这一状态");
}

Readout StateAtHS(double h, double s) {
    // As in StateAtPH, the library inverse is tried first, and a Fault falls through to the
    // pressure search.
    try {
        double x, p, t, v;
        Module7::StateFromHS(h, s, x, p, t, v);
        return Found(SolvedState(p, t, h, s, x));
    } catch (const Fault&) {
    }
    // Subcooled water and wet steam of low dryness, which StateFromHS does not solve: at
    // fixed s, h rises with p (dh = v dp), so bisect on p with the state of entropy s at
    // each pressure.
    auto hAt = [s](double p) {
        // Returns NaN when no state with entropy s exists at p, which ends or skips the search.
        if (auto wet = WetAt(p, s, kPickS)) return wet->h;
        if (auto single = SinglePhaseAt(p, s, kPickS)) return single->h;
        return std::numeric_limits<double>::quiet_NaN();
    };
    // The pressure range is split at the saturation pressure of the triple point, and each part is
    // searched separately.
    const double pa = Module7::SatPressure(kTripleT);
    // The higher-pressure bracket is tried first; a bracket is used only if h lies between its end
    // values.
    for (auto [lo, hi] : {std::pair{pa, kMaxP}, std::pair{kFloorP, pa}}) {
        double a = lo, b = hi;
        const double ha = hAt(a), hb = hAt(b);
        if (std::isnan(ha) || std::isnan(hb) || h < std::min(ha, hb) || h > std::max(ha, hb)) continue;
        for (int i = 0; i < 50; ++i) {
            // Taking the geometric mean bisects in log p. Moving a up when hm < h relies on h
            // rising with p at fixed s.
            const double m = std::sqrt(a * b);
            const double hm = hAt(m);
            // A NaN midpoint stops the search, and the current bracket is used as it stands.
            if (std::isnan(hm)) break;
            (hm < h ? a : b) = m;
        }
        const double p = std::sqrt(a * b);
        std::optional<State> state = WetAt(p, s, kPickS);
        if (!state) state = SinglePhaseAt(p, s, kPickS);
        // The result is accepted only if its h matches within 0.01 kJ/kg; otherwise the next
        // bracket is tried.
        if (state && std::fabs(state->h - h) < 0.01) return Found(*state);
    }
    return Nothing("近临界区或超出范围：本程序没有这一状态");
}

}  // namespace

// Converts a plane point into the solver's arguments. For p–h, p in bar is 10·10^v, the inverse of
// ToPlane. Any Fault that escapes a solver becomes a generic message.
Readout StateAt(Diagram diagram, PlanePoint point) {
    Module7::LoadCoefficients();
    try {
        switch (diagram) {
            case Diagram::HS: return StateAtHS(point.v, point.u);
            case Diagram::TS: return StateAtTS(point.u, point.v);
            case Diagram::PH: return StateAtPH(point.u, 10.0 * std::pow(10.0, point.v));
        }
    } catch (const Fault&) {
        return Nothing("求不出状态");
    }
    // Reached only for a diagram value outside the enum.
    return Nothing("");
}

std::string Describe(const State& state) {
    // Shows p in MPa to 5 significant digits, then t, h and s to fixed decimals.
    std::string text = "p " + Number(state.p / 10.0, 5) + " MPa   t " + Fixed(state.t, 2) + " °C   h " +
                       Fixed(state.h, 1) + " kJ/kg   s " + Fixed(state.s, 4) + " kJ/(kg·K)   ";
    // Wet states show their dryness. Single-phase states show t − ts when it is finite, and
    // nothing when the saturation temperature was unavailable.
    if (state.wet)
        text += "x " + Fixed(state.x, 3);
    else if (std::isfinite(state.x))
        text += "t−ts " + Fixed(state.x, 2) + " K";
    return text;
}

}  // namespace Chart
