// Module2: start-up of the desktop program and the end of it.
#pragma once

#include <functional>

namespace Module2 {

// Start-up: maps the Chinese font names, loads Qt's Simplified Chinese texts, wires the query window's Exit to the farewell
// window, then loads and shows the splash window Form1 and returns. The event loop keeps
// the program alive while a window is open.
void Main();

// Maps "宋体" and "楷体_GB2312", the names the windows ask for, to the AR PL faces
// installed on Debian. Does its work once however often it is called.
void SubstituteFonts();

// Installs Qt's own Simplified Chinese translations (the Undo/Copy/Paste menu of a box,
// standard buttons), from Qt's translations folder; false when they are not installed.
// Does its work once however often it is called.
bool LoadQtTranslations();

// Ends the program at once: every window is closed without further events and the event
// loop returns. The farewell window calls it.
void EndProgram();

// Replaces what EndProgram does (a test keeps its process alive this way); an empty
// function restores the real ending.
void SetEndProgram(std::function<void()> end);

}  // namespace Module2
