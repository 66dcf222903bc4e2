// Form2: the farewell window. Its greeting grows; 6.5 s after loading it ends the program.
#pragma once

#include <QWidget>

#include "WindowSupport.h"

class QLabel;

class Form2 : public QWidget {
    Q_OBJECT

public:
    // Loads the window unless it is loaded already (both timers start here); not shown yet.
    static Form2* Load();
    static Form2* Loaded();

    ~Form2() override;

    void Timer1_Timer();  // after 6.5 s: the program ends
    void Timer2_Timer();  // every 40 ms: the greeting grows by a point up to 60 points

private:
    Form2();

    QLabel* greeting_ = nullptr;

    static WindowSupport::LoadedWindow<Form2> loaded_;
};
