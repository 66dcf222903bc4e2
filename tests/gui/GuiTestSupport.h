// Helpers shared by the window tests: design units, typing, focus and deferred deletion.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace GuiTest {

// The windows were designed in twips, 15 to the pixel at 96 dots per inch.
inline QRect Twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The Debian face a Chinese font name must be drawn in.
inline QString MappedFace(const QString& family) {
    if (family == QStringLiteral("宋体")) return QStringLiteral("AR PL UMing");
    if (family == QStringLiteral("楷体_GB2312")) return QStringLiteral("AR PL UKai");
    return QString();
}

// Windows unloaded with deleteLater are really gone only once their deletion is delivered.
inline void DeliverDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types into an editable box as a user does: click into it, then the keys.
inline void TypeInto(QComboBox* box, const QString& text) {
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    box->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(box->lineEdit(), text);
}

// The named control that holds the keyboard focus (an editable box hands the focus to
// its line edit, which has no name of its own).
inline QString FocusedControl() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return QString();
}

inline bool ShowAndActivate(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace GuiTest
