// Form1: the splash window. Its title grows for a moment; after four seconds it hands over
// to the query window.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "WindowSupport.h"

class QLabel;
class QTimer;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // Loads the window unless it is loaded already (both timers start here); not shown yet.
    static Form1* Load();
    static Form1* Loaded();
    // Hides and destroys the loaded window, which stops its timers. Deferred, because the
    // window unloads itself from inside its own timer.
    static void Unload();

    ~Form1() override;

    void Timer1_Timer();  // every 30 ms: the title grows by a point up to 50 points
    void Timer2_Timer();  // after 4 s: hand over to the query window

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Form1();

    QPixmap picture_;
    QLabel* title_ = nullptr;

    static WindowSupport::LoadedWindow<Form1> loaded_;
};
