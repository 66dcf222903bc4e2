#include "WindowSupport.h"

#include <QLabel>

namespace WindowSupport {

QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont FontOf(const char* family, double points, QFont::Weight weight) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                  bool opaque) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (opaque) label->setAutoFillBackground(true);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const LabelDesign& design, QFont::Weight weight, bool opaque) {
    QLabel* label = MakeLabel(parent, design.name, design.caption,
                              Twips(design.left, design.top, design.width, design.height), opaque);
    label->setFont(FontOf(design.family, design.points, weight));
    label->setWordWrap(design.wraps);
    if (design.colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design.colour);
        label->setPalette(palette);
    }
    return label;
}

void GrowFont(QLabel* label, double stopPoints) {
    // Read back the size the label has, in case the font system adjusted the last one.
    QFont font = label->font();
    if (font.pointSizeF() >= stopPoints) return;
    font.setPointSizeF(font.pointSizeF() + 1);
    label->setFont(font);
}

}  // namespace WindowSupport
