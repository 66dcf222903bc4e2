// Chart timings: the whole default set of isolines of each diagram (the chart appears and
// redraws after a zoom at once only if this stays far below a frame or two), the label
// layout, the IAPWS-IF97 overlay, and painting one view to an image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ChartCore.h"
#include "ChartPainter.h"
#include "If97Lines.h"
#include "Request.h"

namespace {

const Chart::Diagram kDiagrams[] = {Chart::Diagram::HS, Chart::Diagram::TS, Chart::Diagram::PH};

void Isolines(benchmark::State& state) {
    const Chart::Diagram diagram = kDiagrams[state.range(0)];
    state.SetLabel(Chart::DiagramId(diagram));
    std::size_t points = 0;
    for (auto _ : state) {
        const Chart::Geometry g = Chart::ComputeGeometry(diagram, Chart::DefaultView(diagram));
        points = 0;
        for (const auto& line : g.lines)
            for (const auto& piece : line.pieces) points += piece.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(Isolines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A zoomed view: the lines thicken and are refined where the view shows them.
void IsolinesZoomed(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Chart::ComputeGeometry(Chart::Diagram::HS, {6.4, 6.8, 2700, 2900}));
}
BENCHMARK(IsolinesZoomed)->Unit(benchmark::kMillisecond);

// The IAPWS-IF97 overlay of a view whose IFC-67 lines are there already (as when the toggle
// is pressed): the dome to the critical point and the chart's isobars and isotherms.
void If97Overlay(benchmark::State& state) {
    const Chart::Diagram diagram = kDiagrams[state.range(0)];
    state.SetLabel(Chart::DiagramId(diagram));
    const Chart::Geometry ifc67 = Chart::ComputeGeometry(diagram, Chart::DefaultView(diagram));
    std::size_t points = 0;
    for (auto _ : state) {
        const Chart::Geometry g = Chart::ComputeIf97Geometry(ifc67);
        points = 0;
        for (const auto& line : g.lines)
            for (const auto& piece : line.pieces) points += piece.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(If97Overlay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Zoomed onto the critical point of the T-s chart, where the IF97 lines run through region 3.
void If97OverlayNearCritical(benchmark::State& state) {
    const Chart::Geometry ifc67 = Chart::ComputeGeometry(Chart::Diagram::TS, {3.6, 5.2, 330, 420});
    for (auto _ : state) benchmark::DoNotOptimize(Chart::ComputeIf97Geometry(ifc67));
}
BENCHMARK(If97OverlayNearCritical)->Unit(benchmark::kMillisecond);

Chart::Scene MarkedScene(Chart::Diagram diagram) {
    Chart::Scene scene(diagram);
    const Query::EntryTexts entries{"1", "300", "", "", "", "", ""};
    scene.marks() = Chart::MarksFromRequest(entries, Query::Calculate(entries));
    scene.geometry();
    return scene;
}

void LabelLayout(benchmark::State& state) {
    const Chart::Diagram diagram = kDiagrams[state.range(0)];
    state.SetLabel(Chart::DiagramId(diagram));
    Chart::Scene scene = MarkedScene(diagram);
    const Chart::Frame frame = scene.PlotFrame(QRectF(0, 0, 1200, 850));
    const auto measure = [](const std::string& text) {
        return std::pair<double, double>(6.5 * static_cast<double>(text.size()), 13.0);
    };
    for (auto _ : state) benchmark::DoNotOptimize(Chart::PlaceLabels(scene.geometry(), frame, measure));
}
BENCHMARK(LabelLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Painting one 1200 x 850 view whose lines and labels are laid out (as a repaint of the
// window), without and with the IF97 lines; the same with the label layout included (as
// after a resize) below.
void PaintView(benchmark::State& state, bool if97) {
    const Chart::Diagram diagram = kDiagrams[state.range(0)];
    state.SetLabel(Chart::DiagramId(diagram));
    Chart::Scene scene = MarkedScene(diagram);
    scene.SetIf97(if97);
    QImage image(1200, 850, QImage::Format_ARGB32_Premultiplied);
    const QRectF target(0, 0, 1200, 850);
    scene.Labels(target);
    for (auto _ : state) {
        QPainter painter(&image);
        scene.Paint(painter, target);
    }
}
BENCHMARK_CAPTURE(PaintView, ifc67, false)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintView, with_if97, true)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void PaintViewWithLabelLayout(benchmark::State& state) {
    const Chart::Diagram diagram = kDiagrams[state.range(0)];
    state.SetLabel(Chart::DiagramId(diagram));
    Chart::Scene scene = MarkedScene(diagram);
    QImage image(1200, 850, QImage::Format_ARGB32_Premultiplied);
    double width = 1200;
    for (auto _ : state) {
        width = width == 1200 ? 1199 : 1200;  // a new size each time: the labels are laid out again
        QPainter painter(&image);
        scene.Paint(painter, QRectF(0, 0, width, 850));
    }
}
BENCHMARK(PaintViewWithLabelLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
