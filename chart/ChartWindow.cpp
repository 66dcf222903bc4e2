/*
 * Implements the interactive chart window: a Canvas widget that paints a Scene and turns mouse,
 * wheel and key input into zooming, panning, live readouts and picks, and a Window that holds the
 * canvas with diagram, reset, export and print controls. Only one Window is kept at a time, in a
 * guarded pointer that Open fills on demand and that clears when the window deletes itself on
 * close. Canvas emits ReadoutChanged, Picked and DoubleClicked. Window shows the readout text,
 * keeps a single picked mark and copies its description, or fills the query form's five combo
 * boxes and runs its calculation. Calculations from the form reach the window through hooks that
 * Install hands to Form177.
 */
#include "ChartWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "Form177.h"

namespace Chart {

namespace {

// A QPointer becomes null when its window is deleted (WA_DeleteOnClose), so after a close Open
// builds a fresh window instead of using a dangling one.
QPointer<Window> loaded;

constexpr int kDragThreshold = 4;  // px before a press becomes a rubber band
constexpr double kWheelStep = 1.25;  // zoom per wheel notch

}  // namespace

// ---- Canvas ----------------------------------------------------------------------------------
Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartCanvas"));
    // Without tracking, mouseMoveEvent fires only while a button is held; the readout must follow
    // the bare cursor.
    setMouseTracking(true);
    setMinimumSize(480, 360);
    // Qt skips erasing the background before paintEvent, so every pixel of the canvas has to come
    // from Scene::Paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    scene_.Paint(painter, QRectF(rect()));
}

// Points on the frame's edges count as inside; anything outside gives no readout at all, so the
// label is cleared rather than showing an error.
std::optional<Readout> Canvas::ReadoutAt(const QPointF& at) const {
    const Frame frame = PlotFrame();
    if (at.x() < frame.left || at.x() > frame.left + frame.width || at.y() < frame.top ||
        at.y() > frame.top + frame.height)
        return std::nullopt;
    return StateAt(scene_.diagram(), frame.ToPlane({at.x(), at.y()}));
}

void Canvas::ZoomAt(const QPointF& at, double factor) {
    const Frame frame = PlotFrame();
    const PlanePoint centre = frame.ToPlane({at.x(), at.y()});
    const View& v = scene_.view();
    // Each edge's distance from the cursor's plane point is divided by factor, so that point stays
    // under the cursor. Example: u0=0, u1=10, centre 4, factor 2 gives u0=2, u1=7; 4 is still 40%
    // across. A factor above 1 zooms in.
    View next{centre.u - (centre.u - v.u0) / factor, centre.u + (v.u1 - centre.u) / factor,
              centre.v - (centre.v - v.v0) / factor, centre.v + (v.v1 - centre.v) / factor};
    // Zooming out stops at four times the default view; zooming in at a ten-thousandth.
    const View base = DefaultView(scene_.diagram());
    // Only the width is tested against the limits; a rejected step leaves the view untouched and
    // skips the repaint.
    if (next.Width() > 4 * base.Width() || next.Width() < base.Width() * 1e-4) return;
    scene_.SetView(next);
    update();
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    // Stored for every button: it is the rubber band's corner for the left button and the pan
    // origin for the others.
    pressAt_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        panning_ = true;
        panStart_ = scene_.view();
        setCursor(Qt::ClosedHandCursor);
    }
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (panning_) {
        const Frame frame = PlotFrame();
        // Offsets are taken from the press point against panStart_, not the current view, so
        // repeated moves do not accumulate rounding. Example: frame 800 px wide, view 4 wide, a
        // 200 px drag right gives du=1. v is added because pixel y grows downward.
        const double du = (at.x() - pressAt_.x()) / frame.width * panStart_.Width();
        const double dv = (at.y() - pressAt_.y()) / frame.height * panStart_.Height();
        scene_.SetView({panStart_.u0 - du, panStart_.u1 - du, panStart_.v0 + dv, panStart_.v1 + dv});
        update();
    } else if (event->buttons() & Qt::LeftButton) {
        // Moves shorter than 4 px in Manhattan distance leave the press a click, so a slightly
        // shaky click still picks a point.
        if (!dragging_ && (at - pressAt_).manhattanLength() >= kDragThreshold) dragging_ = true;
        if (dragging_) {
            band_->setGeometry(QRect(pressAt_, at).normalized());
            band_->show();
        }
    }
    // The readout is refreshed on every move, including during a pan or a band drag.
    const auto readout = ReadoutAt(event->position());
    if (!readout) {
        emit ReadoutChanged(QString());
    } else if (!readout->ok) {
        emit ReadoutChanged(QString::fromStdString(readout->message));
    } else {
        QString text = QString::fromStdString(Describe(readout->state));
        if (!readout->covered) text += QStringLiteral("   （超出本程序的 IFC-67 范围，仅外推）");
        emit ReadoutChanged(text);
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    // Any non-left release ends a pan, whichever of the right or middle buttons started it.
    if (panning_ && event->button() != Qt::LeftButton) {
        panning_ = false;
        setCursor(Qt::CrossCursor);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (dragging_) {
        dragging_ = false;
        band_->hide();
        const QRect box = band_->geometry();
        // A band thinner than the threshold in either direction is dropped: neither a zoom nor a
        // pick follows.
        if (box.width() < kDragThreshold || box.height() < kDragThreshold) return;
        const Frame frame = PlotFrame();
        // Pixel y points down, so the band's bottom-left corner maps to (u0, v0) and its top-right
        // corner to (u1, v1).
        const PlanePoint a = frame.ToPlane({double(box.left()), double(box.bottom())});
        const PlanePoint b = frame.ToPlane({double(box.right()), double(box.top())});
        scene_.SetView({a.u, b.u, a.v, b.v});
        update();
        return;
    }
    // A release with no drag is a pick. In a double click each release also arrives here, so the
    // point is picked as well as sent to the query.
    const auto readout = ReadoutAt(event->position());
    if (readout && readout->ok) emit Picked(readout->state);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto readout = ReadoutAt(event->position());
    if (readout && readout->ok) emit DoubleClicked(readout->state);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units per wheel notch; fine-grained wheels give fractions. One notch forward
    // gives 1.25, showing 80% of the width; backward gives 0.8.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    ZoomAt(event->position(), std::pow(kWheelStep, notches));
    event->accept();
}

void Canvas::leaveEvent(QEvent*) { emit ReadoutChanged(QString()); }

// ---- Window ----------------------------------------------------------------------------------
void Window::Install() {
    // The first hook opens or raises the window for the form; the second only updates a window
    // that already exists and never creates one.
    Form177::SetChartHooks({[](Form177* form) { Open(form); },
                            [](Form177*, const Query::EntryTexts& entries, const Query::RequestResult& result) {
                                if (loaded) loaded->ShowCalculation(entries, result);
                            }});
}

// The window is created once and reused; a form with a previous calculation has it marked straight
// away.
Window* Window::Open(Form177* form) {
    if (!loaded) loaded = new Window;
    if (form && form->LastCalculation())
        loaded->ShowCalculation(form->LastCalculation()->first, form->LastCalculation()->second);
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
}

Window* Window::Loaded() { return loaded; }

Window::~Window() = default;

Window::Window() {
    setObjectName(QStringLiteral("ChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("热力性质图 — Torvanel"));
    // Runs before setFont so the font family named next resolves to an installed face.
    SubstituteFonts();
    setFont(QFont(QStringLiteral("宋体"), 10));
    resize(1100, 800);

    auto* bar = new QHBoxLayout;
    diagrams_ = new QButtonGroup(this);
    const std::pair<Diagram, const char*> kinds[] = {
        {Diagram::HS, "焓熵图 h–s"}, {Diagram::TS, "温熵图 T–s"}, {Diagram::PH, "压焓图 p–h"}};
    for (const auto& [diagram, caption] : kinds) {
        auto* button = new QToolButton;
        button->setText(QString::fromUtf8(caption));
        button->setObjectName(QStringLiteral("Diagram_%1").arg(QString::fromLatin1(DiagramId(diagram))));
        button->setCheckable(true);
        button->setChecked(diagram == Diagram::HS);
        // The button id is the Diagram value, so idClicked can cast it back and SetDiagram can
        // find the button to check.
        diagrams_->addButton(button, static_cast<int>(diagram));
        bar->addWidget(button);
    }
    connect(diagrams_, &QButtonGroup::idClicked, this, [this](int id) { SetDiagram(static_cast<Diagram>(id)); });
    bar->addSpacing(16);
    auto addButton = [&](const char* name, const char* caption, void (Window::*action)()) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
        return button;
    };
    addButton("ResetButton", "复位 (Home)", &Window::ResetView);
    addButton("ExportButton", "导出 PNG/SVG…", &Window::ExportDialog);
    addButton("PrintButton", "打印…", &Window::Print);
    bar->addStretch(1);
    auto* hint = new QLabel(QStringLiteral("滚轮缩放 · 左键拖框放大 · 右键拖动平移 · 单击标记并复制 · 双击送入查询窗口计算"));
    hint->setObjectName(QStringLiteral("HintLabel"));
    hint->setStyleSheet(QStringLiteral("color: #555"));
    bar->addWidget(hint);

    canvas_ = new Canvas(this);
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("ReadoutLabel"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setMinimumHeight(22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->addLayout(bar);
    layout->addWidget(canvas_, 1);
    layout->addWidget(readout_);

    connect(canvas_, &Canvas::ReadoutChanged, readout_, &QLabel::setText);
    connect(canvas_, &Canvas::Picked, this, &Window::OnPicked);
    connect(canvas_, &Canvas::DoubleClicked, this, &Window::FillQuery);

    auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this);
    connect(home, &QShortcut::activated, this, &Window::ResetView);
    auto* zoomIn = new QShortcut(QKeySequence(Qt::Key_Plus), this);
    connect(zoomIn, &QShortcut::activated, this,
            [this] { canvas_->ZoomAt(QRectF(canvas_->rect()).center(), kWheelStep); });
    auto* zoomOut = new QShortcut(QKeySequence(Qt::Key_Minus), this);
    connect(zoomOut, &QShortcut::activated, this,
            [this] { canvas_->ZoomAt(QRectF(canvas_->rect()).center(), 1 / kWheelStep); });
}

void Window::SetDiagram(Diagram diagram) {
    canvas_->scene().SetDiagram(diagram);
    // Keeps the toggle buttons in step when the diagram is changed by code rather than a click.
    if (auto* button = diagrams_->button(static_cast<int>(diagram))) button->setChecked(true);
    canvas_->update();
}

void Window::ResetView() {
    canvas_->scene().ResetView();
    canvas_->update();
}

void Window::ShowCalculation(const Query::EntryTexts& entries, const Query::RequestResult& result) {
    auto& marks = canvas_->scene().marks();
    // Request marks are replaced wholesale, but the user's picked mark survives and is appended
    // after them.
    std::vector<Mark> kept;
    for (const Mark& mark : marks)
        if (mark.role == MarkRole::Picked) kept.push_back(mark);
    marks = MarksFromRequest(entries, result);
    marks.insert(marks.end(), kept.begin(), kept.end());
    canvas_->update();
}

void Window::OnPicked(const State& state) {
    auto& marks = canvas_->scene().marks();
    // Removing earlier picks first keeps at most one picked mark on the chart.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Mark& m) { return m.role == MarkRole::Picked; }),
                marks.end());
    marks.push_back({MarkRole::Picked, state, "标记点"});
    const QString text = QString::fromStdString(Describe(state));
    QApplication::clipboard()->setText(text);
    readout_->setText(QStringLiteral("已复制：") + text);
    canvas_->update();
}

void Window::FillQuery(const State& state) {
    Form177* form = Form177::Loaded();
    if (!form) return;
    // The pair that names the state on this chart: h and s on the h-s chart, p and s on
    // the T-s chart (the request has no temperature-entropy case), p and h on the p-h chart.
    const QString p = QString::fromStdString(Number(state.p / 10.0, 6));
    const QString h = QString::fromStdString(Fixed(state.h, 3));
    const QString s = QString::fromStdString(Fixed(state.s, 5));
    // texts[n-1] goes to Combo(n): index 0 takes p, 2 takes h, 3 takes s.
    QString texts[5];  // Combo1..Combo5
    switch (canvas_->scene().diagram()) {
        case Diagram::HS:
            texts[2] = h;
            texts[3] = s;
            break;
        case Diagram::TS:
            texts[0] = p;
            texts[3] = s;
            break;
        case Diagram::PH:
            texts[0] = p;
            texts[2] = h;
            break;
    }
    // All five boxes are written, blank ones included, so entries left from an earlier query do
    // not mix with the new pair before Command4_Click is invoked.
    for (int n = 1; n <= 5; ++n) form->Combo(n)->setEditText(texts[n - 1]);
    form->Command4_Click();
}

bool Window::Export(const QString& path, int w, int h, QString* error) {
    return canvas_->scene().Export(path, w, h, error);
}

QString Window::ReadoutText() const { return readout_->text(); }

void Window::ExportDialog() {
    QString selected;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出图"), QStringLiteral("%1.svg").arg(QString::fromLatin1(DiagramId(canvas_->scene().diagram()))),
        QStringLiteral("SVG (*.svg);;PNG (*.png)"), &selected);
    if (path.isEmpty()) return;
    QString target = path;
    // A suffix is added only when neither is typed, case-insensitively, following the chosen
    // filter: "chart" with the PNG filter becomes "chart.png".
    if (!target.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) &&
        !target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        target += selected.startsWith(QLatin1String("PNG")) ? QStringLiteral(".png") : QStringLiteral(".svg");
    // The view as on the screen, at twice the pixels for a PNG.
    const int scale = target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? 2 : 1;
    QString error;
    // Export fills error on failure, and the message box shows it.
    if (!Export(target, canvas_->width() * scale, canvas_->height() * scale, &error))
        QMessageBox::warning(this, QStringLiteral("Torvanel"), QStringLiteral("导出失败：") + error);
}

void Window::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    // Paint in a device-independent size (the canvas's aspect) scaled onto the page.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // A fixed logical width with the page's aspect keeps fonts and line widths in proportion
    // whatever the printer resolution. Example: a 4000×2800 page gives h=980 and a uniform scale
    // of about 2.86.
    const double w = 1400, h = w * page.height() / page.width();
    painter.scale(page.width() / w, page.height() / h);
    canvas_->scene().Paint(painter, QRectF(0, 0, w, h));
}

}  // namespace Chart
