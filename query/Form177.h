// Form177: the query window. Seven entry boxes, eighteen result boxes, three buttons.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "WindowSupport.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace Query {
struct RequestResult;
}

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

    ~Form177() override;

    // Box n (1..25) as the user sees it.
    QComboBox* Combo(int n) const;

    void Form_Load();
    void Command4_Click();  // Calculate
    void Command5_Click();  // Return
    void Command6_Click();  // Exit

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

    static WindowSupport::LoadedWindow<Form177> loaded_;
    static std::function<void()> farewell_;
};
