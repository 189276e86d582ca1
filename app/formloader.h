// Builds the window from its Designer form without trusting the form: only Qt's own
// standard widgets and layouts, no Designer plugins, no other files read, every name the
// window looks up present at most once. Also the window's icon, read just as warily, and
// the window's one diagnostic line on standard output.
#pragma once

#include <QIcon>
#include <QString>
#include <array>
#include <functional>

class QMainWindow;
class QWidget;

namespace vestrel {

// Object names the window finds in its form. The required ones must be there, the
// optional ones may be missing; none may appear twice.
inline constexpr std::array<const char*, 19> requirednames = {
    "boxIAS1", "boxIAS2",     "boxIAS3",   "boxGS1",      "boxGS2",    "boxGS3",  "boxTrk1",
    "boxTrk2", "boxTrk3",     "boxT1",     "boxT2",       "boxT3",     "boxAlt1", "boxAlt2",
    "boxAlt3", "solvebutton", "advertise", "wind_output", "cal_output"};
inline constexpr std::array<const char*, 9> optionalnames = {
    "details_output",      "boxIAS4",   "boxGS4", "boxTrk4", "boxT4", "boxAlt4", "useleg4",
    "groundvelocity_view", "copybutton"};

// The largest form file read, bytes: far above any real form, far below harm.
inline constexpr qint64 formlimit = 4 * 1024 * 1024;
// The largest icon, pixels a side: an icon this size still fits one request to the X
// server; larger ones are refused by their header, before decoding.
inline constexpr int iconlimit = 1024;

// The program's form: "UIvestrel.ui" in the working directory when there is one there,
// else in the installed data folder ../share/vestrel beside the program, else beside the
// program. A folder has the form when anything by that name is there: a form there that
// cannot be read is refused, not passed over. Throws std::runtime_error naming every
// place looked in when none has it.
QString findform();

// The icon "icon.png" in the folder of the form at formpath.
QString iconbeside(const QString& formpath);

// Makes a widget of an allowed class for the loader, or returns nullptr to let the loader
// make the standard one. Lets the window substitute its own subclasses (e.g. spin boxes).
using WidgetMaker =
    std::function<QWidget*(const QString& className, QWidget* parent, const QString& name)>;

// Builds the form file at path into window (its central widget, menu bar, status bar become
// the window's own). Throws std::runtime_error with a one-line message on any refusal:
// "path: what" or, where the form is at fault, "path:line: what".
void loadform(QMainWindow* window, const QString& path, const WidgetMaker& make = nullptr);

// Window icon from path, a PNG image; the default (null) icon when the file is missing,
// not a regular file, unreadable, or larger than 1024x1024 pixels by its header.
QIcon loadicon(const QString& path);

// Writes one line to standard output without ever blocking or killing the window: a full
// or closed pipe drops it.
void diagnosticline(const char* line);

}  // namespace vestrel
