// The query window Form177 as a user meets it: its layout, Calculate, Return, Exit, the
// keyboard focus order and the title-bar close control.
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <map>

#include "Form177.h"
#include "GuiTestSupport.h"
#include "Module2.h"
#include "Request.h"

using namespace GuiTest;

using BoxTexts = std::map<int, QString>;
using BoxValues = std::map<int, std::pair<double, double>>;  // box -> (value, tolerance)
Q_DECLARE_METATYPE(BoxTexts)
Q_DECLARE_METATYPE(BoxValues)

namespace {

// The seven entry boxes in entry order: index i of an entry list, of Query::EntryTexts and of
// Notice::entry is typed into or marked on Combo kEntryBoxes[i], so entry 5 is Combo24 and entry 6
// is Combo25.
constexpr int kEntryBoxes[] = {1, 2, 3, 4, 5, 24, 25};

// The background a box takes while a notice concerns it.
bool Marked(QComboBox* box) {
    // A box counts as marked whenever its line edit's Base colour differs from the window
    // palette's Base, so any unmarked box must carry exactly the window's Base colour.
    return box->lineEdit()->palette().color(QPalette::Base) != box->window()->palette().color(QPalette::Base);
}

// Collects the current texts of Combo first through Combo last inclusive, in box order;
// Texts(form, 1, 5) << Texts(form, 24, 25) rebuilds the seven entries in kEntryBoxes order.
QStringList Texts(Form177* form, int first, int last) {
    QStringList texts;
    for (int n = first; n <= last; ++n) texts << form->Combo(n)->currentText();
    return texts;
}

}  // namespace

// Each slot runs against a freshly loaded Form177 from init, and cleanup unloads it and checks
// that no form is left before the next slot.
class QueryWindowTest : public QObject {
    Q_OBJECT

private:
    // Reassigned in init and again after Return, because Return deletes the window this pointed to
    // and loads a new one.
    Form177* form_ = nullptr;
    // Counts calls of the callback registered with SetFarewell; init resets it, Exit expects 1,
    // while Return and the title-bar close expect 0.
    int farewells_ = 0;

    // Types entries[i] into box kEntryBoxes[i] the way a user would; an empty string clears the
    // box with Delete, and boxes beyond the list's length keep their text.
    Form177* Typed(const QStringList& entries) {
        for (int i = 0; i < entries.size(); ++i) TypeInto(form_->Combo(kEntryBoxes[i]), entries[i]);
        return form_;
    }
    // Finds the push button by object name under the form and left-clicks it.
    void Click(const char* button) {
        auto* command = form_->findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY(command);
        QTest::mouseClick(command, Qt::LeftButton);
    }
    // Null when no message box named FaultMessage is a child of the form; tests rely on that null
    // to assert that no fault message is shown.
    QMessageBox* FaultBox() const { return form_->findChild<QMessageBox*>(QStringLiteral("FaultMessage")); }
    QLabel* NoticePanel() const { return form_->findChild<QLabel*>(QStringLiteral("NoticePanel")); }
    // Runs Query::Calculate directly on the same texts, so expectations follow the calculation
    // itself rather than numbers copied into the test.
    Query::RequestResult Expected(const QStringList& entries) const {
        Query::EntryTexts request;
        for (int i = 0; i < Query::kEntryCount && i < entries.size(); ++i) request[i] = entries[i].toStdString();
        return Query::Calculate(request);
    }

private slots:
    // Runs once before all slots: the font substitution lets the Chinese family names resolve to
    // installed faces, and the Qt translations give the Chinese 确定 and context-menu captions
    // checked below.
    void initTestCase() {
        Module2::SubstituteFonts();
        QVERIFY2(Module2::LoadQtTranslations(), "qt6-translations-l10n is not installed");
        Form177::SetFarewell([this] { ++farewells_; });
    }

    // The window must be exposed and active before any slot runs, so that focus checks and key
    // clicks reach it.
    void init() {
        farewells_ = 0;
        form_ = Form177::Load();
        QVERIFY(ShowAndActivate(form_));
    }

    // Unload defers the deletion, so pending deletes are delivered before checking that no form
    // remains loaded.
    void cleanup() {
        Form177::Unload();
        DeliverDeferredDeletes();
        QVERIFY(!Form177::Loaded());
    }

    // A first load is titled 计算结果, maximized, with focus on Combo1, and each of the 25 boxes found
    // by name is the same object Combo(n) returns, editable and empty.
    void firstDisplay() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("计算结果"));
        QVERIFY(form_->windowState() & Qt::WindowMaximized);
        QCOMPARE(FocusedControl(), QStringLiteral("Combo1"));
        for (int n = 1; n <= 25; ++n) {
            QComboBox* box = form_->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n));
            QVERIFY2(box == form_->Combo(n), qPrintable(QStringLiteral("Combo%1").arg(n)));
            QVERIFY(box->isEditable());
            QCOMPARE(box->count(), 0);
            QCOMPARE(box->currentText(), QString());
        }
    }

    // Every control a user sees, with the design's caption, place, font and colour.
    void layout_data() {
        // Each row's tag is the control's object name; layout looks the control up by that tag.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("family");  // empty: the window's font, 宋体 9 pt
        QTest::addColumn<double>("points");
        QTest::addColumn<QColor>("colour");   // invalid: the default text colour
        QTest::addColumn<bool>("wraps");

        // A default-constructed QColor is invalid, which the colour column takes as the window's
        // own text colour.
        const QColor none, blue(0, 0, 255), red(255, 0, 0), teal(0, 128, 128), darkRed(128, 0, 0);
        const QString kai = QStringLiteral("楷体_GB2312"), song = QStringLiteral("宋体");
        const QString window = QStringLiteral("Form177"), frame = QStringLiteral("Frame2");
        // Returns the new row by reference so the columns can be streamed onto it in one
        // expression.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // Twips divides by 15, so Twips(720, 360, 13695, 1575) is QRect(48, 24, 913, 105) in
        // pixels.
        row("Label30") << window << "Torvanel1.0版" << Twips(720, 360, 13695, 1575) << kai << 48.0 << none << false;
        row("Label1") << window << "先" << Twips(840, 2400, 1575, 1695) << kai << 72.0 << blue << false;
        row("Label2") << window << "验" << Twips(840, 4320, 1575, 1815) << kai << 72.0 << blue << false;
        row("Label3") << window << "证" << Twips(840, 6360, 1575, 1575) << kai << 72.0 << blue << false;
        row("Label31") << window << "再" << Twips(12120, 2400, 1575, 1695) << kai << 72.0 << blue << false;
        row("Label32") << window << "应" << Twips(12120, 4320, 1575, 1695) << kai << 72.0 << blue << false;
        row("Label33") << window << "用" << Twips(12120, 6240, 1575, 1695) << kai << 72.0 << blue << false;
        // Frame2 is the parent of every control listed after it; an empty family here means 宋体.
        row("Frame2") << window << "计算结果" << Twips(2640, 1920, 9255, 6495) << QString() << 9.0 << none << false;

        row("Label7") << frame << "压力(MPa)" << Twips(840, 1440, 1215, 255) << QString() << 9.0 << none << false;
        row("Label8") << frame << "温度（度）" << Twips(840, 1800, 1215, 255) << QString() << 9.0 << none << false;
        row("Label9") << frame << "比焓(kJ/kg)" << Twips(840, 2160, 1215, 255) << QString() << 9.0 << none << false;
        row("Label10") << frame << "比熵(kJ/kg K)" << Twips(840, 2520, 1215, 255) << QString() << 9.0 << none << false;
        row("Label11") << frame << "干度（温差）" << Twips(840, 2880, 1215, 255) << QString() << 9.0 << none << false;
        row("Label27") << frame << "环境压力（MPa)" << Twips(600, 3240, 1335, 255) << QString() << 9.0 << none << false;
        row("Label26") << frame << "环境温度（度）" << Twips(600, 3600, 1455, 375) << QString() << 9.0 << none << false;
        row("Label18") << frame << "压力(MPa)" << Twips(4320, 1440, 1215, 255) << QString() << 9.0 << none << false;
        row("Label19") << frame << "温度(度)" << Twips(4320, 1800, 735, 255) << QString() << 9.0 << none << false;
        row("Label20") << frame << "比焓(kJ/kg)" << Twips(4320, 2160, 1215, 255) << QString() << 9.0 << none << false;
        row("Label21") << frame << "比熵(kJ/kg K)" << Twips(4320, 2520, 1215, 255) << QString() << 9.0 << none << false;
        row("Label22") << frame << "干度（温差）" << Twips(4320, 2880, 1215, 255) << QString() << 9.0 << none << false;
        row("Label23") << frame << "比容(m^3/kg)" << Twips(4320, 3240, 1215, 255) << QString() << 9.0 << none << false;
        row("Label12") << frame << "饱和压力(MPa)" << Twips(4320, 3600, 1215, 255) << QString() << 9.0 << none << false;
        row("Label13") << frame << "饱和温度（度）" << Twips(4320, 3960, 1335, 255) << QString() << 9.0 << none << false;
        row("Label14") << frame << "火用 e (kJ/kg)" << Twips(4200, 4320, 1455, 375) << QString() << 9.0 << none << false;

        // Headings and remarks use an explicit 宋体 at larger sizes, drawn in red, teal or dark red.
        row("Label16") << frame << "已知热力参数" << Twips(1200, 360, 2175, 375) << song << 15.75 << red << false;
        row("Label17") << frame << "所求热力参数" << Twips(6240, 240, 1935, 375) << song << 15.0 << red << false;
        // Only these two captions wrap; layout checks that each needs two lines at its box width.
        row("Label24") << frame << "过冷水 饱和水" << Twips(5760, 720, 1335, 735) << song << 15.75 << teal << true;
        row("Label25") << frame << "过热蒸汽饱和蒸汽" << Twips(7320, 720, 1335, 615) << song << 15.0 << darkRed << true;
        row("Label28") << frame << "备注：计算火用时用环境参数，如果不输" << Twips(4560, 5040, 4695, 375) << song << 12.0 << red << false;
        row("Label29") << frame << "入数值，则计算就按照-273.16K计算" << Twips(5040, 5400, 3855, 375) << song << 12.0 << red << false;

        // The three buttons sit inside the frame and carry spaced captions such as "计   算".
        row("Command4") << frame << "计   算" << Twips(960, 4680, 2655, 375) << song << 12.0 << none << false;
        row("Command5") << frame << "返  回" << Twips(960, 5400, 1095, 375) << song << 10.5 << none << false;
        row("Command6") << frame << "退  出" << Twips(2520, 5400, 1095, 375) << song << 10.5 << none << false;

        // The boxes: known column at 2160, liquid side at 5640, vapour side at 7320.
        const int tops[] = {1440, 1800, 2160, 2520, 2880, 3240, 3600, 3960, 4320};
        // Pairs each known-value box with its row top; Combo24 and Combo25 follow Combo5 at 3240
        // and 3600, beside the two ambient labels.
        const std::pair<int, int> known[] = {{1, 1440}, {2, 1800}, {3, 2160}, {4, 2520},
                                             {5, 2880}, {24, 3240}, {25, 3600}};
        // Every box is 1335 by 300 twips, which is 89 by 20 pixels; addRow formats the tag as
        // Combo1, Combo2 and so on.
        auto box = [&](int n, int left, int top) {
            QTest::addRow("Combo%d", n) << frame << QString() << Twips(left, top, 1335, 300)
                                        << QString() << 9.0 << none << false;
        };
        for (auto [n, top] : known) box(n, 2160, top);
        // Result boxes Combo6 to Combo14 form the liquid column and Combo15 to Combo23 the vapour
        // column on the same row tops; i = 2 puts Combo8 and Combo17 at top 2160, level with 比焓.
        for (int i = 0; i < 9; ++i) {
            box(6 + i, 5640, tops[i]);
            box(15 + i, 7320, tops[i]);
        }
    }

    // Checks the parent's name, pixel geometry and declared font, then uses QFontInfo to confirm
    // that the face actually resolved starts with the Debian face MappedFace gives for that
    // family.
    void layout() {
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(QColor, colour);
        QFETCH(bool, wraps);

        const QString name = QString::fromLatin1(QTest::currentDataTag());
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), geometry);

        const QString wantFamily = family.isEmpty() ? QStringLiteral("宋体") : family;
        QCOMPARE(control->font().family(), wantFamily);
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().weight(), QFont::Normal);
        QVERIFY2(QFontInfo(control->font()).family().startsWith(MappedFace(wantFamily)),
                 qPrintable(QFontInfo(control->font()).family()));

        // Dispatches on the control's type; anything that is not a label, button or group box must
        // be an editable combo box with an empty list.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), caption);
            QVERIFY(label->alignment() & Qt::AlignLeft);
            // The label paints its own background in the window colour, and its text colour is
            // either the row's colour or the window's text colour.
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), form_->palette().color(QPalette::Window));
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     colour.isValid() ? colour : form_->palette().color(QPalette::WindowText));
            QCOMPARE(label->wordWrap(), wraps);
            // Lays the caption out at the label's width with room for 1000 pixels of height; the
            // height it needs, divided by the line spacing and rounded, must be two lines.
            if (wraps) {
                const QFontMetrics metrics(label->font());
                const QRect needed = metrics.boundingRect(QRect(0, 0, geometry.width(), 1000),
                                                          Qt::TextWordWrap, caption);
                QCOMPARE(qRound(double(needed.height()) / metrics.lineSpacing()), 2);  // two lines
            }
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            // Neither default nor autoDefault, so Return in a box clicks no button, which
            // enterAndEscape relies on.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            QCOMPARE(frame->title(), caption);
        } else {
            auto* box = qobject_cast<QComboBox*>(control);
            QVERIFY(box);
            QVERIFY(box->isEditable());
            QCOMPARE(box->count(), 0);
        }
    }

    // The expected cycle is Combo1 to Combo13, the three buttons, then Combo14 to Combo25, and
    // back to Combo1: 29 entries, reached with 28 Tab presses.
    void tabOrder() {
        QStringList expected;
        for (int n = 1; n <= 13; ++n) expected << QStringLiteral("Combo%1").arg(n);
        expected << "Command4" << "Command5" << "Command6";
        for (int n = 14; n <= 25; ++n) expected << QStringLiteral("Combo%1").arg(n);
        expected << "Combo1";

        QStringList forward{FocusedControl()};
        for (int step = 1; step < expected.size(); ++step) {
            // Keys go to the focused widget, which is a box's unnamed line edit; FocusedControl
            // walks up to the named box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << FocusedControl();
        }
        QCOMPARE(forward, expected);

        // After the forward pass focus is back on Combo1, so 28 Backtab presses must visit the
        // same cycle reversed.
        QStringList backward{FocusedControl()};
        for (int step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            backward << FocusedControl();
        }
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(backward, expected);
    }

    // Typing and clicking as a user does; every result box must hold what the request
    // gives for the typed entries, and the facts a user checks must be there.
    void calculate_data() {
        // Entries in kEntryBoxes order; texts are exact expectations per box number, and values
        // are (value, tolerance) pairs checked numerically.
        QTest::addColumn<QStringList>("entries");  // Combo1..Combo5, Combo24, Combo25
        QTest::addColumn<BoxTexts>("texts");
        QTest::addColumn<BoxValues>("values");

        const QString e;
        BoxTexts direct;
        // For 1 MPa and 300 °C both sides show the same nine texts; the dryness row's 120.116
        // equals 300 − 179.884, the saturation temperature the enthalpy rows below expect.
        const QStringList column{"1", "300", "3052.143", "7.125", "120.116", "0.25798", "8.593", "0", "1105.839"};
        for (int i = 0; i < 9; ++i) direct[6 + i] = direct[15 + i] = column[i];
        QTest::newRow("pressure and temperature") << QStringList{"1", "300", e, e, e, e, e} << direct << BoxValues{};

        BoxTexts empty;
        // With nothing entered, each result box shows "0" rather than staying empty.
        for (int n = 6; n <= 23; ++n) empty[n] = QStringLiteral("0");
        QTest::newRow("all empty: no case") << QStringList{e, e, e, e, e, e, e} << empty << BoxValues{};

        // Known pressure and enthalpy must recover about 300 °C and the entropy, volume and exergy
        // of the direct case within the listed tolerances.
        QTest::newRow("pressure and enthalpy, superheated")
            << QStringList{"1", e, "3052.143", e, e, e, e}
            << BoxTexts{{6, "1"}, {8, "0"}, {9, "0"}, {11, "0"}, {12, "0"}, {13, "179.884"},
                        {14, "0"}, {15, "1"}, {17, "3052.143"}, {21, "0"}, {22, "179.884"}}
            << BoxValues{{7, {300, 0.01}}, {16, {300, 0.01}}, {18, {7.125, 0.0011}},
                         {19, {120.116, 0.01}}, {20, {0.25798, 0.00002}}, {23, {1105.839, 0.1}}};
        // At 1 MPa, 2000 kJ/kg lies in the wet region, so the temperature shown is the saturation
        // temperature 179.884 and the dryness is about 0.6145 on both sides.
        QTest::newRow("pressure and enthalpy, wet")
            << QStringList{"1", e, "2000", e, e, e, e}
            << BoxTexts{{7, "179.884"}, {8, "0"}, {13, "179.884"}, {16, "179.884"}, {17, "2000"}}
            << BoxValues{{19, {0.6145, 0.002}}, {10, {0.6145, 0.002}}};
        // From enthalpy and entropy alone, pressure comes back near 1 MPa and temperature within
        // 0.5 °C of 300.
        QTest::newRow("enthalpy and entropy")
            << QStringList{e, e, "3052.143", "7.125143", e, e, e}
            << BoxTexts{{12, "0"}, {13, "0"}, {17, "3052.143"}, {18, "7.125"}, {21, "0"}, {22, "0"}}
            << BoxValues{{6, {1, 0.01}}, {15, {1, 0.01}}, {7, {300, 0.5}}, {16, {300, 0.5}}};
        // Exergy is h − h0 − T0·(s − s0) with T0 = 20 + 273.16 = 293.16 K: 3052.143 − 84.0 −
        // 293.16 × 6.828843 ≈ 966.2, within 2.
        QTest::newRow("ambient state 0.1 MPa, 20 °C")
            << QStringList{"1", "300", e, e, e, "0.1", "20"}
            << BoxTexts{{17, "3052.143"}, {18, "7.125"}}
            << BoxValues{{23, {3052.143 - 84.0 - 293.16 * (7.125143 - 0.2963), 2.0}}};
    }

    // Stale text is typed into result boxes 15 and 8 first, so the comparison with
    // Query::Calculate proves that those boxes are overwritten and not read as input.
    void calculate() {
        QFETCH(QStringList, entries);
        QFETCH(BoxTexts, texts);
        QFETCH(BoxValues, values);

        // Text in a result box is never read and goes at the next Calculate.
        TypeInto(form_->Combo(15), QStringLiteral("99"));
        TypeInto(form_->Combo(8), QStringLiteral("abc"));
        Typed(entries);
        Click("Command4");

        Query::EntryTexts request;
        for (int i = 0; i < Query::kEntryCount; ++i) request[i] = entries[i].toStdString();
        const Query::RequestResult result = Query::Calculate(request);
        QVERIFY2(result.ok, result.message.c_str());
        for (int i = 0; i < Query::kResultCount; ++i)
            QCOMPARE(form_->Combo(6 + i)->currentText(), QString::fromStdString(result.texts[i]));

        for (const auto& [n, text] : texts) QCOMPARE(form_->Combo(n)->currentText(), text);
        for (const auto& [n, want] : values) {
            bool isNumber = false;
            const double shown = form_->Combo(n)->currentText().toDouble(&isNumber);
            QVERIFY2(isNumber, qPrintable(form_->Combo(n)->currentText()));
            QVERIFY2(std::abs(shown - want.first) <= want.second,
                     qPrintable(QStringLiteral("Combo%1 shows %2").arg(n).arg(shown)));
        }
        // The entry boxes keep exactly what was typed.
        QCOMPARE(Texts(form_, 1, 5) << Texts(form_, 24, 25), entries);
        QVERIFY(!FaultBox());

        // Same entries, same texts.
        const QStringList first = Texts(form_, 6, 23);
        // Calculating again with the same entries must give identical result texts.
        Click("Command4");
        QCOMPARE(Texts(form_, 6, 23), first);
    }

    void fault_data() {
        QTest::addColumn<QStringList>("entries");
        const QString e;
        QTest::newRow("pressure alone beyond saturated water") << QStringList{"20", e, e, e, e, e, e};
        QTest::newRow("temperature alone beyond saturated water") << QStringList{e, "370", e, e, e, e, e};
    }

    // A good calculation first fills the results, so the later check shows that a fault clears
    // them.
    void fault() {
        QFETCH(QStringList, entries);
        Typed({"1", "300", "", "", "", "", ""});
        Click("Command4");
        QCOMPARE(form_->Combo(17)->currentText(), QStringLiteral("3052.143"));

        Typed(entries);
        Click("Command4");  // returns at once: the message box does not block

        Query::EntryTexts request;
        for (int i = 0; i < Query::kEntryCount; ++i) request[i] = entries[i].toStdString();
        const Query::RequestResult result = Query::Calculate(request);
        QVERIFY(!result.ok);

        // The message is expected to be a non-modal, visible child of the form whose text matches
        // the calculation's message, in a 宋体 face of at least 12 pt, selectable by mouse and
        // keyboard, with a 确定 button and at least one CJK ideograph in the range U+4E00 to U+9FFF.
        QMessageBox* box = FaultBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QString::fromStdString(result.message));
        // A clear Chinese face, and the message can be selected and copied.
        QVERIFY2(QFontInfo(box->font()).family().startsWith(MappedFace(QStringLiteral("宋体"))),
                 qPrintable(QFontInfo(box->font()).family()));
        QVERIFY(box->font().pointSizeF() >= 12);
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QVERIFY(box->text().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))));
        // After a fault the result boxes are empty strings, unlike the all-empty case, which shows
        // "0".
        QCOMPARE(Texts(form_, 6, 23), QStringList(18, QString()));
        QCOMPARE(Texts(form_, 1, 5) << Texts(form_, 24, 25), entries);

        // The message box is deleted only once the deferred delete is delivered, after which
        // FaultBox returns null.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        DeliverDeferredDeletes();
        QVERIFY(!FaultBox());

        // The window goes on working after a fault.
        Typed({"1", "300", "", "", "", "", ""});
        Click("Command4");
        QCOMPARE(form_->Combo(17)->currentText(), QStringLiteral("3052.143"));
    }

    // Each row yields at least one notice; the last row pairs an entry read only in part with a
    // fault, so the notice panel and the fault box appear together.
    void notices_data() {
        QTest::addColumn<QStringList>("entries");
        const QString e;
        QTest::newRow("100 MPa, 500 °C") << QStringList{"100", "500", e, e, e, e, e};
        QTest::newRow("temperature alone 553 °C") << QStringList{e, "553", e, e, e, e, e};
        QTest::newRow("dryness 1.5") << QStringList{"1", e, e, e, "1.5", e, e};
        QTest::newRow("pressure read in part") << QStringList{"1,5", "300", e, e, e, e, e};
        QTest::newRow("ambient below 0 °C") << QStringList{"1", "300", e, e, e, "0.1", "-5"};
        QTest::newRow("read in part beside a fault") << QStringList{"19.75MPa", e, e, e, e, e, e};
    }

    // The notices mark their boxes and stand readable in full below the frame, without
    // blocking, moving or covering a control; the next clean calculation takes them away.
    void notices() {
        // Records each named child's rectangle in form coordinates before calculating, skipping
        // windows, Qt's own qt_ widgets and the panel, so the test can show afterwards that
        // nothing moved.
        QFETCH(QStringList, entries);
        QList<QWidget*> controls;
        QList<QRect> places;
        for (QWidget* w : form_->findChildren<QWidget*>()) {
            if (w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
                w == NoticePanel())
                continue;
            controls << w;
            places << QRect(w->mapTo(form_, QPoint(0, 0)), w->size());
        }

        Typed(entries);
        Click("Command4");
        const Query::RequestResult result = Expected(entries);
        QVERIFY(!result.notices.empty());

        QLabel* panel = NoticePanel();
        QVERIFY(panel && panel->isVisible());
        const QRect panelRect(panel->mapTo(form_, QPoint(0, 0)), panel->size());
        QVERIFY(form_->rect().contains(panelRect));  // inside the 1280 x 800 test screen
        // heightForWidth at the panel's width gives the height its wrapped text needs, and that
        // must fit within the height it has.
        QVERIFY(panel->heightForWidth(panel->width()) <= panel->height());  // every line shows
        for (int i = 0; i < controls.size(); ++i) {
            QCOMPARE(QRect(controls[i]->mapTo(form_, QPoint(0, 0)), controls[i]->size()), places[i]);
            if (controls[i]->isVisible() && controls[i] != form_->findChild<QWidget*>(QStringLiteral("Frame2")))
                QVERIFY2(!panelRect.intersects(places[i]), qPrintable(controls[i]->objectName()));
        }
        QVERIFY(!panelRect.intersects(form_->findChild<QWidget*>(QStringLiteral("Frame2"))->geometry()));
        // The fault box is the only modal widget allowed; a notice must never block.
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == FaultBox());

        // Indexed by box number, with index 0 unused; a box is expected marked when a notice names
        // it, either through bit i of results (box 6 + i) or through entry (box
        // kEntryBoxes[entry]).
        std::array<bool, 26> marked{};
        for (const Query::Notice& notice : result.notices) {
            const QString text = QString::fromStdString(notice.text);
            // The panel is compared with the HTML-escaped notice text, so the panel text is
            // expected to be rich text.
            QVERIFY2(panel->text().contains(text.toHtmlEscaped()), qPrintable(text));
            for (int i = 0; i < Query::kResultCount; ++i) {
                if (!notice.results.test(i)) continue;
                marked[6 + i] = true;
                QVERIFY(form_->Combo(6 + i)->toolTip().contains(text));
            }
            if (notice.entry >= 0) {
                marked[kEntryBoxes[notice.entry]] = true;
                QVERIFY(form_->Combo(kEntryBoxes[notice.entry])->toolTip().contains(text));
            }
        }
        // Exactly the named boxes may be marked; every other box must keep the window's Base
        // colour.
        for (int n = 1; n <= 25; ++n) QVERIFY2(Marked(form_->Combo(n)) == marked[n], qPrintable(QString::number(n)));
        if (QMessageBox* box = FaultBox()) QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);

        // A clean calculation hides the panel and unmarks every box; results then carry their own
        // text as a tooltip (Combo17 shows "3052.143"), and entry boxes have none.
        Typed({"1", "300", "", "", "", "", ""});
        Click("Command4");
        QVERIFY(!NoticePanel()->isVisible());
        for (int n = 1; n <= 25; ++n) {
            QVERIFY(!Marked(form_->Combo(n)));
            QCOMPARE(form_->Combo(n)->toolTip(), n >= 6 && n <= 23 ? form_->Combo(n)->currentText() : QString());
        }
    }

    // A result wider than its box shows its first digits, and its whole text on hover.
    void longResultShowsItsStart() {
        // A dryness of 1e8 at 1 MPa makes results too long for their boxes; each box's tooltip
        // starts with its text, and the cursor at 0 keeps the start in view.
        Typed({"1", "", "", "", "1e8", "", ""});
        Click("Command4");
        for (int n = 6; n <= 23; ++n) {
            QComboBox* box = form_->Combo(n);
            QVERIFY(box->toolTip().startsWith(box->currentText()));
            QCOMPARE(box->lineEdit()->cursorPosition(), 0);
        }
        QComboBox* enthalpy = form_->Combo(17);
        const QString text = enthalpy->currentText();
        QVERIFY2(text.size() > 15, qPrintable(text));
        QVERIFY(enthalpy->lineEdit()->fontMetrics().horizontalAdvance(text) > enthalpy->lineEdit()->width());
        // The first digit is drawn at the left edge: the box's picture starts like the text's.
        const QImage shot = enthalpy->lineEdit()->grab().toImage();
        int firstInk = shot.width();
        for (int x = 0; x < shot.width() && firstInk == shot.width(); ++x)
            for (int y = shot.height() / 4; y < 3 * shot.height() / 4; ++y)
                if (qGray(shot.pixel(x, y)) < 128) {
                    firstInk = x;
                    break;
                }
        QVERIFY2(firstInk < 10, qPrintable(QString::number(firstInk)));
    }

    // ResultTable gives a heading line that starts with a tab, then nine lines of label, liquid
    // text and vapour text, each with exactly two tabs.
    void copyAllResults() {
        Typed({"1", "300", "", "", "", "", ""});
        Click("Command4");
        const QString table = form_->ResultTable();
        const QStringList lines = table.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QStringLiteral("\t过冷水 饱和水\t过热蒸汽饱和蒸汽"));
        QCOMPARE(lines[3], QStringLiteral("比焓(kJ/kg)\t3052.143\t3052.143"));
        QCOMPARE(lines[9], QStringLiteral("火用 e (kJ/kg)\t1105.839\t1105.839"));
        for (int row = 1; row <= 9; ++row) QCOMPARE(lines[row].count('\t'), 2);

        QGuiApplication::clipboard()->clear();
        // Ctrl+Shift+C works even from an entry box and copies the same table.
        QTest::keyClick(form_->Combo(3)->lineEdit(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), table);

        // The context menu of a result box: Qt's own entries in Chinese, then copy all.
        QGuiApplication::clipboard()->clear();
        QLineEdit* edit = form_->Combo(20)->lineEdit();
        // A synthetic mouse context-menu event at (5, 5) in the result box, with its global
        // position, opens the box's menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &click);
        auto* menu = edit->findChild<QMenu*>(QStringLiteral("ResultMenu"));
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList captions;
        for (QAction* action : menu->actions()) captions << action->text();
        // The captions must contain Qt's translated 复制 and no English "Copy".
        QVERIFY2(captions.join(' ').contains(QStringLiteral("复制")), qPrintable(captions.join(' ')));
        QVERIFY2(!captions.join(' ').contains(QStringLiteral("Copy")), qPrintable(captions.join(' ')));
        // The action may not be a QObject child of the menu, so the menu's action list is searched
        // by object name as a fallback.
        QAction* copyAll = menu->findChild<QAction*>(QStringLiteral("CopyAllResults"));
        if (!copyAll)
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("CopyAllResults")) copyAll = action;
        QVERIFY(copyAll);
        copyAll->trigger();
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), table);
    }

    void calculateShortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key and modifiers are stored as ints and cast back to Qt's types in calculateShortcuts.
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }

    void calculateShortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Typed({"1", "300", "", "", "", "", ""});
        // The shortcut goes to Combo2's line edit; it must calculate without Combo2 adding its
        // text as a list item, which an editable combo box does by default on Return.
        QTest::keyClick(form_->Combo(2)->lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form_->Combo(17)->currentText(), QStringLiteral("3052.143"));
        QCOMPARE(form_->Combo(2)->currentText(), QStringLiteral("300"));
        QCOMPARE(form_->Combo(2)->count(), 0);
    }

    // No button is the default or the cancel button, and the lists stay empty.
    void enterAndEscape() {
        // Return alone does not calculate, adds no list item, and Escape does not close the
        // window.
        Typed({"1", "300", "", "", "", "", ""});
        QTest::keyClick(form_->Combo(2)->lineEdit(), Qt::Key_Return);
        QTest::keyClick(form_->Combo(2)->lineEdit(), Qt::Key_Escape);
        QCOMPARE(Texts(form_, 6, 23), QStringList(18, QString()));
        QCOMPARE(form_->Combo(2)->count(), 0);
        QCOMPARE(form_->Combo(2)->currentText(), QStringLiteral("300"));
        QVERIFY(form_->isVisible());
    }

    // A QPointer turns null once the old window is deleted, which shows that Return replaced the
    // window rather than reusing it.
    void returnReloads() {
        QPointer<Form177> old = form_;
        Typed({"1", "300", "", "", "", "0.1", "20"});
        Click("Command4");
        Click("Command5");
        DeliverDeferredDeletes();
        QVERIFY(!old);

        // The reloaded window is titled 热力参数查询, with all 25 boxes empty, the ambient entries
        // included; two rounds show that a reloaded window can return again.
        for (int round = 0; round < 2; ++round) {
            form_ = Form177::Loaded();
            QVERIFY(form_);
            QVERIFY(form_->isVisible());
            QVERIFY(form_->windowState() & Qt::WindowMaximized);
            QCOMPARE(form_->windowTitle(), QStringLiteral("热力参数查询"));
            QCOMPARE(Texts(form_, 1, 25), QStringList(25, QString()));
            QVERIFY(ShowAndActivate(form_));
            QCOMPARE(FocusedControl(), QStringLiteral("Combo1"));
            Click("Command5");
            DeliverDeferredDeletes();
        }
        // form_ points at the live window again before cleanup, and Return never calls the
        // farewell.
        form_ = Form177::Loaded();
        QCOMPARE(farewells_, 0);
    }

    // Exit calls the farewell at once and unloads at once; the window is only hidden until the
    // deferred delete destroys it.
    void exitUnloads() {
        QPointer<Form177> old = form_;
        Click("Command6");
        QCOMPARE(farewells_, 1);
        QVERIFY(!Form177::Loaded());
        QVERIFY(!old->isVisible());
        DeliverDeferredDeletes();
        QVERIFY(!old);
    }

    // close() returning true means the close was accepted; the window is then deleted without
    // calling the farewell.
    void titleBarCloseUnloads() {
        QPointer<Form177> old = form_;
        QVERIFY(form_->close());
        DeliverDeferredDeletes();
        QVERIFY(!old);
        QVERIFY(!Form177::Loaded());
        QCOMPARE(farewells_, 0);
    }
};

// The class is declared in this source file, so its moc output is included here.
QTEST_MAIN(QueryWindowTest)
#include "QueryWindowTest.moc"
