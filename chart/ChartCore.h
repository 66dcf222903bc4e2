// The chart's geometry, without Qt: which states make up each isoline of the h-s, T-s and
// p-h diagrams, the formulation's range, axis ticks, where labels go, and the state under a
// point of the chart. Shared by the chart window, torvanel-cli chart and the tests.
//
// Plane coordinates: every diagram is drawn in a plane (u across, v up) where its lines are
// straight where the diagram's are:
//   h-s: u = s (kJ/(kg·K)), v = h (kJ/kg)
//   T-s: u = s (kJ/(kg·K)), v = t (°C)
//   p-h: u = h (kJ/kg),     v = log10(p / 1 MPa)
// States keep the library's units (p in bar, t in °C, h in kJ/kg, s in kJ/(kg·K)).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Chart {

enum class Diagram { HS, TS, PH };

// "hs", "ts", "ph".
const char* DiagramId(Diagram diagram);
std::optional<Diagram> DiagramFromId(const std::string& id);

struct PlanePoint {
    double u = 0, v = 0;
};

// A state of the formulation. x is the dryness (0..1) for wet steam, else t - ts in K.
struct State {
    double p = 0;  // bar
    double t = 0;  // °C
    double h = 0;  // kJ/kg
    double s = 0;  // kJ/(kg·K)
    double x = 0;
    bool wet = false;
};

PlanePoint ToPlane(Diagram diagram, const State& state);

// A rectangle of the plane: u0 < u1, v0 < v1.
struct View {
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    double Width() const { return u1 - u0; }
    double Height() const { return v1 - v0; }
};

// The default views: h-s s 5..9, h 2000..4000; T-s s 0..10, t 0..800 °C; p-h h 0..4200,
// p 0.001..100 MPa.
View DefaultView(Diagram diagram);

// ---- Limits of the formulation as this program has it ------------------------------------
inline constexpr double kTripleT = 0.01;     // °C
inline constexpr double kMaxT = 800.0;       // °C, upper edge of the range
inline constexpr double kMaxP = 1000.0;      // bar, upper edge of the range
inline constexpr double kLiquidMaxT = 350.0; // °C, upper edge of subregion 1
inline constexpr double kFloorP = 0.001;     // bar, the lowest pressure the chart draws
// Highest temperature (°C) whose saturated water has a real value (about 364.64 °C; the
// radicand of the liquid equations turns negative beyond), found once with the library.
double DomeEndT();
// Limit line between subregions 2 and 3: pressure (bar) at t (°C), and its inverse.
double LimitLineP(double t);
double LimitLineT(double p);

// ---- Isolines ---------------------------------------------------------------------------
enum class LineKind {
    Isobar,       // value: p in bar
    Isotherm,     // value: t in °C
    Dryness,      // value: x
    SatLiquid,    // the saturated-water side of the dome
    SatVapour,    // the saturated-steam side of the dome
    DomeGap,      // the straight closing of the dome where saturated water ends
    RangeEdge,    // edges of the formulation's range (0 °C, 800 °C, 1000 bar)
};

struct Piece {
    std::vector<PlanePoint> points;
    std::vector<State> states;  // the state of every point, same order
};

struct Isoline {
    LineKind kind = LineKind::Isobar;
    double value = 0;
    std::vector<Piece> pieces;
    std::string label;  // "0.1 MPa", "300 °C", "x=0.9", or empty
};

// A point of a line the library could not give; the line is broken there.
struct FailedPoint {
    LineKind kind;
    double value;      // the line's value
    double parameter;  // the temperature (°C) or pressure (bar) that failed
    std::string what;  // the fault's text
};

struct Geometry {
    Diagram diagram = Diagram::HS;
    View view;
    std::vector<Isoline> lines;
    // The part of the plane the program's equations cover (subregions 1 and 2 within
    // 0..800 °C and up to 1000 bar, and the dome), and the near-critical part between them
    // that the program only extrapolates into (IFC-67 subregions 3 and 4): closed polygons.
    std::vector<PlanePoint> covered;
    std::vector<PlanePoint> nearCritical;
    std::vector<FailedPoint> failures;
    double isothermStep = 50;  // °C, the spacing chosen for the view
};

// All isolines of a diagram for a view: their values thin out or thicken with the view's
// scale, and their points are refined until the polyline stays within `tolerance` (a
// fraction of the view's width and height) of the curve inside the view.
Geometry ComputeGeometry(Diagram diagram, const View& view, double tolerance = 0.0006);

// ---- Axes -------------------------------------------------------------------------------
struct Tick {
    double at;          // plane coordinate
    std::string text;   // empty for a minor tick
};
// Ticks of a linear axis over [a, b], about `target` labelled ones.
std::vector<Tick> LinearTicks(double a, double b, int target);
// Ticks of the p-h pressure axis over log10 p (MPa) in [a, b]: decades and 2, 5 labelled
// where there is room, the other whole mantissas as minor ticks.
std::vector<Tick> LogTicks(double a, double b, int target);

// Axis titles in Chinese with units.
std::string AxisTitleU(Diagram diagram);
std::string AxisTitleV(Diagram diagram);

// ---- Screen frame and labels ----------------------------------------------------------
struct ScreenPoint {
    double x = 0, y = 0;
};

// Maps a view onto a pixel rectangle (y down).
struct Frame {
    View view;
    double left = 0, top = 0, width = 1, height = 1;
    ScreenPoint ToScreen(PlanePoint p) const;
    PlanePoint ToPlane(ScreenPoint s) const;
};

// A label placed on a line: centred at (x, y), turned by `angle` radians (clockwise on the
// screen, within -pi/2..pi/2 so that text stays upright), w by h pixels.
struct PlacedLabel {
    int line = -1;  // index into Geometry::lines
    double x = 0, y = 0, angle = 0, w = 0, h = 0;
    // Whether the rotated box overlaps another one's (with `gap` pixels to spare).
    bool Overlaps(const PlacedLabel& other, double gap = 0) const;
    bool Contains(ScreenPoint point, double gap = 0) const;
};

// Text size in pixels: (width, height).
using Measure = std::function<std::pair<double, double>(const std::string& text)>;

// Labels for every line with a label text, one each where room allows: along the line
// where it runs straight enough under the label, inside the frame, clear of other labels
// and of the `keepOut` boxes, crossing as few other lines as possible.
std::vector<PlacedLabel> PlaceLabels(const Geometry& geometry, const Frame& frame,
                                     const Measure& measure,
                                     const std::vector<PlacedLabel>& keepOut = {});

// ---- Readout ----------------------------------------------------------------------------
struct Readout {
    bool ok = false;
    State state;
    bool covered = false;   // inside the part the program's equations cover
    std::string message;    // why there is no state
};

// The state at a plane point of the diagram: with the library's StateFromHS / StateFromPH
// where they serve, else by bisection on forward evaluations.
Readout StateAt(Diagram diagram, PlanePoint point);

// A state from a solver's answer (p bar, t °C, h kJ/kg, s kJ/(kg·K), x its dryness or
// t - ts, shifted to at least 1 for vapour): wet when t is the saturation temperature (to
// the 0.001 K of the h-s wet iteration), its x then the dryness, else x = t - ts.
State SolvedState(double p, double t, double h, double s, double x);

// Whether a state lies in the covered part (subregion 1, wet, subregion 2; 0..800 °C,
// up to 1000 bar).
bool Covered(const State& state);

// A short multi-quantity text of a state: "p 1 MPa  t 300 °C  h 3051.2 kJ/kg ..." in MPa.
std::string Describe(const State& state);

// Number text with up to `significant` digits, no trailing zeros ("0.001", "10", "2.5").
std::string Number(double value, int significant = 6);
// Fixed text with `decimals` decimals.
std::string Fixed(double value, int decimals);

}  // namespace Chart
