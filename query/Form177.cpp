#include "Form177.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <vector>

#include "CompareWindow.h"
#include "Request.h"

WindowSupport::LoadedWindow<Form177> Form177::loaded_;
std::function<void()> Form177::farewell_;
Form177::ChartHooks Form177::chartHooks_;

namespace {

using WindowSupport::FontOf;
using WindowSupport::LabelDesign;
using WindowSupport::MakeLabel;
using WindowSupport::Px;
using WindowSupport::Twips;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kTeal(0, 128, 128);
const QColor kDarkRed(128, 0, 0);

constexpr bool kOpaque = true;  // labels here are opaque

const LabelDesign kWindowLabels[] = {
    {"Label30", "Torvanel1.0版", 720, 360, 13695, 1575, "楷体_GB2312", 48, {}, false},
    {"Label1", "先", 840, 2400, 1575, 1695, "楷体_GB2312", 72, kBlue, false},
    {"Label2", "验", 840, 4320, 1575, 1815, "楷体_GB2312", 72, kBlue, false},
    {"Label3", "证", 840, 6360, 1575, 1575, "楷体_GB2312", 72, kBlue, false},
    {"Label31", "再", 12120, 2400, 1575, 1695, "楷体_GB2312", 72, kBlue, false},
    {"Label32", "应", 12120, 4320, 1575, 1695, "楷体_GB2312", 72, kBlue, false},
    {"Label33", "用", 12120, 6240, 1575, 1695, "楷体_GB2312", 72, kBlue, false},
};

const LabelDesign kFrameLabels[] = {
    {"Label16", "已知热力参数", 1200, 360, 2175, 375, "宋体", 15.75, kRed, false},
    {"Label17", "所求热力参数", 6240, 240, 1935, 375, "宋体", 15, kRed, false},
    {"Label24", "过冷水 饱和水", 5760, 720, 1335, 735, "宋体", 15.75, kTeal, true},
    {"Label25", "过热蒸汽饱和蒸汽", 7320, 720, 1335, 615, "宋体", 15, kDarkRed, true},
    {"Label28", "备注：计算火用时用环境参数，如果不输", 4560, 5040, 4695, 375, "宋体", 12, kRed, false},
    {"Label29", "入数值，则计算就按照-273.16K计算", 5040, 5400, 3855, 375, "宋体", 12, kRed, false},
};

// One row of a box column: its label in the window's font and the box or boxes beside it.
struct RowDesign {
    int top;
    const char* label;
    const char* caption;
    int labelLeft, labelWidth, labelHeight;
    int box;        // known column, or the liquid side
    int vapourBox;  // 0 in the known column
};

constexpr int kKnownBoxLeft = 2160;
constexpr int kLiquidBoxLeft = 5640;
constexpr int kVapourBoxLeft = 7320;
constexpr int kBoxWidth = 1335;
constexpr int kBoxHeight = 300;

const RowDesign kRows[] = {
    {1440, "Label7", "压力(MPa)", 840, 1215, 255, 1, 0},
    {1800, "Label8", "温度（度）", 840, 1215, 255, 2, 0},
    {2160, "Label9", "比焓(kJ/kg)", 840, 1215, 255, 3, 0},
    {2520, "Label10", "比熵(kJ/kg K)", 840, 1215, 255, 4, 0},
    {2880, "Label11", "干度（温差）", 840, 1215, 255, 5, 0},
    {3240, "Label27", "环境压力（MPa)", 600, 1335, 255, 24, 0},
    {3600, "Label26", "环境温度（度）", 600, 1455, 375, 25, 0},
    {1440, "Label18", "压力(MPa)", 4320, 1215, 255, 6, 15},
    {1800, "Label19", "温度(度)", 4320, 735, 255, 7, 16},
    {2160, "Label20", "比焓(kJ/kg)", 4320, 1215, 255, 8, 17},
    {2520, "Label21", "比熵(kJ/kg K)", 4320, 1215, 255, 9, 18},
    {2880, "Label22", "干度（温差）", 4320, 1215, 255, 10, 19},
    {3240, "Label23", "比容(m^3/kg)", 4320, 1215, 255, 11, 20},
    {3600, "Label12", "饱和压力(MPa)", 4320, 1215, 255, 12, 21},
    {3960, "Label13", "饱和温度（度）", 4320, 1335, 255, 13, 22},
    {4320, "Label14", "火用 e (kJ/kg)", 4200, 1455, 375, 14, 23},
};

struct ButtonDesign {
    const char* name;
    const char* caption;
    int left, top, width, height;
    double points;
    void (Form177::*click)();
};

const ButtonDesign kButtons[] = {
    {"Command4", "计   算", 960, 4680, 2655, 375, 12, &Form177::Command4_Click},
    {"Command5", "返  回", 960, 5400, 1095, 375, 10.5, &Form177::Command5_Click},
    {"Command6", "退  出", 2520, 5400, 1095, 375, 10.5, &Form177::Command6_Click},
};

// Keyboard focus order; the wrap from the last box back to Combo1 is Qt's own.
constexpr int kTabBoxesBeforeButtons[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int kTabBoxesAfterButtons[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// The request reads the known quantities in this order.
constexpr int kEntryBoxes[Query::kEntryCount] = {1, 2, 3, 4, 5, 24, 25};
constexpr int kFirstResultBox = 6;

// Headings of the two result columns (Label24, Label25).
const char* const kLiquidHeading = "过冷水 饱和水";
const char* const kVapourHeading = "过热蒸汽饱和蒸汽";

// Notices: the boxes they concern take this background, and their sentences stand in a
// panel below the frame, in the free space of the maximized window: at least as wide as the
// frame, at most up to the right edge of the column of large characters.
const QColor kNoticeColour(255, 230, 150);
constexpr int kNoticeLeft = 2640, kNoticeTop = 8520, kNoticeMinWidth = 9255,
              kNoticeMaxWidth = 13695 - kNoticeLeft;

void Mark(QComboBox* box, bool marked) {
    QPalette palette;  // empty: the box inherits the window's colours again
    if (marked) {
        palette = box->palette();
        palette.setColor(QPalette::Base, kNoticeColour);
    }
    box->setPalette(palette);
}

}  // namespace

Form177* Form177::Load() { return loaded_.Load([] { return new Form177; }); }

Form177* Form177::Loaded() { return loaded_.Get(); }

void Form177::Unload() { loaded_.Unload(); }

void Form177::SetFarewell(std::function<void()> showFarewell) { farewell_ = std::move(showFarewell); }

void Form177::SetChartHooks(ChartHooks hooks) { chartHooks_ = std::move(hooks); }

Form177::Form177() {
    setObjectName(QStringLiteral("Form177"));
    setAttribute(Qt::WA_DeleteOnClose);  // the title-bar close control unloads the window
    setWindowTitle(QStringLiteral("计算结果"));
    setFont(FontOf("宋体", 9, QFont::Normal));
    resize(Px(14400), Px(8685));
    setWindowState(Qt::WindowMaximized);
    BuildControls();
    Form_Load();
    combo_[1]->setFocus();
}

Form177::~Form177() { loaded_.Forget(this); }

void Form177::BuildControls() {
    for (const LabelDesign& design : kWindowLabels) MakeLabel(this, design, QFont::Normal, kOpaque);

    auto* frame = new QGroupBox(QStringLiteral("计算结果"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(Twips(2640, 1920, 9255, 6495));
    // An etched box in the window's own colour, so that the opaque labels inside do not
    // stand out as patches against a shaded frame as Fusion draws it. Only the frame takes
    // this style; the controls inside keep the application's.
    if (QStyle* etched = QStyleFactory::create(QStringLiteral("Windows"))) {
        etched->setParent(frame);
        frame->setStyle(etched);
    }

    for (const LabelDesign& design : kFrameLabels) MakeLabel(frame, design, QFont::Normal, kOpaque);

    auto makeBox = [&](int n, int left, int top, const QString& accessibleName) {
        auto* box = new QComboBox(frame);
        box->setObjectName(QStringLiteral("Combo%1").arg(n));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);  // Enter must not grow the empty list
        box->setGeometry(Twips(left, top, kBoxWidth, kBoxHeight));
        box->setAccessibleName(accessibleName);
        combo_[n] = box;
    };
    const QString liquid = QString::fromUtf8(kLiquidHeading) + ' ';
    const QString vapour = QString::fromUtf8(kVapourHeading) + ' ';
    for (const RowDesign& row : kRows) {
        MakeLabel(frame, row.label, row.caption,
                  Twips(row.labelLeft, row.top, row.labelWidth, row.labelHeight), kOpaque);
        const QString caption = QString::fromUtf8(row.caption);
        if (row.vapourBox == 0) {
            makeBox(row.box, kKnownBoxLeft, row.top, caption);
        } else {
            makeBox(row.box, kLiquidBoxLeft, row.top, liquid + caption);
            makeBox(row.vapourBox, kVapourBoxLeft, row.top, vapour + caption);
        }
    }

    std::vector<QWidget*> tabOrder;
    for (int n : kTabBoxesBeforeButtons) tabOrder.push_back(combo_[n]);
    for (const ButtonDesign& design : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(design.caption), frame);
        button->setObjectName(QString::fromUtf8(design.name));
        button->setGeometry(Twips(design.left, design.top, design.width, design.height));
        button->setFont(FontOf("宋体", design.points, QFont::Normal));
        button->setAutoDefault(false);  // Enter and Esc do nothing special here
        connect(button, &QPushButton::clicked, this, design.click);
        tabOrder.push_back(button);
    }
    for (int n : kTabBoxesAfterButtons) tabOrder.push_back(combo_[n]);

    // The charts: a button in the free space under Return and Exit, outside the focus
    // order (F2 reaches it from the keyboard).
    auto* chart = new QPushButton(QStringLiteral("热力性质图 (F2)"), frame);
    chart->setObjectName(QStringLiteral("CommandChart"));
    chart->setGeometry(Twips(960, 5880, 2655, 375));
    chart->setFont(FontOf("宋体", 10.5, QFont::Normal));
    chart->setAutoDefault(false);
    chart->setFocusPolicy(Qt::NoFocus);
    auto openChart = [this] {
        if (chartHooks_.open) chartHooks_.open(this);
    };
    connect(chart, &QPushButton::clicked, this, openChart);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setObjectName(QStringLiteral("ChartShortcut"));
    connect(f2, &QShortcut::activated, this, openChart);

    // Both formulations side by side: beside the chart button, in the free space under the
    // remarks; F3 from the keyboard.
    auto* compare = new QPushButton(QStringLiteral("IFC-67 与 IF97 对照 (F3)"), frame);
    compare->setObjectName(QStringLiteral("CommandCompare"));
    compare->setGeometry(Twips(5640, 5880, 3015, 375));
    compare->setFont(FontOf("宋体", 10.5, QFont::Normal));
    compare->setAutoDefault(false);
    compare->setFocusPolicy(Qt::NoFocus);
    auto openCompare = [this] { CompareWindow::Open(Entries()); };
    connect(compare, &QPushButton::clicked, this, openCompare);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setObjectName(QStringLiteral("CompareShortcut"));
    connect(f3, &QShortcut::activated, this, openCompare);
    for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Selectable by mouse only, so that it stays out of the Tab order.
    noticePanel_ = new QLabel(this);
    noticePanel_->setObjectName(QStringLiteral("NoticePanel"));
    noticePanel_->setTextFormat(Qt::RichText);  // for the spacing between lines
    noticePanel_->setWordWrap(true);
    noticePanel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticePanel_->setFrameShape(QFrame::Box);
    noticePanel_->setMargin(4);
    noticePanel_->setFont(FontOf("宋体", 12, QFont::Normal));
    noticePanel_->setAutoFillBackground(true);
    QPalette palette = noticePanel_->palette();
    palette.setColor(QPalette::Window, kNoticeColour);
    noticePanel_->setPalette(palette);
    noticePanel_->move(Px(kNoticeLeft), Px(kNoticeTop));
    noticePanel_->hide();

    // Calculate from the keyboard; Enter keeps doing nothing special.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &Form177::Command4_Click);

    copyResults_ = new QAction(QStringLiteral("复制全部结果"), this);
    copyResults_->setObjectName(QStringLiteral("CopyAllResults"));
    copyResults_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(copyResults_);
    connect(copyResults_, &QAction::triggered, this, &Form177::CopyResults);
    for (int i = 0; i < Query::kResultCount; ++i) {
        QComboBox* box = combo_[kFirstResultBox + i];
        box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box->lineEdit(), &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint& at) { ResultMenu(box, at); });
    }
}

void Form177::ResultMenu(QComboBox* box, const QPoint& at) {
    QMenu* menu = box->lineEdit()->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("ResultMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(copyResults_);
    menu->popup(box->lineEdit()->mapToGlobal(at));
}

QString Form177::ResultTable() const {
    QString table = QStringLiteral("\t%1\t%2\n").arg(QString::fromUtf8(kLiquidHeading), QString::fromUtf8(kVapourHeading));
    for (const RowDesign& row : kRows) {
        if (row.vapourBox == 0) continue;
        table += QString::fromUtf8(row.caption) + '\t' + combo_[row.box]->currentText() + '\t' +
                 combo_[row.vapourBox]->currentText() + '\n';
    }
    return table;
}

void Form177::CopyResults() { QGuiApplication::clipboard()->setText(ResultTable()); }

QComboBox* Form177::Combo(int n) const { return n >= 1 && n <= 25 ? combo_[n] : nullptr; }

void Form177::Form_Load() {
    for (int n = 1; n <= 25; ++n) combo_[n]->setEditText(QString());
}

Query::EntryTexts Form177::Entries() const {
    Query::EntryTexts entries;
    for (int i = 0; i < Query::kEntryCount; ++i)
        entries[i] = combo_[kEntryBoxes[i]]->currentText().toStdString();
    return entries;
}

void Form177::Command4_Click() {
    const Query::EntryTexts entries = Entries();
    const Query::RequestResult result = Query::Calculate(entries);
    ShowResults(result);
    ShowNotices(result);
    if (!result.ok) ShowFault(QString::fromStdString(result.message));
    lastCalculation_ = Calculation{entries, result};
    if (chartHooks_.calculated) chartHooks_.calculated(this, entries, result);
    if (CompareWindow* compare = CompareWindow::Opened()) compare->Show(entries);
}

void Form177::ShowResults(const Query::RequestResult& result) {
    // On a fault every result box is emptied, so no earlier result stands beside new input.
    for (int i = 0; i < Query::kResultCount; ++i) {
        QComboBox* box = combo_[kFirstResultBox + i];
        box->setEditText(result.ok ? QString::fromStdString(result.texts[i]) : QString());
        box->lineEdit()->setCursorPosition(0);  // a result wider than its box shows its first digits
    }
}

void Form177::ShowNotices(const Query::RequestResult& result) {
    std::array<QStringList, 26> said;  // the sentences concerning each box
    QStringList lines;
    for (const Query::Notice& notice : result.notices) {
        const QString text = QString::fromStdString(notice.text);
        lines << QStringLiteral("<p style=\"margin:0 0 4px 0; line-height:125%\">注意：%1</p>").arg(text.toHtmlEscaped());
        for (int i = 0; i < Query::kResultCount; ++i)
            if (notice.results.test(i)) said[kFirstResultBox + i] << text;
        if (notice.entry >= 0 && notice.entry < Query::kEntryCount) said[kEntryBoxes[notice.entry]] << text;
    }
    for (int n = 1; n <= 25; ++n) {
        QComboBox* box = combo_[n];
        Mark(box, !said[n].isEmpty());
        // A result box's tooltip holds its whole text, whatever the box's width shows.
        QStringList tip;
        if (n >= kFirstResultBox && n < kFirstResultBox + Query::kResultCount && !box->currentText().isEmpty())
            tip << box->currentText();
        box->setToolTip((tip << said[n]).join('\n'));
    }
    noticePanel_->setText(lines.join(QString()));
    noticePanel_->setVisible(!lines.isEmpty());
    PlaceNoticePanel();
}

void Form177::PlaceNoticePanel() {
    const int width = std::clamp(this->width() - Px(kNoticeLeft) - Px(2 * 60), Px(kNoticeMinWidth),
                                 Px(kNoticeMaxWidth));
    noticePanel_->resize(width, noticePanel_->heightForWidth(width));
}

void Form177::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (noticePanel_) PlaceNoticePanel();
}

void Form177::ShowFault(const QString& message) {
    if (faultBox_) faultBox_->close();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Torvanel"), message,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("FaultMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));  // the window speaks Chinese
    // A dialog does not take the window's font: give it the Chinese face, large enough for
    // outline glyphs, and let the message be selected and copied.
    box->setFont(FontOf("宋体", 12, QFont::Normal));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    faultBox_ = box;
    box->open();  // window-modal but not blocking: the click handler returns at once
}

void Form177::Command5_Click() {
    Unload();
    Form177* form = Load();
    form->setWindowTitle(QStringLiteral("热力参数查询"));
    form->show();
}

void Form177::Command6_Click() {
    Unload();
    if (farewell_) farewell_();
}
