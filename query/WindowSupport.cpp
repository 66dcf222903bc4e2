/*
 * Builds the labels of the program's windows from layouts given in twips: Twips converts a
 * rectangle to pixels, MakeLabel and MakeStrokedLabel create a QLabel owned by its parent and set
 * its name, geometry, top-left alignment, font, wrapping and colour, StrokedLabel paints its
 * caption as filled and stroked glyph outlines, and GrowFont steps a label's font up one point per
 * timer tick.
 */
#include "WindowSupport.h"

#include <QPainter>
#include <QPainterPath>

namespace WindowSupport {

// Each value is truncated separately, so 1000 twips become 66 px.
QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont FontOf(const char* family, double points, QFont::Weight weight) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

namespace {

QLabel* Place(QLabel* label, const char* name, const QRect& geometry, bool opaque) {
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only switches the fill on; a transparent label keeps whatever fill it already had.
    if (opaque) label->setAutoFillBackground(true);
    return label;
}

QLabel* Design(QLabel* label, const LabelDesign& design, QFont::Weight weight, bool opaque) {
    Place(label, design.name, Twips(design.left, design.top, design.width, design.height), opaque);
    label->setFont(FontOf(design.family, design.points, weight));
    label->setWordWrap(design.wraps);
    // A default-constructed QColor is invalid, which keeps the inherited palette.
    if (design.colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design.colour);
        label->setPalette(palette);
    }
    return label;
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                  bool opaque) {
    return Place(new QLabel(QString::fromUtf8(caption), parent), name, geometry, opaque);
}

QLabel* MakeLabel(QWidget* parent, const LabelDesign& design, QFont::Weight weight, bool opaque) {
    return Design(new QLabel(QString::fromUtf8(design.caption), parent), design, weight, opaque);
}

QLabel* MakeStrokedLabel(QWidget* parent, const LabelDesign& design, bool opaque) {
    return Design(new StrokedLabel(QString::fromUtf8(design.caption), parent), design, QFont::Bold, opaque);
}

void StrokedLabel::paintEvent(QPaintEvent*) {
    // The outlines are those of the regular face, so that Qt's own thickening below 64 px
    // does not add to the stroke.
    QFont face = font();
    face.setWeight(QFont::Normal);
    const QRect area = contentsRect();
    QPainterPath outline;
    // The baseline sits one ascent below the top so the caption starts at the top-left corner,
    // matching the alignment Place sets.
    outline.addText(area.left(), area.top() + QFontMetricsF(face).ascent(), face, text());
    const QColor colour = palette().color(foregroundRole());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps the stroke, which reaches half its width beyond the glyphs, inside the contents.
    painter.setClipRect(area);
    // A 48 px face gives a 2 px stroke.
    painter.setPen(QPen(colour, QFontInfo(face).pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(outline);
}

void GrowFont(QLabel* label, double stopPoints) {
    // Read back the size the label has, in case the font system adjusted the last one.
    QFont font = label->font();
    // The last step may pass stopPoints by less than a point: 10.5 with a stop of 12 grows to
    // 11.5, then 12.5, then stays.
    if (font.pointSizeF() >= stopPoints) return;
    font.setPointSizeF(font.pointSizeF() + 1);
    label->setFont(font);
}

}  // namespace WindowSupport
