#include "Module2.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QWidget>

#include "ChartWindow.h"
#include "Form1.h"
#include "Form177.h"
#include "Form2.h"

namespace Module2 {

namespace {

std::function<void()>& EndAction() {
    static std::function<void()> end;
    return end;
}

void EndForReal() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->parentWidget()) continue;  // popups and dialogs go with their owner
        window->hide();
        window->deleteLater();  // exec() still delivers deferred deletions as it returns
    }
    QCoreApplication::exit(0);
}

}  // namespace

void SubstituteFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    // The CN faces carry the Simplified Chinese glyph forms the captions are written in.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
}

void Main() {
    SubstituteFonts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/torvanel/torvanel.png")));
    Form177::SetFarewell([] { Form2::Load()->show(); });
    Chart::Window::Install();
    Form1::Load()->show();
}

void EndProgram() {
    if (EndAction())
        EndAction()();
    else
        EndForReal();
}

void SetEndProgram(std::function<void()> end) { EndAction() = std::move(end); }

}  // namespace Module2
