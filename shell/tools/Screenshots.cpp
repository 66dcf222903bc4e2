// Renders the three windows of the program into PNG files, the way a user meets them:
// the splash window once its title has grown, the query window after 1 MPa and 300 °C
// were calculated and again after 100 MPa and 500 °C (with its notices), and the farewell
// window once its greeting has grown.
// Usage: torvanel_screenshots OUTPUT_DIR (scripts/screenshots.sh passes docs).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "Form1.h"
#include "CompareWindow.h"
#include "Form177.h"
#include "Form2.h"
#include "Module2.h"

namespace {

bool Save(QWidget* window, const QDir& out, const char* name) {
    QApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(name));
    if (window->grab().save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The pictures show the windows at a fixed stage, so the windows' own timers must not move
// them on while the tool drives the handlers itself.
void StopTimers(QWidget* window) {
    for (QTimer* timer : window->findChildren<QTimer*>()) timer->stop();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    Module2::SetEndProgram([] {});

    Module2::Main();
    Form1* splash = Form1::Loaded();
    StopTimers(splash);
    for (int tick = 0; tick < 30; ++tick) splash->Timer1_Timer();
    if (!Save(splash, out, "form1.png")) return 1;

    splash->Timer2_Timer();
    Form177* query = Form177::Loaded();
    query->Combo(1)->setEditText(QStringLiteral("1"));
    query->Combo(2)->setEditText(QStringLiteral("300"));
    query->Command4_Click();
    if (!Save(query, out, "form177.png")) return 1;
    // The same window with the notices of a state beyond IFC-67's subregion 2.
    query->Combo(1)->setEditText(QStringLiteral("100"));
    query->Combo(2)->setEditText(QStringLiteral("500"));
    query->Command4_Click();
    if (!Save(query, out, "form177-notice.png")) return 1;
    // The comparison of both formulations for 10 MPa and 500 °C.
    query->Combo(1)->setEditText(QStringLiteral("10"));
    query->Combo(2)->setEditText(QStringLiteral("500"));
    query->Command4_Click();
    CompareWindow* compare = CompareWindow::Open(query->Entries());
    const bool comparedSaved = Save(compare, out, "compare.png");
    delete compare;
    if (!comparedSaved) return 1;
    if (const char* fault = std::getenv("TORVANEL_SHOT_FAULT")) {  // the fault box, for a look
        query->Combo(1)->setEditText(QString::fromUtf8(fault));
        query->Combo(2)->setEditText(QString());
        query->Command4_Click();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FaultMessage") && !Save(w, out, "fault.png")) return 1;
    }

    query->Command6_Click();
    Form2* farewell = Form2::Loaded();
    StopTimers(farewell);
    for (int tick = 0; tick < 15; ++tick) farewell->Timer2_Timer();
    if (!Save(farewell, out, "form2.png")) return 1;

    delete farewell;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
