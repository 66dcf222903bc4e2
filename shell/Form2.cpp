#include "Form2.h"

#include <QLabel>
#include <QTimer>

#include "Module2.h"

QPointer<Form2> Form2::loaded_;

namespace {

constexpr int Px(int twips) { return twips / 15; }  // 15 twips a pixel at 96 dots per inch

constexpr double kGreetingStopPoints = 60;

}  // namespace

Form2* Form2::Load() {
    if (!loaded_) loaded_ = new Form2;
    return loaded_;
}

Form2* Form2::Loaded() { return loaded_; }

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

    greeting_ = new QLabel(QStringLiteral("谢谢你的使用  下次再见！"), this);
    greeting_->setObjectName(QStringLiteral("Label1"));
    greeting_->setGeometry(Px(720), Px(4080), Px(15015), Px(2295));
    greeting_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    greeting_->setAutoFillBackground(true);  // opaque, in the window's cyan
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPointSizeF(48);
    font.setBold(true);
    greeting_->setFont(font);

    auto* timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("Timer1"));
    timer1->setInterval(6500);
    connect(timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    timer1->start();

    auto* timer2 = new QTimer(this);
    timer2->setObjectName(QStringLiteral("Timer2"));
    timer2->setInterval(40);
    connect(timer2, &QTimer::timeout, this, &Form2::Timer2_Timer);
    timer2->start();
}

Form2::~Form2() {
    if (loaded_ == this) loaded_ = nullptr;
}

void Form2::Timer1_Timer() { Module2::EndProgram(); }

void Form2::Timer2_Timer() {
    QFont font = greeting_->font();
    if (font.pointSizeF() >= kGreetingStopPoints) return;
    font.setPointSizeF(font.pointSizeF() + 1);
    greeting_->setFont(font);
}
