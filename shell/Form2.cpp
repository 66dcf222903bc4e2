#include "Form2.h"

#include <QLabel>

#include "Module2.h"

WindowSupport::LoadedWindow<Form2> Form2::loaded_;

namespace {

using WindowSupport::Px;

constexpr double kGreetingStopPoints = 60;

// No colour of its own: the text takes the window's magenta.
const WindowSupport::LabelDesign kGreeting = {
    "Label1", "谢谢你的使用  下次再见！", 720, 4080, 15015, 2295, "楷体_GB2312", 48, {}, false};
constexpr bool kOpaque = true;  // in the window's cyan

}  // namespace

Form2* Form2::Load() { return loaded_.Load([] { return new Form2; }); }

Form2* Form2::Loaded() { return loaded_.Get(); }

Form2::Form2() {
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("结束页"));
    resize(Px(11055), Px(8565));
    // The greeting is wider than the design area and relies on the maximized size.
    setWindowState(Qt::WindowMaximized);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 255));
    palette.setColor(QPalette::WindowText, QColor(255, 0, 255));
    setPalette(palette);
    setAutoFillBackground(true);

    greeting_ = WindowSupport::MakeStrokedLabel(this, kGreeting, kOpaque);  // bold at every size

    WindowSupport::StartTimer(this, "Timer1", 6500, &Form2::Timer1_Timer);
    WindowSupport::StartTimer(this, "Timer2", 40, &Form2::Timer2_Timer);
}

Form2::~Form2() { loaded_.Forget(this); }

void Form2::Timer1_Timer() { Module2::EndProgram(); }

void Form2::Timer2_Timer() { WindowSupport::GrowFont(greeting_, kGreetingStopPoints); }
