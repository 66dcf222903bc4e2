#include "Form1.h"

#include <QLabel>
#include <QPainter>

#include "Form177.h"

WindowSupport::LoadedWindow<Form1> Form1::loaded_;

namespace {

using WindowSupport::Px;

constexpr double kTitleStopPoints = 50;

const WindowSupport::LabelDesign kLabels[] = {
    {"Label1", "Torvanel", 360, 1920, 11415, 1335, "楷体_GB2312", 26.25, QColor(0, 255, 0), false},
    {"Label2", "Dovrin", 4320, 6360, 3375, 1215, "楷体_GB2312", 42, QColor(255, 0, 0), false},
    {"Label3", "Quellmark", 3000, 5280, 5895, 1095, "宋体", 21.75, QColor(255, 0, 0), false},
};

constexpr bool kOpaque = false;  // the picture shows around the captions

}  // namespace

Form1* Form1::Load() { return loaded_.Load([] { return new Form1; }); }

Form1* Form1::Loaded() { return loaded_.Get(); }

void Form1::Unload() { loaded_.Unload(); }

Form1::Form1() : picture_(QStringLiteral(":/torvanel/waterfall.jpg")) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);  // closing the splash early ends the program
    setWindowTitle(QStringLiteral("Brenlow"));
    resize(Px(12105), Px(9045));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    // The growing title is drawn stroked, so that it stays bold beyond 64 px.
    title_ = WindowSupport::MakeStrokedLabel(this, kLabels[0], kOpaque);
    for (const WindowSupport::LabelDesign& design : {kLabels[1], kLabels[2]})
        WindowSupport::MakeLabel(this, design, QFont::Bold, kOpaque);

    WindowSupport::StartTimer(this, "Timer1", 30, &Form1::Timer1_Timer);
    WindowSupport::StartTimer(this, "Timer2", 4000, &Form1::Timer2_Timer);
}

Form1::~Form1() { loaded_.Forget(this); }

void Form1::paintEvent(QPaintEvent*) {
    // At its natural size from the top-left corner; the client area cuts off the rest.
    QPainter(this).drawPixmap(0, 0, picture_);
}

void Form1::Timer1_Timer() { WindowSupport::GrowFont(title_, kTitleStopPoints); }

void Form1::Timer2_Timer() {
    Unload();
    Form177::Load()->show();
}
