// The shell: start-up, the splash window Form1, the farewell window Form2, their timers and
// how the program passes from window to window and ends.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "Form1.h"
#include "Form177.h"
#include "Form2.h"
#include "GuiTestSupport.h"
#include "Module2.h"

using namespace GuiTest;

namespace {

QWidget* LoadWindow(const QString& name) {
    if (name == QLatin1String("Form1")) return Form1::Load();
    if (name == QLatin1String("Form2")) return Form2::Load();
    return nullptr;
}

// Runs the application's event loop the way main() does, with `start` as its first event.
// A guard ends a loop that the program fails to end itself; it is not part of what is
// tested and goes with this function.
int RunProgram(const std::function<void()>& start) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    QTimer::singleShot(0, start);
    return QApplication::exec();
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    int ends_ = 0;

    void CountEnds() {
        Module2::SetEndProgram([this] { ++ends_; });
    }

private slots:
    void initTestCase() { Module2::SubstituteFonts(); }

    void init() {
        ends_ = 0;
        CountEnds();
    }

    void cleanup() {
        Form1::Unload();
        Form177::Unload();
        delete Form2::Loaded();
        DeliverDeferredDeletes();
        Module2::SetEndProgram({});
    }

    void windows_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("designSize");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QColor>("background");
        QTest::newRow("Form1") << "Brenlow" << Twips(0, 0, 12105, 9045).size() << false << QColor(255, 255, 255);
        QTest::newRow("Form2") << "结束页" << Twips(0, 0, 11055, 8565).size() << true << QColor(0, 255, 255);
    }

    void windows() {
        QFETCH(QString, caption);
        QFETCH(QSize, designSize);
        QFETCH(bool, maximized);
        QFETCH(QColor, background);
        QWidget* window = LoadWindow(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(window->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->size(), designSize);
        QCOMPARE(bool(window->windowState() & Qt::WindowMaximized), maximized);
        QVERIFY(window->autoFillBackground());
        QCOMPARE(window->palette().color(QPalette::Window), background);
        QVERIFY(!window->isVisible());  // loading does not show
    }

    void labels_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("opaque");
        const QString kai = QStringLiteral("楷体_GB2312"), song = QStringLiteral("宋体");
        QTest::newRow("Form1 Label1") << "Form1" << "Torvanel" << Twips(360, 1920, 11415, 1335) << kai << 26.25
                                      << QColor(0, 255, 0) << false;
        QTest::newRow("Form1 Label2") << "Form1" << "Dovrin" << Twips(4320, 6360, 3375, 1215) << kai << 42.0
                                      << QColor(255, 0, 0) << false;
        QTest::newRow("Form1 Label3") << "Form1" << "Quellmark" << Twips(3000, 5280, 5895, 1095) << song << 21.75
                                      << QColor(255, 0, 0) << false;
        QTest::newRow("Form2 Label1") << "Form2" << "谢谢你的使用  下次再见！" << Twips(720, 4080, 15015, 2295)
                                      << kai << 48.0 << QColor(255, 0, 255) << true;
    }

    void labels() {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(QColor, colour);
        QFETCH(bool, opaque);
        QWidget* form = LoadWindow(window);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 1);
        auto* label = form->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->geometry(), geometry);
        QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pointSizeF(), points);
        QVERIFY(label->font().bold());
        QVERIFY2(QFontInfo(label->font()).family().startsWith(MappedFace(family)),
                 qPrintable(QFontInfo(label->font()).family()));
        QVERIFY(label->alignment() & Qt::AlignLeft);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QCOMPARE(label->autoFillBackground(), opaque);
        if (opaque) QCOMPARE(label->palette().color(QPalette::Window), form->palette().color(QPalette::Window));
    }

    // The picture is compiled in and drawn at its natural size from the top-left corner,
    // so the client area cuts off its lower part.
    void splashPicture() {
        const QImage picture(QStringLiteral(":/torvanel/waterfall.jpg"));
        QCOMPARE(picture.size(), QSize(808, 1020));
        Form1* splash = Form1::Load();
        const QImage shown = splash->grab().toImage();
        QCOMPARE(shown.size(), QSize(807, 603));
        for (const QPoint at : {QPoint(3, 3), QPoint(800, 20), QPoint(400, 600), QPoint(806, 602)})
            QCOMPARE(QColor(shown.pixel(at)), QColor(picture.pixel(at)));
    }

    void timers_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<int>("interval");
        QTest::newRow("Form1 Timer1, title growth") << "Form1" << "Timer1" << 30;
        QTest::newRow("Form1 Timer2, hand-over") << "Form1" << "Timer2" << 4000;
        QTest::newRow("Form2 Timer1, end of program") << "Form2" << "Timer1" << 6500;
        QTest::newRow("Form2 Timer2, greeting growth") << "Form2" << "Timer2" << 40;
    }

    void timers() {
        QFETCH(QString, window);
        QFETCH(QString, timer);
        QFETCH(int, interval);
        auto* found = LoadWindow(window)->findChild<QTimer*>(timer);
        QVERIFY(found);
        QCOMPARE(found->interval(), interval);
        QVERIFY(found->isActive());  // enabled from the moment the window is loaded
    }

    // Each tick adds one point, reading back the size the label has, until the first size
    // at or above the stop; then ticks change nothing.
    void growth_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<int>("ticks");
        QTest::newRow("Form1") << 26.25 << 50.25 << 24;
        QTest::newRow("Form2") << 48.0 << 60.0 << 12;
    }

    void growth() {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(int, ticks);
        const QString window = QString::fromLatin1(QTest::currentDataTag());
        QWidget* form = LoadWindow(window);
        for (QTimer* timer : form->findChildren<QTimer*>()) timer->stop();
        const std::function<void()> tick = window == QLatin1String("Form1")
                                               ? std::function<void()>([] { Form1::Loaded()->Timer1_Timer(); })
                                               : std::function<void()>([] { Form2::Loaded()->Timer2_Timer(); });
        auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->font().pointSizeF(), start);
        for (int k = 1; k <= ticks; ++k) {
            tick();
            QCOMPARE(label->font().pointSizeF(), start + k);
        }
        QCOMPARE(label->font().pointSizeF(), stop);
        for (int k = 0; k < 10; ++k) tick();
        QCOMPARE(label->font().pointSizeF(), stop);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), QStringLiteral("楷体_GB2312"));
    }

    // The growing captions look bold at every size they take, also beyond the 64 px from
    // which Qt stops thickening a face that has no bold of its own: their strokes cover
    // clearly more of the label than the regular face's do.
    void growingLabelsLookBold_data() {
        QTest::addColumn<double>("points");
        for (double points : {26.25, 40.25, 50.25})
            QTest::addRow("Form1 %g pt", points) << points;
        for (double points : {48.0, 60.0}) QTest::addRow("Form2 %g pt", points) << points;
    }

    void growingLabelsLookBold() {
        QFETCH(double, points);
        QWidget* form = LoadWindow(QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0));
        for (QTimer* timer : form->findChildren<QTimer*>()) timer->stop();
        auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
        QFont font = label->font();
        font.setPointSizeF(points);
        label->setFont(font);

        // The same caption in the regular face, on a plain background, as the yardstick.
        QLabel regular(label->text());
        regular.setAutoFillBackground(true);
        QPalette colours;
        colours.setColor(QPalette::WindowText, label->palette().color(QPalette::WindowText));
        colours.setColor(QPalette::Window, label->palette().color(QPalette::Window));
        regular.setPalette(colours);
        QFont plain = font;
        plain.setWeight(QFont::Normal);
        regular.setFont(plain);
        regular.resize(label->size());

        const QColor ink = label->palette().color(QPalette::WindowText);
        auto inked = [&ink](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                            std::abs(c.blue() - ink.blue()) < 120)
                        ++count;
                }
            return count;
        };
        const int bold = inked(label->grab().toImage()), thin = inked(regular.grab().toImage());
        QVERIFY2(thin > 0 && bold > 1.25 * thin, qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(thin)));
    }

    // The real timers drive the handlers: a short turn of the event loop grows both labels
    // without handing over or ending; the two long timers, shortened once their intervals
    // were checked above, then hand over and end the program.
    void timersDriveHandlers() {
        Form1::Load()->show();
        Form2::Load()->show();
        QTest::qWait(200);
        QVERIFY(Form1::Loaded()->findChild<QLabel*>(QStringLiteral("Label1"))->font().pointSizeF() > 26.25);
        QVERIFY(Form2::Loaded()->findChild<QLabel*>(QStringLiteral("Label1"))->font().pointSizeF() > 48);
        QVERIFY(!Form177::Loaded());
        QCOMPARE(ends_, 0);

        Form1::Loaded()->findChild<QTimer*>(QStringLiteral("Timer2"))->start(10);
        QTRY_VERIFY(Form177::Loaded() && Form177::Loaded()->isVisible());
        QVERIFY(!Form1::Loaded());
        Form2::Loaded()->findChild<QTimer*>(QStringLiteral("Timer1"))->start(10);
        QTRY_VERIFY(ends_ >= 1);
    }

    void startUpAndHandOver() {
        Module2::Main();
        QCOMPARE(QApplication::windowIcon().pixmap(128).size(), QSize(128, 128));
        // Qt's own texts (a box's Undo/Copy/Paste menu) in Simplified Chinese.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
        QPointer<Form1> splash = Form1::Loaded();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(!Form177::Loaded());
        QVERIFY(!Form2::Loaded());

        splash->Timer2_Timer();
        QVERIFY(!Form1::Loaded());
        DeliverDeferredDeletes();
        QVERIFY(!splash);  // gone with both its timers

        Form177* query = Form177::Loaded();
        QVERIFY(query);
        QVERIFY(query->isVisible());
        QVERIFY(query->windowState() & Qt::WindowMaximized);
        QCOMPARE(query->windowTitle(), QStringLiteral("计算结果"));
        for (int n = 1; n <= 25; ++n) QCOMPARE(query->Combo(n)->currentText(), QString());
    }

    void exitShowsFarewell() {
        Module2::Main();
        Form1::Loaded()->Timer2_Timer();
        QPointer<Form177> query = Form177::Loaded();
        QTest::mouseClick(query->findChild<QPushButton*>(QStringLiteral("Command6")), Qt::LeftButton);
        DeliverDeferredDeletes();
        QVERIFY(!query);
        QVERIFY(!Form177::Loaded());

        Form2* farewell = Form2::Loaded();
        QVERIFY(farewell);
        QVERIFY(farewell->isVisible());
        QVERIFY(farewell->windowState() & Qt::WindowMaximized);
        QCOMPARE(ends_, 0);
        farewell->Timer1_Timer();
        QCOMPARE(ends_, 1);
    }

    // Neither the hand-over nor Return, which hide one window before showing the next,
    // lets the event loop end.
    void handOverAndReturnKeepRunning() {
        Module2::Main();
        const int code = RunProgram([] {
            Form1::Loaded()->Timer2_Timer();
            QTest::mouseClick(Form177::Loaded()->findChild<QPushButton*>(QStringLiteral("Command5")),
                              Qt::LeftButton);
            QTimer::singleShot(100, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(code, 7);
        QVERIFY(Form177::Loaded()->isVisible());
        QCOMPARE(Form177::Loaded()->windowTitle(), QStringLiteral("热力参数查询"));
    }

    // Closing a window with its title-bar control unloads it, and with no window left the
    // program ends: without the query window, the farewell window or the end handler.
    void closingLastWindowEndsProgram_data() {
        QTest::addColumn<int>("handOvers");  // how far start-up has gone before the close
        QTest::newRow("splash") << 0;
        QTest::newRow("query window") << 1;
        QTest::newRow("farewell window") << 2;
    }

    void closingLastWindowEndsProgram() {
        QFETCH(int, handOvers);
        Module2::Main();
        if (handOvers >= 1) Form1::Loaded()->Timer2_Timer();
        if (handOvers >= 2) Form177::Loaded()->Command6_Click();
        DeliverDeferredDeletes();
        QPointer<QWidget> window = handOvers == 0   ? static_cast<QWidget*>(Form1::Loaded())
                                   : handOvers == 1 ? static_cast<QWidget*>(Form177::Loaded())
                                                    : static_cast<QWidget*>(Form2::Loaded());
        QVERIFY(window);
        QCOMPARE(RunProgram([window] { window->close(); }), 0);
        QVERIFY(!window);
        QCOMPARE(bool(Form177::Loaded()), false);
        QCOMPARE(bool(Form2::Loaded()), false);
        QCOMPARE(ends_, 0);
    }

    // The real ending: every window goes and the event loop returns.
    void farewellEndsProgram() {
        Module2::SetEndProgram({});
        Module2::Main();
        Form1::Loaded()->Timer2_Timer();
        Form177::Loaded()->Command6_Click();
        QPointer<Form2> farewell = Form2::Loaded();
        QCOMPARE(RunProgram([farewell] { farewell->Timer1_Timer(); }), 0);
        QVERIFY(!farewell);
        QVERIFY(!Form1::Loaded());
        QVERIFY(!Form177::Loaded());
        for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(window->parentWidget());
    }
};

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
