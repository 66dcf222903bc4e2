// The chart window: the h-s, T-s and p-h diagrams beside the query window, following its
// calculations; readout under the mouse, click to mark and copy, double-click to calculate
// that state in the query window; zoom, pan, reset, export and print.
#pragma once

#include <QWidget>

#include "ChartPainter.h"
#include "Request.h"

class Form177;
class QButtonGroup;
class QLabel;
class QRubberBand;

namespace Chart {

// The plot itself.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);
    Scene& scene() { return scene_; }
    // The plot area in widget pixels.
    Frame PlotFrame() const { return scene_.PlotFrame(QRectF(rect())); }
    // Zooms about a widget point by `factor` (> 1 magnifies).
    void ZoomAt(const QPointF& at, double factor);

signals:
    void ReadoutChanged(const QString& text);
    void Picked(const Chart::State& state);
    void DoubleClicked(const Chart::State& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<Readout> ReadoutAt(const QPointF& at) const;

    Scene scene_;
    QRubberBand* band_ = nullptr;
    QPoint pressAt_;
    bool dragging_ = false;
    bool panning_ = false;
    View panStart_;
};

class Window : public QWidget {
    Q_OBJECT

public:
    // Sets the query window's chart hooks: F2 and its button open this window, and each
    // calculation is shown on it while it is open.
    static void Install();
    // Opens (or raises) the one chart window, showing form's latest calculation.
    static Window* Open(Form177* form);
    // The open chart window, or nullptr.
    static Window* Loaded();

    ~Window() override;

    Canvas* canvas() const { return canvas_; }
    void SetDiagram(Diagram diagram);
    // Marks the states of a calculation (none for a fault), keeping a picked point.
    void ShowCalculation(const Query::EntryTexts& entries, const Query::RequestResult& result);
    void ResetView();
    // Writes the current view as PNG or SVG of w by h pixels.
    bool Export(const QString& path, int w, int h, QString* error = nullptr);
    // The readout line under the chart.
    QString ReadoutText() const;

private:
    Window();
    void ExportDialog();
    void Print();
    void FillQuery(const State& state);
    void OnPicked(const State& state);

    Canvas* canvas_ = nullptr;
    QLabel* readout_ = nullptr;
    QButtonGroup* diagrams_ = nullptr;
};

}  // namespace Chart
