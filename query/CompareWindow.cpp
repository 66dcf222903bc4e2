/*
 * One window compares IFC-67 and IAPWS-IF97 for a single set of entries. It has two tables
 * (results 0..8 on the left, 9..17 on the right), each with columns for the IFC-67 value, the IF97
 * value, the difference and the percent difference, and a remarks label below them. Open creates
 * the window once and reuses it while it lives. Show recomputes through Query::Compare, refills
 * every cell and fixes each table's size to its contents. Table reads the cells back as
 * tab-separated text for the clipboard, so it expects Show to have filled them.
 */
#include "CompareWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "WindowSupport.h"

namespace {

// QPointer becomes null once the window is deleted on close, so Open builds a fresh window instead
// of using a dangling pointer.
QPointer<CompareWindow> opened;

const char* const kSideTitles[2] = {"过冷水 饱和水", "过热蒸汽 饱和蒸汽"};
const char* const kColumns[4] = {"IFC-67", "IAPWS-IF97", "差值 IF97−IFC-67", "相对差 (%)"};
// Nine rows per side. The result index is 9 * side + r, so row 2 of the right-hand table shows
// result 11.
constexpr int kRows = 9;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Failures come first, then the IF97 notices, then the IFC-67 notices. The in-range line appears
// only when both requests succeeded and neither has a notice.
QString Remarks(const Query::Comparison& c) {
    QStringList lines;
    if (!c.ifc67.ok) lines << QStringLiteral("IFC-67 无法计算：") + Text(c.ifc67.message);
    if (!c.if97.ok) lines << QStringLiteral("IAPWS-IF97 无法计算：") + Text(c.if97.message);
    for (const Query::Notice& notice : c.if97.notices)
        lines << QStringLiteral("IAPWS-IF97 注意：") + Text(notice.text);
    for (const Query::Notice& notice : c.ifc67.notices)
        lines << QStringLiteral("IFC-67 注意：") + Text(notice.text);
    if (lines.isEmpty() && c.ifc67.ok && c.if97.ok)
        lines << QStringLiteral("两种公式都在其适用范围内。");
    return lines.join('\n');
}

}  // namespace

// Show runs before show(), so the window first appears already filled and sized; raise and
// activateWindow bring a reused window to the front.
CompareWindow* CompareWindow::Open(const Query::EntryTexts& entries) {
    if (!opened) opened = new CompareWindow;
    opened->Show(entries);
    opened->show();
    opened->raise();
    opened->activateWindow();
    return opened;
}

CompareWindow* CompareWindow::Opened() { return opened; }

CompareWindow::CompareWindow() {
    setObjectName(QStringLiteral("CompareWindow"));
    // Closing deletes the window; the next Open then constructs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IFC-67 与 IAPWS-IF97 对照"));
    setFont(WindowSupport::FontOf("宋体", 10.5, QFont::Normal));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "同一组已知参数分别按 IFC-67（本程序所用的公式）和 IAPWS-IF97 计算；"
        "差值为 IF97 减 IFC-67，相对差以 IFC-67 的值为基准。"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* row = new QHBoxLayout;
    for (int side = 0; side < 2; ++side) {
        auto* group = new QGroupBox(QString::fromUtf8(kSideTitles[side]));
        auto* table = new QTableWidget(kRows, 4, group);
        table->setObjectName(side == 0 ? QStringLiteral("LiquidSide") : QStringLiteral("VapourSide"));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int c = 0; c < 4; ++c)
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kColumns[c])));
        for (int r = 0; r < kRows; ++r) {
            // Both tables take their row labels from ResultLabel of 0..8. Each label is passed
            // with its length, not as a null-terminated string.
            const std::string_view label = Query::ResultLabel(r);
            table->setVerticalHeaderItem(
                r, new QTableWidgetItem(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))));
        }
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setFocusPolicy(Qt::NoFocus);
        auto* inner = new QVBoxLayout(group);
        inner->addWidget(table);
        row->addWidget(group);
        sides_[side] = table;
    }
    layout->addLayout(row);

    remarks_ = new QLabel;
    remarks_->setObjectName(QStringLiteral("Remarks"));
    remarks_->setWordWrap(true);
    remarks_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(remarks_);

    auto* copy = new QPushButton(QStringLiteral("复制对照表 (Ctrl+Shift+C)"));
    copy->setObjectName(QStringLiteral("CopyComparison"));
    // One lambda serves both the button and the Ctrl+Shift+C shortcut, so both copy the same text.
    auto copyTable = [this] { QApplication::clipboard()->setText(Table()); };
    connect(copy, &QPushButton::clicked, this, copyTable);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this), &QShortcut::activated, this,
            copyTable);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    layout->addLayout(buttons);
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::Show(const Query::EntryTexts& entries) {
    // The comparison is kept in shown_, so the cells and the remarks come from the same pair of
    // requests.
    shown_ = Query::Compare(entries);
    for (int side = 0; side < 2; ++side) {
        for (int r = 0; r < kRows; ++r) {
            const int i = 9 * side + r;
            // The value cells stay empty when that formulation's request failed. The difference
            // cells are empty wherever the comparison holds NaN.
            const QString cells[4] = {
                shown_.ifc67.ok ? Text(shown_.ifc67.texts[i]) : QString(),
                shown_.if97.ok ? Text(shown_.if97.texts[i]) : QString(),
                Text(Query::DifferenceText(shown_, i)),
                Text(Query::RelativePercentText(shown_, i)),
            };
            for (int c = 0; c < 4; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                sides_[side]->setItem(r, c, item);
            }
        }
    }
    // Each table gets a fixed size equal to its vertical header width plus all column widths plus
    // both frame edges, with the height worked out the same way. Example: a 60-pixel header, 400
    // pixels of columns and a 1-pixel frame give a width of 462.
    for (QTableWidget* table : sides_) {  // the whole table, never a scroll bar
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
        const int frame = 2 * table->frameWidth();
        table->setFixedSize(table->verticalHeader()->width() + table->horizontalHeader()->length() + frame,
                            table->horizontalHeader()->height() + table->verticalHeader()->length() + frame);
    }
    remarks_->setText(Remarks(shown_));
    // Resizes the window to the new fixed table sizes and the new remarks text.
    adjustSize();
}

// For each side, one header line (the side title, then the four column titles), then nine lines of
// row label and four cells, all joined by tabs. Every item must exist, which only holds after
// Show.
QString CompareWindow::Table() const {
    QString text;
    for (int side = 0; side < 2; ++side) {
        text += QString::fromUtf8(kSideTitles[side]);
        for (const char* column : kColumns) text += '\t' + QString::fromUtf8(column);
        text += '\n';
        for (int r = 0; r < kRows; ++r) {
            text += sides_[side]->verticalHeaderItem(r)->text();
            for (int c = 0; c < 4; ++c) text += '\t' + sides_[side]->item(r, c)->text();
            text += '\n';
        }
    }
    return text;
}
