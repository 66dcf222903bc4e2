// Form177: the query window. Seven entry boxes, eighteen result boxes, three buttons.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "Request.h"
#include "WindowSupport.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

class Form177 : public QWidget {
    Q_OBJECT

public:
    // Loads the window (built in its design state, maximized, every box empty) unless it is
    // loaded already, and returns it. Not shown yet.
    static Form177* Load();
    // The loaded window, or nullptr.
    static Form177* Loaded();
    // Hides the loaded window and destroys it with everything typed into it. Deletion is
    // deferred because Return and Exit unload the window from inside its own button click.
    static void Unload();

    // What Exit hands over to once the window is unloaded. The shell sets it to its farewell
    // window; the window itself knows nothing of the shell.
    static void SetFarewell(std::function<void()> showFarewell);

    // What the chart button and F2 open, and who hears of each calculation: set by the shell
    // to the chart window, so that the window itself knows nothing of the charts.
    struct ChartHooks {
        std::function<void(Form177*)> open;
        std::function<void(Form177*, const Query::EntryTexts&, const Query::RequestResult&)> calculated;
    };
    static void SetChartHooks(ChartHooks hooks);
    // The entries and answer of the latest Calculate in this window, if any.
    using Calculation = std::pair<Query::EntryTexts, Query::RequestResult>;
    const std::optional<Calculation>& LastCalculation() const { return lastCalculation_; }

    ~Form177() override;

    // Box n (1..25) as the user sees it.
    QComboBox* Combo(int n) const;

    void Form_Load();
    void Command4_Click();  // Calculate
    void Command5_Click();  // Return
    void Command6_Click();  // Exit

    // The seven entry texts in the request's reading order.
    Query::EntryTexts Entries() const;

    // The eighteen result boxes as a tab-separated table with the row labels and the two
    // column headings, as "copy all results" puts it on the clipboard.
    QString ResultTable() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Form177();
    void BuildControls();
    void ShowFault(const QString& message);
    void ShowResults(const Query::RequestResult& result);
    void ShowNotices(const Query::RequestResult& result);
    void PlaceNoticePanel();
    void ResultMenu(QComboBox* box, const QPoint& at);
    void CopyResults();

    std::array<QComboBox*, 26> combo_{};  // slot 0 unused, as in the box names
    QPointer<QWidget> faultBox_;
    QLabel* noticePanel_ = nullptr;  // below the frame, shown only while there are notices
    QAction* copyResults_ = nullptr;
    std::optional<Calculation> lastCalculation_;

    static WindowSupport::LoadedWindow<Form177> loaded_;
    static std::function<void()> farewell_;
    static ChartHooks chartHooks_;
};
