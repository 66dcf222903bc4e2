/*
 * Creates the application, has Module2 start the windows, runs the loop.
 */
#include <QApplication>

#include "Module2.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Module2::Main();
    return QApplication::exec();
}
