#include "Form1.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "Form177.h"

QPointer<Form1> Form1::loaded_;

namespace {

constexpr int Px(int twips) { return twips / 15; }  // 15 twips a pixel at 96 dots per inch

constexpr double kTitleStopPoints = 50;

struct LabelDesign {
    const char* name;
    const char* caption;
    int left, top, width, height;
    const char* family;
    double points;
    QColor colour;
};

const LabelDesign kLabels[] = {
    {"Label1", "Torvanel", 360, 1920, 11415, 1335, "楷体_GB2312", 26.25, QColor(0, 255, 0)},
    {"Label2", "Dovrin", 4320, 6360, 3375, 1215, "楷体_GB2312", 42, QColor(255, 0, 0)},
    {"Label3", "Quellmark", 3000, 5280, 5895, 1095, "宋体", 21.75, QColor(255, 0, 0)},
};

}  // namespace

Form1* Form1::Load() {
    if (!loaded_) loaded_ = new Form1;
    return loaded_;
}

Form1* Form1::Loaded() { return loaded_; }

void Form1::Unload() {
    Form1* form = loaded_;
    if (!form) return;
    loaded_ = nullptr;
    form->hide();
    form->deleteLater();
}

Form1::Form1() : picture_(QStringLiteral(":/torvanel/waterfall.jpg")) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);  // closing the splash early ends the program
    setWindowTitle(QStringLiteral("Brenlow"));
    resize(Px(12105), Px(9045));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    for (const LabelDesign& design : kLabels) {
        auto* label = new QLabel(QString::fromUtf8(design.caption), this);
        label->setObjectName(QString::fromUtf8(design.name));
        label->setGeometry(Px(design.left), Px(design.top), Px(design.width), Px(design.height));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font(QString::fromUtf8(design.family));
        font.setPointSizeF(design.points);
        font.setBold(true);
        label->setFont(font);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, design.colour);
        label->setPalette(labelPalette);
    }
    title_ = findChild<QLabel*>(QStringLiteral("Label1"));

    auto* timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("Timer1"));
    timer1->setInterval(30);
    connect(timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    timer1->start();

    auto* timer2 = new QTimer(this);
    timer2->setObjectName(QStringLiteral("Timer2"));
    timer2->setInterval(4000);
    connect(timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    timer2->start();
}

Form1::~Form1() {
    if (loaded_ == this) loaded_ = nullptr;
}

void Form1::paintEvent(QPaintEvent*) {
    // At its natural size from the top-left corner; the client area cuts off the rest.
    QPainter(this).drawPixmap(0, 0, picture_);
}

void Form1::Timer1_Timer() {
    // Read back the size the label has, in case the font system adjusted the last one.
    QFont font = title_->font();
    if (font.pointSizeF() >= kTitleStopPoints) return;
    font.setPointSizeF(font.pointSizeF() + 1);
    title_->setFont(font);
}

void Form1::Timer2_Timer() {
    Unload();
    Form177::Load()->show();
}
