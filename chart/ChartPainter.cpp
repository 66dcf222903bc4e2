/*
 * Draws the chart with Qt and turns a query's answer into marked states. Scene holds the diagram,
 * its view and the marks, and computes the IFC-67 geometry lazily, then the IF97 geometry from it;
 * both are dropped when the view changes. Layout places the line labels and the IF97
 * critical-point tag, and reuses them until the target rectangle, the marks, the view or the
 * overlay switch changes. Paint calls Layout and draws in layers: shading and hatching, grid,
 * lines clipped around the labels, labels, note, marks, frame and ticks, titles and legend. Export
 * runs Paint onto an SVG generator or a PNG image.
 */
#include "ChartPainter.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSvgGenerator>

#include <cmath>

#include "Module1.h"
#include "Module7.h"

namespace Chart {

// Adds the font substitution once per process: when 宋体 already has substitutes the call returns at
// once, so ChartFont can call it before every font it makes.
void SubstituteFonts() {
    if (!QFont::substitutes(QStringLiteral("宋体")).isEmpty()) return;
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
}

// The chart heading, used both on the painted chart and as the SVG document title; the empty
// string only covers a value outside the three diagrams.
QString Title(Diagram diagram) {
    switch (diagram) {
        case Diagram::HS: return QStringLiteral("水蒸气焓熵图（h-s，莫里尔图）");
        case Diagram::TS: return QStringLiteral("水和水蒸气温熵图（T-s）");
        case Diagram::PH: return QStringLiteral("水和水蒸气压焓图（p-h）");
    }
    return {};
}

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Colours and widths by kind of line, in the manner of a printed chart.
const QColor kIsobar(24, 70, 160);
const QColor kIsotherm(196, 40, 28);
const QColor kDryness(30, 120, 50);
const QColor kDome(0, 0, 0);
const QColor kEdge(90, 90, 90);
const QColor kGrid(210, 210, 210);
const QColor kMinorGrid(234, 234, 234);
const QColor kOutside(236, 236, 236);
const QColor kNearCritical(170, 170, 170);
const QColor kLiquidMark(0, 128, 128);   // the liquid-side heading's teal
const QColor kVapourMark(128, 0, 0);     // the vapour-side heading's dark red
const QColor kAmbientMark(90, 60, 160);
const QColor kPickedMark(200, 0, 160);
const QColor kIf97(150, 40, 190);  // the IAPWS-IF97 overlay's purple

// The saturation lines and the dome gap fall to the default, black; Paint also colours each line's
// label text with this.
QColor ColourOf(LineKind kind) {
    switch (kind) {
        case LineKind::Isobar: return kIsobar;
        case LineKind::Isotherm: return kIsotherm;
        case LineKind::Dryness: return kDryness;
        case LineKind::RangeEdge: return kEdge;
        default: return kDome;
    }
}

// Thin lines in device pixels take Qt's fast cosmetic stroker (`fast`): several times
// quicker than the general one at the same look.
QPen PenOf(LineKind kind, double scale, bool fast = false) {
    // Widths are pixels at scale 1, multiplied by the chart scale k: an isobar at k = 2 is 1.8 px
    // wide.
    QPen pen(ColourOf(kind));
    pen.setCapStyle(Qt::FlatCap);
    // Flat caps with bevel joins keep both ends and corners cheap to stroke on polylines of many
    // short segments.
    pen.setJoinStyle(Qt::BevelJoin);  // round joins cost an atan2 per vertex
    switch (kind) {
        case LineKind::Isobar: pen.setWidthF(0.9 * scale); break;
        case LineKind::Isotherm: pen.setWidthF(0.8 * scale); break;
        case LineKind::Dryness:
            pen.setWidthF(0.7 * scale);
            pen.setStyle(Qt::CustomDashLine);
            pen.setDashPattern({6, 3});
            break;
        case LineKind::SatLiquid:
        case LineKind::SatVapour: pen.setWidthF(1.8 * scale); break;
        case LineKind::DomeGap:
            pen.setWidthF(1.2 * scale);
            pen.setStyle(Qt::CustomDashLine);
            pen.setDashPattern({2, 3});
            break;
        case LineKind::RangeEdge: pen.setWidthF(1.6 * scale); break;
    }
    // Only pens no wider than 1 px go cosmetic. For example, an isobar at k = 1 is 0.9 px and
    // becomes cosmetic, while at k = 1.2 it is 1.08 px and keeps the general stroker.
    if (fast && pen.widthF() <= 1.0) pen.setCosmetic(true);
    return pen;
}

// The IAPWS-IF97 overlay: thin purple dashes, the dome a little heavier, clearly second to
// the IFC-67 lines they lie under.
QPen If97Pen(LineKind kind, double scale, bool fast = false) {
    QPen pen(kIf97);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    const bool dome = kind == LineKind::SatLiquid || kind == LineKind::SatVapour;
    pen.setWidthF((dome ? 1.3 : 0.8) * scale);
    pen.setStyle(Qt::CustomDashLine);
    pen.setDashPattern(dome ? QList<qreal>{5, 3} : QList<qreal>{4, 4});
    if (fast && pen.widthF() <= 1.0) pen.setCosmetic(true);
    return pen;
}

// A plain State mark shares the vapour mark's dark red; black only covers a role outside the
// listed ones.
QColor MarkColour(MarkRole role) {
    switch (role) {
        case MarkRole::Liquid: return kLiquidMark;
        case MarkRole::Vapour:
        case MarkRole::State: return kVapourMark;
        case MarkRole::Ambient: return kAmbientMark;
        case MarkRole::Picked: return kPickedMark;
    }
    return kDome;
}

// Chinese text in the program's 宋体; numbers and units on the lines in a sans face that
// stays legible at small sizes, its Chinese characters falling back to 宋体.
QFont ChartFont(double pixels, bool bold = false, bool sans = false) {
    // Layout and Paint build their fonts through this with the same arguments, so the widths
    // measured for placing labels match the text as drawn.
    SubstituteFonts();
    QFont font(QStringLiteral("宋体"));
    if (sans) font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("宋体")});
    // The pixel size is rounded and kept at least 1: 10.5 px at k = 0.9 is 9.45, so 9 px.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The four corners of a label's rotated box, in order around it: each corner offset from the
// centre is rotated by the label's angle. Paint cuts these polygons out of the line clip, so they
// must match the box PlaceLabels reasoned with.
QPolygonF Box(const PlacedLabel& label) {
    const double c = std::cos(label.angle), s = std::sin(label.angle);
    const double hw = label.w / 2, hh = label.h / 2;
    QPolygonF polygon;
    const double sx[4] = {-hw, hw, hw, -hw}, sy[4] = {-hh, -hh, hh, hh};
    for (int i = 0; i < 4; ++i) polygon << QPointF(label.x + sx[i] * c - sy[i] * s, label.y + sx[i] * s + sy[i] * c);
    return polygon;
}

QPointF Pt(const ScreenPoint& p) { return {p.x, p.y}; }

// Thin diagonal hatching inside a path, drawn as lines (pattern brushes do not survive
// the SVG export).
void Hatch(QPainter& painter, const QPainterPath& area, double spacing, double width) {
    // Each stroke runs from the bounding box's bottom to its top, shifted right by the box height,
    // so every stroke is at 45°. Starting one box-height left of the box lets the strokes cover
    // its left corner too. save/restore gives the caller back its clip and pen.
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    QPen pen(kNearCritical);
    pen.setWidthF(width);
    painter.setPen(pen);
    const QRectF box = area.boundingRect();
    for (double x = box.left() - box.height(); x < box.right(); x += spacing)
        painter.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
    painter.restore();
}

// Names the phase. For a wet state, x at or below 0 is saturated water, x at or above 1 saturated
// steam, and anything between is written with x to three decimals. For other states, x is t - ts,
// so a negative x is water below saturation and any other value is superheated steam.
std::string Kind(const State& state) {
    if (state.wet) {
        if (state.x <= 0) return "饱和水";
        if (state.x >= 1) return "饱和蒸汽";
        return "湿蒸汽 x=" + Fixed(state.x, 3);
    }
    return state.x < 0 ? "过冷水" : "过热蒸汽";
}

// Pressure comes in bar and is shown in MPa: 10 bar gives "1 MPa, ..." with at most four
// significant digits.
std::string Short(const State& state) {
    return Number(state.p / 10.0, 4) + " MPa, " + Number(state.t, 4) + " °C";
}

// A mark's label box: beside the point, in the first of eight directions that stays
// inside the frame and clear of the labels already there.
PlacedLabel MarkLabel(const ScreenPoint& at, double w, double h, const Frame& frame,
                      const std::vector<PlacedLabel>& taken) {
    // r is a fixed 9 px gap that does not grow with the chart scale. The eight directions are
    // tried in order: upper right, lower right, upper left, lower left, above, below, right and
    // left (screen y grows downwards).
    const double r = 9;
    const double dx[8] = {1, 1, -1, -1, 0, 0, 1, -1}, dy[8] = {-1, 1, -1, 1, -1, 1, 0, 0};
    PlacedLabel first;
    for (int i = 0; i < 8; ++i) {
        // The centre is offset by r plus half the box along each moved axis. A 60 × 16 box to the
        // upper right of (100, 100) is therefore centred at (139, 83).
        PlacedLabel label{-1, at.x + dx[i] * (r + w / 2), at.y + dy[i] * (r + h / 2), 0, w, h};
        if (i == 0) first = label;
        const bool inside = label.x - w / 2 >= frame.left && label.x + w / 2 <= frame.left + frame.width &&
                            label.y - h / 2 >= frame.top && label.y + h / 2 <= frame.top + frame.height;
        bool clear = inside;
        for (const PlacedLabel& other : taken) clear = clear && !label.Overlaps(other, 2);
        if (clear) return label;
    }
    // When no direction is both inside and clear, the upper-right box is used anyway, even if it
    // overlaps or leaves the frame.
    return first;
}

// Where a mark is drawn: at its state, or for a state outside the view at the nearest
// point of the plot's edge (its label then says so).
ScreenPoint MarkPoint(const Frame& frame, Diagram diagram, const Mark& mark, bool& outside) {
    const ScreenPoint at = frame.ToScreen(ToPlane(diagram, mark.state));
    // Marks are held 6 px inside the plot so the symbol stays wholly visible. A state at x = -50
    // with frame.left = 76 is drawn at x = 82 and counted as outside.
    constexpr double kInset = 6;
    const ScreenPoint clamped{std::clamp(at.x, frame.left + kInset, frame.left + frame.width - kInset),
                              std::clamp(at.y, frame.top + kInset, frame.top + frame.height - kInset)};
    // A non-finite screen position, or any clamping, makes the mark count as outside; the caller
    // then draws a diamond and adds the out-of-view note to its label.
    outside = !(std::isfinite(at.x) && std::isfinite(at.y)) || clamped.x != at.x || clamped.y != at.y;
    return clamped;
}

QString If97CriticalText() { return QStringLiteral("IF97 临界点"); }

// Layout and Paint both build the text here, so the box widths measured in Layout match what Paint
// draws.
QString MarkText(const Mark& mark, bool outside) {
    return QString::fromStdString(mark.label) + (outside ? QStringLiteral("（在视图外）") : QString());
}

}  // namespace

std::vector<Mark> MarksFromRequest(const Query::EntryTexts& entries, const Query::RequestResult& result) {
    std::vector<Mark> marks;
    // A failed query, or one with no chosen case, gives no marks.
    if (!result.ok || result.chosen == Query::Case::None) return marks;
    const auto& v = result.values;
    // Columns: p (MPa), t, h, s, x, v, ps (MPa), ts, e.
    auto column = [&](int first, bool liquid) {
        State state;
        state.p = v[first] * 10.0;
        state.t = v[first + 1];
        state.h = v[first + 2];
        state.s = v[first + 3];
        state.x = v[first + 4];
        // The saturated cases leave p or t of the working values at 0 and show ps and ts.
        if (result.chosen == Query::Case::TemperatureAlone) state.p = v[first + 6] * 10.0;
        if (result.chosen == Query::Case::PressureAlone) state.t = v[first + 7];
        // The saturated cases give a liquid mark at x = 0 and a vapour mark at x = 1. The p-x case
        // is wet with the dryness as given. For the p-h, p-s and h-s cases, SolvedState decides
        // from t and ts whether the state is wet and which x it carries. Any other case keeps wet
        // false and the column's x.
        switch (result.chosen) {
            case Query::Case::PressureAlone:
            case Query::Case::TemperatureAlone:
                state.wet = true;
                state.x = liquid ? 0.0 : 1.0;
                break;
            case Query::Case::PressureDryness: state.wet = true; break;
            case Query::Case::PressureEnthalpy:
            case Query::Case::PressureEntropy:
            case Query::Case::EnthalpyEntropy: {
                const State solved = SolvedState(state.p, state.t, state.h, state.s, state.x);
                state.wet = solved.wet;
                state.x = solved.x;
                break;
            }
            default: break;
        }
        return state;
    };
    // The vapour column is read in every case; the liquid column is read only when a saturated
    // pair is shown.
    const State vapour = column(9, false);
    switch (result.chosen) {
        case Query::Case::PressureAlone:
        case Query::Case::TemperatureAlone: {
            const State liquid = column(0, true);
            marks.push_back({MarkRole::Liquid, liquid, "饱和水 " + Short(liquid)});
            marks.push_back({MarkRole::Vapour, vapour, "饱和蒸汽"});
            break;
        }
        default:
            // The liquid column holds the same state (p-t) or is not computed (the other
            // cases leave its enthalpy and entropy at 0): one mark.
            marks.push_back({MarkRole::State, vapour, Kind(vapour) + " " + Short(vapour)});
            break;
    }
    bool overflow = false;
    // Entries 5 and 6 give the ambient pressure (scaled by 10 into bar, like the columns) and the
    // ambient temperature. Both must be non-zero, and the overflow flag they share must stay
    // clear; otherwise there is no ambient mark.
    const double p0 = 10.0 * Module1::LeadingNumber(entries[5], overflow);
    const double t0 = Module1::LeadingNumber(entries[6], overflow);
    if (p0 != 0 && t0 != 0 && !overflow) {
        try {
            State ambient;
            double vv;
            // Fills the ambient state's x, h and s from p and t; the specific volume is not kept.
            // If the library throws its Fault, the ambient mark is simply left out and the other
            // marks are still returned.
            Module7::StateFromPT(p0, t0, ambient.x, vv, ambient.h, ambient.s);
            ambient.p = p0;
            ambient.t = t0;
            marks.push_back({MarkRole::Ambient, ambient, "环境状态"});
        } catch (const Module7::Fault&) {
        }
    }
    return marks;
}

// The geometry is not computed here; the first geometry() call does it.
Scene::Scene(Diagram diagram) : diagram_(diagram), view_(DefaultView(diagram)) {}

// Going through SetView drops both cached geometries and the label layout, so the next paint
// recomputes everything for the new diagram.
void Scene::SetDiagram(Diagram diagram) {
    diagram_ = diagram;
    SetView(DefaultView(diagram));
}

// Every cached result depends on the view. Geometry is recomputed lazily on the next geometry()
// call, and labels on the next Layout.
void Scene::SetView(const View& view) {
    view_ = view;
    geometry_.reset();
    if97Geometry_.reset();
    labelsValid_ = false;
}

void Scene::ResetView() { SetView(DefaultView(diagram_)); }

// Turning the overlay on or off changes the keep-out boxes and the critical tag, so only the
// labels are invalidated. The IFC-67 geometry stays cached.
void Scene::SetIf97(bool on) {
    if (on == if97_) return;
    if97_ = on;
    labelsValid_ = false;
}

// The IF97 geometry is derived from the IFC-67 one, so a fresh IFC-67 computation also drops it.
const Geometry& Scene::geometry() {
    if (!geometry_) {
        geometry_ = ComputeGeometry(diagram_, view_);
        if97Geometry_.reset();
    }
    return *geometry_;
}

const Geometry& Scene::if97Geometry() {
    // Going through geometry() first makes sure the IFC-67 geometry exists, and is current, before
    // the overlay is derived from it.
    const Geometry& ifc67 = geometry();
    if (!if97Geometry_) if97Geometry_ = ComputeIf97Geometry(ifc67);
    return *if97Geometry_;
}

double Scene::Scale(const QRectF& target) const {
    // Scale is measured against a 960 × 700 reference and kept within 0.9..4. For example, 1920 ×
    // 1400 gives 2, 800 × 600 gives 0.833 and is raised to 0.9, and 4800 × 2800 gives min(5, 4) =
    // 4.
    return std::clamp(std::min(target.width() / 960.0, target.height() / 700.0), 0.9, 4.0);
}

Frame Scene::PlotFrame(const QRectF& target) const {
    const double k = Scale(target);
    Frame frame;
    frame.view = view_;
    // The margins are 76k on the left, 62k on top, 22k on the right and 56k at the bottom, with
    // the plot at least 10 px each way. A 960 × 700 target at the origin gives a plot at (76, 62)
    // of 862 × 582.
    frame.left = target.left() + 76 * k;
    frame.top = target.top() + 62 * k;
    frame.width = std::max(10.0, target.width() - 76 * k - 22 * k);
    frame.height = std::max(10.0, target.height() - 62 * k - 56 * k);
    return frame;
}

void Scene::Layout(const QRectF& target) {
    // The cached layout is reused while it is valid, the target is the same, and each mark has the
    // same label, h and s. The keep-out boxes and label positions depend on exactly these.
    bool sameMarks = labelsMarks_.size() == marks_.size();
    for (std::size_t i = 0; sameMarks && i < marks_.size(); ++i)
        sameMarks = marks_[i].label == labelsMarks_[i].label && marks_[i].state.h == labelsMarks_[i].state.h &&
                    marks_[i].state.s == labelsMarks_[i].state.s;
    if (labelsValid_ && labelsFor_ == target && sameMarks) return;
    const double k = Scale(target);
    const Frame frame = PlotFrame(target);
    const QFontMetricsF lineMetrics(ChartFont(10.5 * k, false, true));
    const QFontMetricsF markMetrics(ChartFont(12 * k, true, true));

    std::vector<PlacedLabel> keepOut;
    // Each mark contributes its label box and a 12 × 12 box on its point, so line labels keep off
    // both. Passing keepOut as the taken list also keeps each mark's label off those placed before
    // it.
    for (const Mark& mark : marks_) {
        bool outside = false;
        const ScreenPoint at = MarkPoint(frame, diagram_, mark, outside);
        const QString text = MarkText(mark, outside);
        keepOut.push_back(MarkLabel(at, markMetrics.horizontalAdvance(text) + 8, markMetrics.height() + 2, frame, keepOut));
        keepOut.push_back(PlacedLabel{-1, at.x, at.y, 0, 12, 12});
    }
    if (if97_) {
        // The IF97 dome beyond the end of IFC-67's saturated water (up to the critical point)
        // is what the overlay adds there: no IFC-67 label covers it.
        for (const Isoline& line : if97Geometry().lines) {
            if (line.kind != LineKind::SatLiquid && line.kind != LineKind::SatVapour) continue;
            for (const Piece& piece : line.pieces) {
                for (std::size_t i = 1; i < piece.points.size(); ++i) {
                    if (piece.states[i].t <= DomeEndT() && piece.states[i - 1].t <= DomeEndT()) continue;
                    const ScreenPoint a = frame.ToScreen(piece.points[i - 1]), b = frame.ToScreen(piece.points[i]);
                    keepOut.push_back(PlacedLabel{-1, (a.x + b.x) / 2, (a.y + b.y) / 2, std::atan2(b.y - a.y, b.x - a.x),
                                                  std::hypot(b.x - a.x, b.y - a.y), 2});
                }
            }
        }
    }
    // Width comes from the horizontal advance and height from ascent plus descent, in the same
    // font Paint uses for line labels.
    const Measure measure = [&](const std::string& text) {
        return std::pair<double, double>(lineMetrics.horizontalAdvance(Q(text)), lineMetrics.ascent() + lineMetrics.descent());
    };
    labels_ = PlaceLabels(geometry(), frame, measure, keepOut);
    // The tag is recomputed on every layout and stays empty unless a clear place is found.
    criticalTag_.reset();
    if (if97_) {
        // "IF97 临界点" beside the critical point where it is in view, clear of the marks and
        // the line labels.
        const ScreenPoint at = frame.ToScreen(ToPlane(diagram_, If97CriticalState()));
        // From here keepOut also holds the placed line labels, so the tag avoids them as well as
        // the marks.
        keepOut.insert(keepOut.end(), labels_.begin(), labels_.end());
        const PlacedLabel tag = MarkLabel(at, lineMetrics.horizontalAdvance(If97CriticalText()) + 8,
                                          lineMetrics.height() + 2, frame, keepOut);
        auto inside = [&](double x, double y) {
            return x >= frame.left && x <= frame.left + frame.width && y >= frame.top && y <= frame.top + frame.height;
        };
        // The tag is kept only when the critical point itself and both corners of the unrotated
        // tag box lie in the frame, and the box clears every keep-out box by 2 px. MarkLabel's
        // fallback box can fail this, and then no tag is drawn.
        bool clear = inside(at.x, at.y) && inside(tag.x - tag.w / 2, tag.y - tag.h / 2) &&
                     inside(tag.x + tag.w / 2, tag.y + tag.h / 2);
        for (const PlacedLabel& other : keepOut) clear = clear && !tag.Overlaps(other, 2);
        if (clear) criticalTag_ = std::pair{at, tag};
    }
    // These three record what the layout was made for; the check at the top of Layout compares
    // against them.
    labelsFor_ = target;
    labelsMarks_ = marks_;
    labelsValid_ = true;
}

// Runs Layout first, so the returned labels always match the given target and the current marks.
const std::vector<PlacedLabel>& Scene::Labels(const QRectF& target) {
    Layout(target);
    return labels_;
}

// Runs Layout first; it is empty when the overlay is off or the tag found no clear place.
std::optional<PlacedLabel> Scene::If97CriticalTag(const QRectF& target) {
    Layout(target);
    if (!criticalTag_) return std::nullopt;
    return criticalTag_->second;
}

void Scene::Paint(QPainter& painter, const QRectF& target) {
    // Layout has to run before painting: the line clip is cut by labels_, and the tag drawn below
    // comes from criticalTag_.
    Layout(target);
    const Geometry& g = geometry();
    const double k = Scale(target);
    const Frame frame = PlotFrame(target);
    const QRectF plot(frame.left, frame.top, frame.width, frame.height);
    auto toScreen = [&](const PlanePoint& p) { return Pt(frame.ToScreen(p)); };
    auto polygonOf = [&](const std::vector<PlanePoint>& points) {
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(points.size()));
        for (const PlanePoint& p : points) polygon << toScreen(p);
        return polygon;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The whole target is filled white, which also gives the PNG export an opaque background.
    painter.fillRect(target, Qt::white);

    // Outside the covered part, a light shade; the near-critical part, hatched.
    painter.save();
    painter.setClipRect(plot);
    {
        // The plot less the covered polygon, by the odd-even rule (no path subtraction:
        // the polygon has hundreds of points).
        QPainterPath outside;
        // With odd-even filling, the plot rectangle and the covered polygon cancel where they
        // overlap, so only the uncovered part of the plot is shaded. The rectangle reaches 2 px
        // past the plot so antialiased edges still meet the clip.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(plot.adjusted(-2, -2, 2, 2));
        outside.addPolygon(polygonOf(g.covered));
        outside.closeSubpath();
        painter.fillPath(outside, kOutside);
        QPainterPath near;
        near.addPolygon(polygonOf(g.nearCritical));
        near.closeSubpath();
        // The near-critical polygon is hatched at 6k spacing over the shading.
        Hatch(painter, near, 6 * k, 0.6 * k);
    }

    // Grid at the major ticks.
    const auto ticksU = LinearTicks(view_.u0, view_.u1, std::max(4, static_cast<int>(frame.width / (90 * k))));
    const auto ticksV = diagram_ == Diagram::PH
                            ? LogTicks(view_.v0, view_.v1, std::max(3, static_cast<int>(frame.height / (60 * k))))
                            : LinearTicks(view_.v0, view_.v1, std::max(3, static_cast<int>(frame.height / (60 * k))));
    QPen grid(kGrid);
    grid.setWidthF(0.6 * k);
    QPen minorGrid(kMinorGrid);
    minorGrid.setWidthF(0.5 * k);
    painter.setPen(grid);
    // Vertical grid lines go only at labelled ticks.
    for (const Tick& t : ticksU)
        if (!t.text.empty()) painter.drawLine(toScreen({t.at, view_.v0}), toScreen({t.at, view_.v1}));
    for (const Tick& t : ticksV) {
        // On the p-h chart the horizontal lines are the isobars: every tick gets one, the
        // unnumbered ones fainter.
        if (t.text.empty() && diagram_ != Diagram::PH) continue;
        painter.setPen(t.text.empty() ? minorGrid : grid);
        painter.drawLine(toScreen({view_.u0, t.at}), toScreen({view_.u1, t.at}));
    }

    // Lines, kept out of the labels' boxes: the plot minus the boxes (which never overlap).
    QPainterPath clip;
    // Odd-even filling makes each label box a hole in the plot rectangle. Were two boxes to
    // overlap, their shared part would count as inside again.
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(plot);
    for (const PlacedLabel& label : labels_) clip.addPolygon(Box(label));
    painter.setClipPath(clip);
    // Kinds are drawn in this order, so later kinds lie on top: range edges lowest, then dryness,
    // isotherms and isobars, with the dome and its gap topmost.
    const LineKind order[] = {LineKind::RangeEdge, LineKind::Dryness, LineKind::Isotherm, LineKind::Isobar,
                              LineKind::SatLiquid, LineKind::SatVapour, LineKind::DomeGap};
    // Cosmetic pens keep their width in device pixels whatever the transform is. They are
    // therefore used only when the painter draws unscaled, so the line widths still follow k.
    const bool fast = painter.transform().isIdentity();
    // The IF97 lines under the IFC-67 ones: where the two agree the IFC-67 line covers them,
    // where they part (near the critical point, in region 3, or zoomed in) they show.
    const Geometry* if97 = if97_ ? &if97Geometry() : nullptr;
    if (if97) {
        if (fast) {
            // On an image or the screen, the same clip in whole pixels: Qt draws thin dashed
            // lines against it several times faster than against the path.
            QRegion region(plot.toAlignedRect());
            for (const PlacedLabel& label : labels_) region -= QRegion(Box(label).toPolygon());
            // The region is the plot in whole pixels less each label box's polygon, matching the
            // path clip to within a pixel.
            painter.setClipRegion(region);
        }
        for (const Isoline& line : if97->lines) {
            painter.setPen(If97Pen(line.kind, k, fast));
            for (const Piece& piece : line.pieces) painter.drawPolyline(polygonOf(piece.points));
        }
        // The path clip is restored for the IFC-67 lines, whichever clip the overlay used.
        painter.setClipPath(clip);
    }
    for (LineKind kind : order) {
        painter.setPen(PenOf(kind, k, fast));
        for (const Isoline& line : g.lines) {
            if (line.kind != kind) continue;
            for (const Piece& piece : line.pieces) painter.drawPolyline(polygonOf(piece.points));
        }
    }

    // Line labels.
    painter.setClipRect(plot);
    const QFont lineFont = ChartFont(10.5 * k, false, true);
    painter.setFont(lineFont);
    const QFontMetricsF lineMetrics(lineFont);
    for (const PlacedLabel& label : labels_) {
        const Isoline& line = g.lines[static_cast<std::size_t>(label.line)];
        painter.save();
        painter.translate(label.x, label.y);
        // The label angle is in radians, clockwise on the y-down screen, which is what a positive
        // QPainter rotation gives.
        painter.rotate(label.angle * 180.0 / M_PI);
        painter.setPen(ColourOf(line.kind));
        // This baseline centres the glyph box on the label's centre. With ascent 10 and descent 3
        // the baseline sits 3.5 px below the centre, so the text spans -6.5..+6.5.
        const double baseline = (lineMetrics.ascent() - lineMetrics.descent()) / 2;
        painter.drawText(QPointF(-lineMetrics.horizontalAdvance(Q(line.label)) / 2, baseline), Q(line.label));
        painter.restore();
    }
    // The critical point is a hollow circle of radius 3k. The tag box is laid almost opaque white
    // over whatever lines pass there.
    if (criticalTag_) {
        const auto& [at, tag] = *criticalTag_;
        QPen pen(kIf97);
        pen.setWidthF(1.3 * k);
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(Pt(at), 3 * k, 3 * k);
        painter.setBrush(Qt::NoBrush);
        const QRectF box(tag.x - tag.w / 2, tag.y - tag.h / 2, tag.w, tag.h);
        painter.fillRect(box, QColor(255, 255, 255, 230));
        painter.drawText(box, Qt::AlignCenter, If97CriticalText());
    }

    // Near-critical note, in the middle of the part's visible area where it fits there; not
    // over the IF97 lines, which show what lies there.
    if (!if97) {
        const QFont noteFont = ChartFont(11 * k);
        const QFontMetricsF noteMetrics(noteFont);
        const QString note = QStringLiteral("近临界区\nIFC-67 子区域 3、4\n本程序仅外推");
        // Measured inside a large box, so both the width and the height of the three lines come
        // from one call.
        const QRectF text = noteMetrics.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignCenter, note);
        const QPolygonF near = polygonOf(g.nearCritical);
        auto inPart = [&](const QPointF& q) { return plot.contains(q) && near.containsPoint(q, Qt::OddEvenFill); };
        // The centre of the visible part: the mean of a grid of its inner points.
        const QRectF box = near.boundingRect().intersected(plot);
        double sx = 0, sy = 0;
        int n = 0;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j) {
                const QPointF q(box.left() + (i + 0.5) * box.width() / 16, box.top() + (j + 0.5) * box.height() / 16);
                if (inPart(q)) {
                    sx += q.x();
                    sy += q.y();
                    ++n;
                }
            }
        if (n > 0) {
            // The note is drawn only if its centre, and the corners of its padded box shrunk by 8
            // px, all lie inside the visible part. A note that would spill out of a thin sliver is
            // left out.
            QRectF place = text.adjusted(-4, -2, 4, 2);
            place.moveCenter(QPointF(sx / n, sy / n));
            const QRectF inner = place.adjusted(8, 8, -8, -8);
            if (inPart(place.center()) && inPart(inner.topLeft()) && inPart(inner.topRight()) &&
                inPart(inner.bottomLeft()) && inPart(inner.bottomRight())) {
                painter.setFont(noteFont);
                painter.fillRect(place, QColor(255, 255, 255, 230));
                painter.setPen(QColor(80, 80, 80));
                painter.drawText(place, Qt::AlignCenter, note);
            }
        }
    }

    // Marks.
    const QFont markFont = ChartFont(12 * k, true, true);
    painter.setFont(markFont);
    const QFontMetricsF markMetrics(markFont);
    // Each mark's label avoids the labels of the marks drawn before it, taking the first free
    // direction from MarkLabel.
    std::vector<PlacedLabel> taken;
    for (const Mark& mark : marks_) {
        bool outside = false;
        const ScreenPoint at = MarkPoint(frame, diagram_, mark, outside);
        const QColor colour = MarkColour(mark.role);
        QPen pen(colour);
        pen.setWidthF(1.6 * k);
        painter.setPen(pen);
        // The symbol depends on where the mark is and its role. An out-of-view mark is a hollow
        // diamond on the edge, a picked point a cross, the ambient state a hollow circle, and
        // every other mark a filled circle, all of radius 4.5k.
        const double r = 4.5 * k;
        if (outside) {
            // A hollow diamond on the edge towards the state.
            painter.setBrush(Qt::white);
            painter.drawPolygon(QPolygonF{QPointF(at.x, at.y - r), QPointF(at.x + r, at.y), QPointF(at.x, at.y + r),
                                          QPointF(at.x - r, at.y)});
            painter.setBrush(Qt::NoBrush);
        } else if (mark.role == MarkRole::Picked) {
            painter.drawLine(QPointF(at.x - r, at.y - r), QPointF(at.x + r, at.y + r));
            painter.drawLine(QPointF(at.x - r, at.y + r), QPointF(at.x + r, at.y - r));
        } else {
            painter.setBrush(mark.role == MarkRole::Ambient ? QBrush(Qt::white) : QBrush(colour));
            painter.drawEllipse(Pt(at), r, r);
            painter.setBrush(Qt::NoBrush);
        }
        const QString text = MarkText(mark, outside);
        const PlacedLabel label =
            MarkLabel(at, markMetrics.horizontalAdvance(text) + 8, markMetrics.height() + 2, frame, taken);
        taken.push_back(label);
        const QRectF box(label.x - label.w / 2, label.y - label.h / 2, label.w, label.h);
        painter.fillRect(box, QColor(255, 255, 255, 230));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();

    // Frame, ticks and numbers.
    QPen axis(Qt::black);
    axis.setWidthF(1.0 * k);
    painter.setPen(axis);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    const QFont tickFont = ChartFont(12 * k, false, true);
    painter.setFont(tickFont);
    const QFontMetricsF tickMetrics(tickFont);
    const double major = 6 * k, minor = 3 * k;
    for (const Tick& t : ticksU) {
        const QPointF at = toScreen({t.at, view_.v0});
        // Ticks point into the plot: upwards from the bottom edge and rightwards from the left
        // edge, 6k long for labelled ticks and 3k for minor ones.
        painter.drawLine(at, at - QPointF(0, t.text.empty() ? minor : major));
        if (!t.text.empty()) {
            const QString text = Q(t.text);
            // Numbers sit centred under their tick, 4k below the frame.
            painter.drawText(QPointF(at.x() - tickMetrics.horizontalAdvance(text) / 2, at.y() + 4 * k + tickMetrics.ascent()),
                             text);
        }
    }
    for (const Tick& t : ticksV) {
        const QPointF at = toScreen({view_.u0, t.at});
        painter.drawLine(at, at + QPointF(t.text.empty() ? minor : major, 0));
        if (!t.text.empty()) {
            const QString text = Q(t.text);
            // Numbers are right-aligned 5k left of the frame and centred on the tick vertically.
            painter.drawText(QPointF(at.x() - 5 * k - tickMetrics.horizontalAdvance(text),
                                     at.y() + (tickMetrics.ascent() - tickMetrics.descent()) / 2),
                             text);
        }
    }

    // Axis titles, title and legend.
    const QFont titleFont = ChartFont(14 * k);
    painter.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont);
    const QString titleU = Q(AxisTitleU(diagram_));
    painter.drawText(QPointF(plot.center().x() - titleMetrics.horizontalAdvance(titleU) / 2,
                             plot.bottom() + 24 * k + titleMetrics.ascent()),
                     titleU);
    painter.save();
    const QString titleV = Q(AxisTitleV(diagram_));
    // The vertical title is centred on the plot's height in the left margin, and rotated -90° so
    // it reads from bottom to top.
    painter.translate(target.left() + 14 * k + titleMetrics.ascent() / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-titleMetrics.horizontalAdvance(titleV) / 2, titleMetrics.ascent() / 2), titleV);
    painter.restore();

    const QFont headFont = ChartFont(18 * k, true);
    painter.setFont(headFont);
    const QFontMetricsF headMetrics(headFont);
    const QString head = Title(diagram_);
    // The heading goes at the plot's left edge, 10k below the target's top; the smaller line under
    // it names the formulation.
    painter.drawText(QPointF(plot.left(), target.top() + 10 * k + headMetrics.ascent()), head);
    const QFont smallFont = ChartFont(11 * k);
    painter.setFont(smallFont);
    const QFontMetricsF smallMetrics(smallFont);
    painter.setPen(QColor(80, 80, 80));
    painter.drawText(QPointF(plot.left(), target.top() + 14 * k + headMetrics.height() + smallMetrics.ascent()),
                     QStringLiteral("IFC-67 工业公式（子区域 1、2 与饱和线）  Torvanel"));

    // Points the library could not give break their lines; say so under the plot.
    const std::size_t failures = g.failures.size() + (if97 ? if97->failures.size() : 0);
    if (failures > 0) {
        painter.setPen(QColor(200, 0, 0));
        const QString text = QStringLiteral("有 %1 个点求不出（线在该处断开）").arg(failures);
        painter.drawText(QPointF(plot.right() - smallMetrics.horizontalAdvance(text),
                                 plot.bottom() + 24 * k + titleMetrics.ascent()),
                         text);
    }

    // Legend, right-aligned above the plot.
    struct Entry {
        LineKind kind;
        QString text;
        bool swatch;  // a filled box instead of a line
        QBrush brush;
        bool overlay = false;  // an IF97 line
    };
    std::vector<Entry> entries;
    // The p-h legend has no isobar entry and the T-s legend no isotherm entry. A swatch with no
    // brush stands for the hatched near-critical part.
    if (diagram_ != Diagram::PH) entries.push_back({LineKind::Isobar, QStringLiteral("等压线"), false, {}});
    if (diagram_ != Diagram::TS) entries.push_back({LineKind::Isotherm, QStringLiteral("等温线"), false, {}});
    entries.push_back({LineKind::Dryness, QStringLiteral("等干度线"), false, {}});
    entries.push_back({LineKind::SatVapour, QStringLiteral("饱和线"), false, {}});
    // The overlay entry is drawn with the IF97 dome pen.
    if (if97) entries.push_back({LineKind::SatVapour, QStringLiteral("IAPWS-IF97"), false, {}, true});
    entries.push_back({LineKind::RangeEdge, QStringLiteral("范围外"), true, QBrush(kOutside)});
    entries.push_back({LineKind::RangeEdge, QStringLiteral("近临界区"), true, QBrush()});
    double x = plot.right();
    const double y = target.top() + 14 * k + headMetrics.height() + smallMetrics.ascent() / 2 - smallMetrics.ascent() / 2;
    // Entries are laid out from the right edge backwards: each takes its text width, then a 4k gap
    // and a 22k sample, then a 12k gap before the next entry.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const double textW = smallMetrics.horizontalAdvance(it->text);
        x -= textW;
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(QPointF(x, y + smallMetrics.ascent()), it->text);
        x -= 4 * k + 22 * k;
        const QRectF sample(x, y + 2 * k, 22 * k, smallMetrics.ascent() - 2 * k);
        if (it->swatch) {
            if (it->brush.style() == Qt::NoBrush) {
                QPainterPath box;
                box.addRect(sample);
                Hatch(painter, box, 4 * k, 0.6 * k);
            } else {
                painter.fillRect(sample, it->brush);
            }
            QPen border(kEdge);
            border.setWidthF(0.6 * k);
            painter.setPen(border);
            painter.drawRect(sample);
        } else {
            painter.setPen(it->overlay ? If97Pen(it->kind, k) : PenOf(it->kind, k));
            painter.drawLine(QPointF(sample.left(), sample.center().y()), QPointF(sample.right(), sample.center().y()));
        }
        x -= 12 * k;
    }
    painter.restore();
}

bool Scene::Export(const QString& path, int w, int h, QString* error) {
    // The format comes from the suffix, in any case. Only svg and png are accepted, and a null
    // error pointer just skips the message.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QRectF target(0, 0, w, h);
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(QSize(w, h));
        // With the size and the view box both equal to the target, one SVG unit is one of the
        // target's pixels.
        svg.setViewBox(target);
        svg.setResolution(96);
        svg.setTitle(Title(diagram_));
        svg.setDescription(if97_ ? QStringLiteral("Torvanel, IFC-67 with IAPWS-IF97 lines")
                                 : QStringLiteral("Torvanel, IFC-67"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            if (error) *error = QStringLiteral("cannot write '%1'").arg(path);
            return false;
        }
        Paint(painter, target);
        painter.end();
        // An SVG write is judged by the file existing with some content after painting ends.
        if (!QFileInfo(path).exists() || QFileInfo(path).size() == 0) {
            if (error) *error = QStringLiteral("cannot write '%1'").arg(path);
            return false;
        }
        return true;
    }
    if (suffix != QLatin1String("png")) {
        if (error) *error = QStringLiteral("the file name must end in .png or .svg: '%1'").arg(path);
        return false;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A null image means the pixels could not be allocated for this width and height.
    if (image.isNull()) {
        if (error) *error = QStringLiteral("an image of %1 x %2 pixels cannot be made").arg(w).arg(h);
        return false;
    }
    {
        // The painter lives in its own block, so it has ended on the image before the image is
        // saved.
        QPainter painter(&image);
        Paint(painter, target);
    }
    if (!image.save(path, "PNG")) {
        if (error) *error = QStringLiteral("cannot write '%1'").arg(path);
        return false;
    }
    return true;
}

}  // namespace Chart
