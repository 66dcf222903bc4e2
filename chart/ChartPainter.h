// Painting a chart with QPainter onto any device (widget, QImage, QSvgGenerator, QPrinter).
// Needs Qt Gui only, so that the command line draws without a display.
#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "ChartCore.h"
#include "Request.h"

class QPainter;

namespace Chart {

// A marked state: the columns of the query window's last calculation, the ambient state,
// or a point the user clicked.
enum class MarkRole { Liquid, Vapour, State, Ambient, Picked };

struct Mark {
    MarkRole role;
    State state;
    std::string label;
};

// The states the query window shows for a calculation, from the request's unrounded values:
// the liquid-side and vapour-side columns (one mark when they hold the same state), and the
// ambient state when both ambient boxes were given. None for a fault or an echo.
std::vector<Mark> MarksFromRequest(const Query::EntryTexts& entries, const Query::RequestResult& result);

// One diagram in one view with its marks; computes the geometry when the view changes and
// the labels when the size changes.
class Scene {
public:
    explicit Scene(Diagram diagram = Diagram::HS);

    Diagram diagram() const { return diagram_; }
    const View& view() const { return view_; }
    void SetDiagram(Diagram diagram);  // and its default view
    void SetView(const View& view);
    void ResetView();

    std::vector<Mark>& marks() { return marks_; }
    const std::vector<Mark>& marks() const { return marks_; }

    // The plot area (axes box) inside a target rectangle of the device, in its pixels.
    Frame PlotFrame(const QRectF& target) const;
    const Geometry& geometry();

    // Paints the whole chart (title, legend, axes, lines, labels, marks) into target.
    void Paint(QPainter& painter, const QRectF& target);

    // Lays out the labels for a target without painting (for benchmarks and tests).
    const std::vector<PlacedLabel>& Labels(const QRectF& target);

    // Writes the chart to a PNG or SVG file of w by h pixels (by the file name's suffix).
    bool Export(const QString& path, int w, int h, QString* error = nullptr);

private:
    struct Fonts;
    double Scale(const QRectF& target) const;
    void Layout(const QRectF& target);

    Diagram diagram_;
    View view_;
    std::vector<Mark> marks_;
    std::optional<Geometry> geometry_;
    std::vector<PlacedLabel> labels_;
    QRectF labelsFor_;
    std::vector<Mark> labelsMarks_;
    bool labelsValid_ = false;
};

// The title of a diagram, e.g. "水和水蒸气焓熵图（莫里尔图）".
QString Title(Diagram diagram);

// Maps the Chinese font names to the Debian faces (as the program does at start-up), once.
void SubstituteFonts();

}  // namespace Chart
