// The comparison view: opened from the query window (button or F3), both formulations and
// their difference for the entries, following each calculation.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "CompareWindow.h"
#include "Form177.h"
#include "GuiTestSupport.h"
#include "Module2.h"

using namespace GuiTest;

class CompareWindowTest : public QObject {
    Q_OBJECT

private:
    Form177* form_ = nullptr;

    void Enter(const QString& pressure, const QString& temperature) {
        TypeInto(form_->Combo(1), pressure);
        TypeInto(form_->Combo(2), temperature);
    }
    static QString Cell(int side, int row, int column) {
        auto* table = CompareWindow::Opened()->findChild<QTableWidget*>(
            side == 0 ? QStringLiteral("LiquidSide") : QStringLiteral("VapourSide"));
        return table && table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>");
    }

private slots:
    void initTestCase() { Module2::SubstituteFonts(); }

    void init() {
        form_ = Form177::Load();
        QVERIFY(ShowAndActivate(form_));
    }

    void cleanup() {
        delete CompareWindow::Opened();
        Form177::Unload();
        DeliverDeferredDeletes();
    }

    // F3 and the button open the view for what the boxes hold; it shows both requests'
    // display texts and the rounded difference.
    void opensWithBothFormulations() {
        Enter(QStringLiteral("10"), QStringLiteral("500"));
        QTest::keyClick(form_, Qt::Key_F3);
        QVERIFY(CompareWindow::Opened());
        const Query::Comparison& c = CompareWindow::Opened()->Shown();
        QVERIFY(c.ifc67.ok && c.if97.ok);
        for (int side = 0; side < 2; ++side) {
            for (int row = 0; row < 9; ++row) {
                const int i = 9 * side + row;
                QCOMPARE(Cell(side, row, 0), QString::fromStdString(c.ifc67.texts[i]));
                QCOMPARE(Cell(side, row, 1), QString::fromStdString(c.if97.texts[i]));
                QCOMPARE(Cell(side, row, 2), QString::fromStdString(Query::DifferenceText(c, i)));
            }
        }
        QCOMPARE(Cell(1, 2, 0), QStringLiteral("3374.598"));  // IFC-67 h at 10 MPa, 500 °C
        QCOMPARE(Cell(1, 2, 1), QStringLiteral("3375.058"));  // IAPWS-IF97
        QCOMPARE(Cell(1, 2, 2), QStringLiteral("0.46"));
        // No saturation pressure beyond the critical temperature: no difference is taken.
        QCOMPARE(Cell(1, 6, 2), QString());

        delete CompareWindow::Opened();
        auto* button = form_->findChild<QPushButton*>(QStringLiteral("CommandCompare"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(CompareWindow::Opened());
    }

    // While open, the view follows each calculation, and a side that faults leaves its
    // column and the differences empty while the other still answers.
    void followsCalculations() {
        Enter(QStringLiteral("1"), QStringLiteral("300"));
        QTest::keyClick(form_, Qt::Key_F3);
        QCOMPARE(Cell(1, 2, 0), QStringLiteral("3052.143"));
        TypeInto(form_->Combo(1), QStringLiteral("25"));
        TypeInto(form_->Combo(2), QString());
        QTest::keyClick(form_, Qt::Key_F5);
        const Query::Comparison& c = CompareWindow::Opened()->Shown();
        QVERIFY(!c.ifc67.ok);  // saturated water at 25 MPa has no value in IFC-67
        QCOMPARE(Cell(0, 0, 0), QString());
        QCOMPARE(Cell(0, 0, 2), QString());
    }

    void copiesTheTable() {
        Enter(QStringLiteral("1"), QStringLiteral("300"));
        QTest::keyClick(form_, Qt::Key_F3);
        QVERIFY(ShowAndActivate(CompareWindow::Opened()));  // the user is in the view now
        QTest::keyClick(CompareWindow::Opened(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 20);  // two headings and nine rows a side
        QVERIFY(lines[0].startsWith(QStringLiteral("过冷水 饱和水\tIFC-67\tIAPWS-IF97")));
        QVERIFY(lines[3].startsWith(QStringLiteral("比焓(kJ/kg)\t3052.143\t")));
    }
};

QTEST_MAIN(CompareWindowTest)
#include "CompareWindowTest.moc"
