// Start-up, shared by the program and the test driver that starts it the same way: the
// standard descriptors made safe, the application object, then the window or the one-line
// start-up failure.
#pragma once

#include <functional>
#include <memory>

class MainWindow;

namespace vestrel {

// Makes the standard descriptors safe for a window; call it before anything opens a
// descriptor. Any of 0, 1 and 2 that is closed is opened on /dev/null (else the display
// connection could take 1 and the diagnostic lines would go into it), and a write to a
// pipe that nobody reads fails instead of killing the process.
void guardstdio();

// Builds the window. Qt's messages meanwhile are held back: passed on once the window
// stands, or folded into the one-line message of the std::runtime_error thrown. A fatal
// message from Qt ends the process at once, with that line and exit status 1.
std::unique_ptr<MainWindow> buildwindow();

// The whole program: guardstdio, the application object given the arguments, the window,
// then run with the shown window (the program runs the event loop). A failure to start (no
// display, no window from the form) is one line on standard error, "vestrel: " and the
// reason with Qt's messages folded in, and exit status 1.
int runvestrel(int& argc, char** argv, const std::function<int(MainWindow&)>& run);

}  // namespace vestrel
