// The comparison view: the query window's entries computed by IFC-67 and by IAPWS-IF97,
// side by side with their difference. A window of its own beside the query window; it
// follows each calculation while it is open.
#pragma once

#include <QWidget>

#include "Compare.h"

class QLabel;
class QTableWidget;

class CompareWindow : public QWidget {
    Q_OBJECT

public:
    // Opens the view (or raises the open one) for these entries.
    static CompareWindow* Open(const Query::EntryTexts& entries);
    // The open view, or nullptr.
    static CompareWindow* Opened();

    ~CompareWindow() override;

    // Computes both formulations for the entries and shows them.
    void Show(const Query::EntryTexts& entries);
    const Query::Comparison& Shown() const { return shown_; }

    // The two tables as tab-separated text with their headings, for the clipboard.
    QString Table() const;

private:
    CompareWindow();

    Query::Comparison shown_;
    QTableWidget* sides_[2] = {};  // liquid side, vapour side
    QLabel* remarks_ = nullptr;    // faults and IF97's notices
};
