// The chart window as a user meets it from the query window: opening it, following
// calculations, zoom and reset, readout, double-click into the query window, export.
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include "ChartWindow.h"
#include "Form177.h"
#include "GuiTestSupport.h"
#include "Module2.h"
#include "Request.h"

using namespace GuiTest;
using Chart::Diagram;
using Chart::MarkRole;

namespace {

// Maps a plane point to widget pixels through the canvas's plot frame and rounds each coordinate
// to the nearest pixel, so a screen x of 412.6 becomes 413; this rounding is why later checks
// allow small tolerances.
QPoint ToWidget(Chart::Canvas* canvas, const Chart::PlanePoint& point) {
    const Chart::ScreenPoint s = canvas->PlotFrame().ToScreen(point);
    return QPoint(qRound(s.x), qRound(s.y));
}

// Fills the first five entry texts from the arguments, with later ones defaulting to empty, and
// always leaves the last two empty.
Query::EntryTexts Entries(const char* p, const char* t, const char* h = "", const char* s = "",
                          const char* x = "") {
    return {p, t, h, s, x, "", ""};
}

}  // namespace

// Each slot runs against a freshly loaded query window. The chart window is reached only through
// the static Chart::Window::Loaded(), so at most one chart window exists at a time.
class ChartWindowTest : public QObject {
    Q_OBJECT

private:
    // Set by init for every test and used by the helpers below; cleanup unloads the form it points
    // to.
    Form177* form_ = nullptr;

    // The i-th entry is typed into the combo numbered boxes[i], so entries six and seven land in
    // boxes 24 and 25. Command4 then runs the request just as a user's click would.
    void Calculate(const Query::EntryTexts& entries) {
        const int boxes[] = {1, 2, 3, 4, 5, 24, 25};
        for (int i = 0; i < Query::kEntryCount; ++i) TypeInto(form_->Combo(boxes[i]), QString::fromStdString(entries[i]));
        QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
    }
    // F2 goes to the form, not the chart. The result is whatever Loaded reports, which is null if
    // no window opened, so callers verify it.
    Chart::Window* OpenByF2() {
        QTest::keyClick(form_, Qt::Key_F2);
        return Chart::Window::Loaded();
    }

private slots:
    // Fonts are substituted and the chart window is installed once, before any test slot runs.
    void initTestCase() {
        Module2::SubstituteFonts();
        Chart::Window::Install();
    }

    // The form must be shown and active so that key and mouse events sent to it are delivered.
    void init() {
        form_ = Form177::Load();
        QVERIFY(ShowAndActivate(form_));
    }

    // Closing alone does not destroy the chart window: deferred deletes must be delivered before
    // Loaded returns null. Checking that here ensures each test starts without a chart window.
    void cleanup() {
        if (auto* chart = Chart::Window::Loaded()) chart->close();
        Form177::Unload();
        DeliverDeferredDeletes();
        QVERIFY(!Chart::Window::Loaded());
    }

    // The button sits in free space of the frame: inside it, clear of every other control,
    // outside the focus order; it and F2 open the one chart window.
    void opensFromTheQueryWindow() {
        auto* button = form_->findChild<QPushButton*>(QStringLiteral("CommandChart"));
        QVERIFY(button);
        auto* frame = form_->findChild<QGroupBox*>(QStringLiteral("Frame2"));
        QCOMPARE(button->parentWidget(), frame);
        QVERIFY(frame->rect().contains(button->geometry()));
        // Only direct children that are visible within the frame are compared; the failure message
        // names the control that overlaps.
        for (QWidget* other : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == button || !other->isVisibleTo(frame)) continue;
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);

        QTest::mouseClick(button, Qt::LeftButton);
        Chart::Window* chart = Chart::Window::Loaded();
        QVERIFY(chart);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QVERIFY(chart->isWindow());
        QVERIFY(form_->isVisible());  // beside the query window, not instead of it
        chart->close();
        // Deferred deletes are delivered before the check, since the closed window is only
        // destroyed then.
        DeliverDeferredDeletes();
        QVERIFY(!Chart::Window::Loaded());

        // The chart took activation, so the form is activated again for the F2 key to reach it.
        QVERIFY(ShowAndActivate(form_));
        QVERIFY(OpenByF2());
        QVERIFY(Chart::Window::Loaded()->isVisible());
    }

    // The marks are the states the query window shows, to the last bit of the request's
    // unrounded values, and they follow each calculation.
    void followsEachCalculation() {
        const auto single = Entries("1", "300");
        Calculate(single);
        Chart::Window* chart = OpenByF2();
        QVERIFY(chart);
        const auto expected = Query::Calculate(single);
        QVERIFY(expected.ok);
        auto marks = chart->canvas()->scene().marks();
        QCOMPARE(marks.size(), std::size_t(1));
        QCOMPARE(marks[0].role, MarkRole::State);
        // Marks must equal the request's values exactly, with no tolerance. Indices 11, 12, 10 and
        // 9 are the vapour column's h, s, t and p. The chart's pressure is ten times the query's
        // number.
        QCOMPARE(marks[0].state.h, expected.values[11]);
        QCOMPARE(marks[0].state.s, expected.values[12]);
        QCOMPARE(marks[0].state.t, expected.values[10]);
        QCOMPARE(marks[0].state.p, expected.values[9] * 10.0);

        QVERIFY(ShowAndActivate(form_));
        // An empty temperature gives the saturated case. This produces two marks, liquid first and
        // vapour second, which replace the single mark from before.
        const auto saturated = Entries("1", "");
        Calculate(saturated);
        const auto both = Query::Calculate(saturated);
        marks = chart->canvas()->scene().marks();
        QCOMPARE(marks.size(), std::size_t(2));
        QCOMPARE(marks[0].role, MarkRole::Liquid);
        QCOMPARE(marks[0].state.h, both.values[2]);
        QCOMPARE(marks[0].state.s, both.values[3]);
        QCOMPARE(marks[0].state.t, both.values[16]);  // ts: the case leaves t at 0
        QCOMPARE(marks[1].role, MarkRole::Vapour);
        QCOMPARE(marks[1].state.h, both.values[11]);

        // All seven texts are given here, so boxes 24 and 25 receive 0.1 and 20. The wet state
        // comes first and the ambient mark comes second.
        const auto withAmbient = Query::EntryTexts{"1", "", "", "", "0.9", "0.1", "20"};
        Calculate(withAmbient);
        marks = chart->canvas()->scene().marks();
        QCOMPARE(marks.size(), std::size_t(2));
        QCOMPARE(marks[0].state.h, Query::Calculate(withAmbient).values[11]);
        QVERIFY(marks[0].state.wet);
        QCOMPARE(marks[1].role, MarkRole::Ambient);

        Calculate(Entries("30", ""));  // saturated water has no value at 30 MPa: a fault
        // A faulting request clears the marks instead of leaving those of the previous
        // calculation.
        QVERIFY(chart->canvas()->scene().marks().empty());
    }

    void zoomPanAndReset() {
        Chart::Window* chart = OpenByF2();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        Chart::Canvas* canvas = chart->canvas();
        const Chart::View base = Chart::DefaultView(Diagram::HS);
        QCOMPARE(canvas->scene().view().Width(), base.Width());

        // The wheel event sits at the canvas centre with an angle delta of 240, that is two
        // notches of 120. The view must shrink below 0.7 of the default width, so each notch zooms
        // by more than about 16 percent (0.837 squared is 0.7).
        const QPointF centre = QRectF(canvas->rect()).center();
        QWheelEvent wheel(centre, canvas->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(canvas->scene().view().Width() < base.Width() * 0.7);

        // A rubber band from one plane point to another shows exactly that box.
        chart->ResetView();
        // In the h-s diagram, u is entropy and v is enthalpy. Point a has the larger v, so the
        // resulting view's v0 comes from b: the box is normalised whatever the drag direction. The
        // intermediate move makes the gesture a drag rather than a click.
        const QPoint a = ToWidget(canvas, {6.0, 3200}), b = ToWidget(canvas, {6.5, 2900});
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(canvas, (a + b) / 2);
        QTest::mouseMove(canvas, b);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, b);
        const Chart::View zoomed = canvas->scene().view();
        QVERIFY(std::fabs(zoomed.u0 - 6.0) < 0.01 && std::fabs(zoomed.u1 - 6.5) < 0.01);
        QVERIFY(std::fabs(zoomed.v0 - 2900) < 5 && std::fabs(zoomed.v1 - 3200) < 5);
        // The lines are drawn again for the new scale: closer isotherms.
        QVERIFY(canvas->scene().geometry().isothermStep < 50);

        // Reset must restore the default view exactly, not merely approximately.
        auto* reset = chart->findChild<QPushButton*>(QStringLiteral("ResetButton"));
        QVERIFY(reset);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(canvas->scene().view().u0, base.u0);
        QCOMPARE(canvas->scene().view().v1, base.v1);

        // Switching the diagram shows its default view.
        QTest::mouseClick(chart->findChild<QToolButton*>(QStringLiteral("Diagram_ph")), Qt::LeftButton);
        // Switching the diagram brings up the new diagram's default view, not a view carried over
        // from h-s.
        QCOMPARE(canvas->scene().diagram(), Diagram::PH);
        QCOMPARE(canvas->scene().view().v0, Chart::DefaultView(Diagram::PH).v0);
    }

    void readoutAndClickMark() {
        Chart::Window* chart = OpenByF2();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        Chart::Canvas* canvas = chart->canvas();
        const QPoint at = ToWidget(canvas, {7.0, 3000});
        // A move with no button pressed acts as a hover, which updates only the readout.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QVERIFY2(chart->ReadoutText().contains(QStringLiteral("MPa")), qPrintable(chart->ReadoutText()));
        // A single click appends a Picked mark at the end of the list. The h check allows 5 for
        // the pixel rounding done in ToWidget.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        const auto& marks = canvas->scene().marks();
        QVERIFY(!marks.empty());
        QCOMPARE(marks.back().role, MarkRole::Picked);
        QVERIFY(std::fabs(marks.back().state.h - 3000) < 5);
    }

    // Double-click puts the pair of the chart into the query window's boxes and calculates.
    void doubleClickFillsTheBoxesAndCalculates_data() {
        // Each row gives a diagram, a plane point, the boxes the double-click must fill and those
        // it must clear. On p-h, u is h and v is the log10 of the chart pressure, so v = 0 means a
        // pressure of 10.
        QTest::addColumn<int>("diagram");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QList<int>>("empty");
        QTest::newRow("h-s: enthalpy and entropy") << int(Diagram::HS) << 7.0 << 3000.0 << QList<int>{3, 4}
                                                  << QList<int>{1, 2, 5};
        QTest::newRow("T-s: pressure and entropy") << int(Diagram::TS) << 7.0 << 300.0 << QList<int>{1, 4}
                                                  << QList<int>{2, 3, 5};
        QTest::newRow("p-h: pressure and enthalpy") << int(Diagram::PH) << 3000.0 << 0.0 << QList<int>{1, 3}
                                                   << QList<int>{2, 4, 5};
    }

    void doubleClickFillsTheBoxesAndCalculates() {
        QFETCH(int, diagram);
        QFETCH(double, u);
        QFETCH(double, v);
        QFETCH(QList<int>, filled);
        QFETCH(QList<int>, empty);
        // All five boxes are prefilled with "9", so the empty list shows that the double-click
        // clears every box outside the pair.
        for (int n = 1; n <= 5; ++n) TypeInto(form_->Combo(n), QStringLiteral("9"));
        Chart::Window* chart = OpenByF2();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        chart->SetDiagram(static_cast<Diagram>(diagram));
        Chart::Canvas* canvas = chart->canvas();
        const QPoint at = ToWidget(canvas, {u, v});
        // The expected state is computed from the same rounded pixel the click hits, so the
        // comparison does not depend on ToWidget's rounding.
        const auto readout = Chart::StateAt(static_cast<Diagram>(diagram),
                                            canvas->PlotFrame().ToPlane({double(at.x()), double(at.y())}));
        QVERIFY(readout.ok);
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, at);

        for (int n : filled) QVERIFY2(!form_->Combo(n)->currentText().isEmpty(), qPrintable(QString::number(n)));
        for (int n : empty) QVERIFY2(form_->Combo(n)->currentText().isEmpty(), qPrintable(QString::number(n)));
        // The request ran: the vapour column shows the state under the pointer.
        QVERIFY(form_->LastCalculation());
        // LastCalculation holds the request and its result. Combo 17 shows texts[11], the vapour
        // column's enthalpy.
        const auto& result = form_->LastCalculation()->second;
        QVERIFY2(result.ok, result.message.c_str());
        QCOMPARE(form_->Combo(17)->currentText(), QString::fromStdString(result.texts[11]));
        QVERIFY(std::fabs(result.values[11] - readout.state.h) < 0.01);
        QVERIFY(std::fabs(result.values[12] - readout.state.s) < 1e-4);
        // ... and the chart follows it.
        QCOMPARE(chart->canvas()->scene().marks().front().state.h, result.values[11]);
    }

    void exportsPngOfTheAskedSizeAndSvgThatParses() {
        Calculate(Entries("1", "300"));
        Chart::Window* chart = OpenByF2();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString png = dir.filePath(QStringLiteral("chart.png"));
        // The PNG must have exactly the requested pixel size.
        QVERIFY(chart->Export(png, 800, 600));
        QCOMPARE(QImage(png).size(), QSize(800, 600));
        const QString svg = dir.filePath(QStringLiteral("chart.svg"));
        QVERIFY(chart->Export(svg, 1000, 700));
        // Everything in the file resolves (no pattern the renderer cannot find).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qt\\.svg|Could not resolve")));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The SVG's view box is exactly the requested width and height.
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 1000, 700));
        QString error;
        // An unsupported extension makes Export return false and fill in the error text.
        QVERIFY(!chart->Export(dir.filePath(QStringLiteral("chart.bmp")), 800, 600, &error));
        QVERIFY(!error.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots in order. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ChartWindowTest)
#include "ChartWindowTest.moc"
