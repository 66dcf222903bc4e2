#include "Module2.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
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

bool LoadQtTranslations() {
    static bool loaded = false;
    if (loaded) return true;
    // Owned by the application, so that it lives as long as the texts it translates.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = true;
    return true;
}

void Main() {
    SubstituteFonts();
    LoadQtTranslations();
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
