// What the program's windows have in common: design units, labels, timers and the one
// loaded instance of each window. Here beside the query window so that the shell, which
// links it, can use it too.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;

namespace WindowSupport {

// The windows were laid out in twips; at 96 dots per inch 15 twips make one pixel.
constexpr int Px(int twips) { return twips / 15; }
QRect Twips(int left, int top, int width, int height);

QFont FontOf(const char* family, double points, QFont::Weight weight);

// A label aligned to its top-left corner; an opaque one fills its background with the
// colour it inherits.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                  bool opaque);

// A label with a font of its own, placed in twips; an invalid colour keeps the text colour
// the label inherits.
struct LabelDesign {
    const char* name;
    const char* caption;
    int left, top, width, height;
    const char* family;
    double points;
    QColor colour;
    bool wraps;
};
QLabel* MakeLabel(QWidget* parent, const LabelDesign& design, QFont::Weight weight, bool opaque);

// A label whose caption is drawn as its glyph outlines, filled and stroked in the text
// colour (the stroke 1/24 of the font's pixel size), so that a bold caption looks bold at
// every size: AR PL UKai has no bold face, and Qt thickens glyphs only below 64 px.
class StrokedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
QLabel* MakeStrokedLabel(QWidget* parent, const LabelDesign& design, bool opaque);

// One timer tick of a growing label: one point more, up to the first size at or above
// stopPoints.
void GrowFont(QLabel* label, double stopPoints);

// A running timer owned by `owner` that calls `tick` on it.
template <class Owner>
QTimer* StartTimer(Owner* owner, const char* name, int milliseconds, void (Owner::*tick)()) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(milliseconds);
    QObject::connect(timer, &QTimer::timeout, owner, tick);
    timer->start();
    return timer;
}

// The one loaded instance of a window class, behind its static Load, Loaded and Unload.
template <class Form>
class LoadedWindow {
public:
    // `make` builds the window; it is passed in because the window's constructor is private.
    template <class Make>
    Form* Load(Make make) {
        if (!form_) form_ = make();
        return form_;
    }

    Form* Get() const { return form_; }

    void Unload() {
        Form* form = form_;
        if (!form) return;
        form_ = nullptr;
        form->hide();
        form->deleteLater();
    }

    // From the window's destructor, so that Loaded is null before the window's parts go.
    void Forget(const Form* form) {
        if (form_ == form) form_ = nullptr;
    }

private:
    QPointer<Form> form_;
};

}  // namespace WindowSupport
