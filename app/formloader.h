// Builds the window from its Designer form without trusting the form: only Qt's own
// standard widgets and layouts, no Designer plugins, no other files read, no links opened,
// every name the window looks up present at most once and of its own class, and nothing
// that would take more than a few seconds or bounded memory to build and show (the limits
// below). Also the window's icon, read just as warily, and the window's one diagnostic
// line on standard output.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <string>

class QMainWindow;
class QWidget;

namespace vestrel {

// An object the window finds in its form by name: the classes it may have there (a
// Designer <action> is a QAction, a <spacer> a "spacer"), and whether the window needs it.
// A name in the table may appear only once in a form, and only as one of its classes.
struct FormName {
  const char* name;
  std::array<const char*, 2> classes;  // the second null when there is only one
  bool required;
};
inline constexpr std::array<const char*, 2> numberbox = {"QDoubleSpinBox", "QSpinBox"};
inline constexpr FormName formnames[] = {
    {"boxIAS1", numberbox, true},
    {"boxIAS2", numberbox, true},
    {"boxIAS3", numberbox, true},
    {"boxGS1", numberbox, true},
    {"boxGS2", numberbox, true},
    {"boxGS3", numberbox, true},
    {"boxTrk1", numberbox, true},
    {"boxTrk2", numberbox, true},
    {"boxTrk3", numberbox, true},
    {"boxT1", numberbox, true},
    {"boxT2", numberbox, true},
    {"boxT3", numberbox, true},
    {"boxAlt1", numberbox, true},
    {"boxAlt2", numberbox, true},
    {"boxAlt3", numberbox, true},
    {"solvebutton", {"QPushButton"}, true},
    {"advertise", {"QLabel"}, true},
    {"wind_output", {"QLabel"}, true},
    {"cal_output", {"QLabel"}, true},
    {"details_output", {"QLabel"}, false},
    {"boxIAS4", numberbox, false},
    {"boxGS4", numberbox, false},
    {"boxTrk4", numberbox, false},
    {"boxT4", numberbox, false},
    {"boxAlt4", numberbox, false},
    {"useleg4", {"QCheckBox"}, false},
    {"groundvelocity_view", {"QWidget"}, false},  // a placeholder the window paints itself
    {"copybutton", {"QPushButton"}, false},
    {"unitIAS", {"QLabel"}, false},  // the unit beside each row of boxes, told as chosen
    {"unitGS", {"QLabel"}, false},
    {"unitT", {"QLabel"}, false},
    {"unitAlt", {"QLabel"}, false},
    {"openaction", {"QAction"}, false},  // File > Open, Open a GPS track, Save, Quit
    {"opentrackaction", {"QAction"}, false},
    {"saveaction", {"QAction"}, false},
    {"planaction", {"QAction"}, false},  // File > Print a kneeboard card
    {"quitaction", {"QAction"}, false},
    {"speedkt", {"QAction"}, false},  // the units, one action each
    {"speedmph", {"QAction"}, false},
    {"speedkmh", {"QAction"}, false},
    {"temperatureF", {"QAction"}, false},
    {"temperatureC", {"QAction"}, false},
    {"altitudeft", {"QAction"}, false},
    {"altitudem", {"QAction"}, false},
    {"oatindicated", {"QAction"}, false},  // the temperatures a panel gauge's
    {"helpaction", {"QAction"}, false},    // Help: the page, its part on vestrel-card, About
    {"manualaction", {"QAction"}, false},
    {"aboutaction", {"QAction"}, false},
};

// The program's help on the web: the one link target a text of the form may name.
inline constexpr char helpsite[] = "https://vestrel.example.org/blog/vestrel/";

// The largest form file read, bytes: far above any real form, far below harm.
inline constexpr qint64 formlimit = 4 * 1024 * 1024;
// The largest icon, pixels a side: an icon this size still fits one request to the X
// server; larger ones are refused by their header, before decoding. Icon sizes in a form
// (iconSize) are held to the same.
inline constexpr int iconlimit = 1024;

// What a form may ask of the window, so that any form that passes is built and shown in a
// few seconds and bounded memory. The project's own form stays far inside each.
// Sizes, positions and spacings in pixels: a 4K screen's width and some. The window itself
// at this minimum size takes 64 MB of pixels.
inline constexpr int sizelimit = 4096;
// Fonts in points (or pixels): letters of a few lines' height on any screen.
inline constexpr int fontlimit = 256;
// Rows, columns and items in all (of tables, trees, lists, grids, tables in rich text), a
// slider's ticks: more than a window can show at once.
inline constexpr int countlimit = 1000;
// Characters of one text, and of all texts in a form: the rich-text and Markdown readers
// take time that grows with the square of a text's length. The project's form has 3496 in
// all, 136 at most in one.
inline constexpr int textlimit = 2048;
inline constexpr int textbudget = 32768;
// Characters of Markdown shown in all (a label's text in Markdown, a text box's markdown):
// a label lays its Markdown out anew dozens of times, each time in time that grows with the
// square of the spans in it; 512 characters take a tenth of a second.
inline constexpr int markdownbudget = 512;
// Elements of a form: each may make the loader search all the others (a tab stop does).
// The project's form has 680.
inline constexpr int elementlimit = 20000;
// Elements nested in a form; the project's form uses 12.
inline constexpr int depthlimit = 64;
// Widgets, layouts, actions and spacers in a form, named or not; the project's has 74.
inline constexpr int objectlimit = 1000;
// Of those, widgets that cost Qt tens of objects or milliseconds each (a calendar 5 ms and
// 250 kB, a dock 3 ms): a thousand would take seconds to build.
inline constexpr int heavylimit = 100;
// Attributes of one element: Designer writes at most 13 (a gradient's). The XML reader
// compares each attribute of an element with every one before it.
inline constexpr int attributelimit = 32;
// Tables within tables in a text: laying them out takes twice as long for each level (14
// levels, a second and a half a label).
inline constexpr int tabledepthlimit = 4;
// Layouts within layouts with no widget between: grid and form layouts of word-wrapped
// labels take twice as long to lay out for each level (22 levels, 37 s). The project's
// form nests 2.
inline constexpr int layoutdepthlimit = 8;

// The form's file name, wherever findform finds it.
inline constexpr char formfile[] = "UIvestrel.ui";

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

// The PNG image at path; a null image when the file is missing, not a regular file,
// unreadable, or larger than sidelimit pixels a side by its header (before decoding).
QImage loadpng(const QString& path, int sidelimit);
// The size of the PNG image at path by its header, nothing decoded; invalid when the file
// is missing, not a regular file, or not a PNG image.
QSize pngsize(const QString& path);

// Window icon from path, a PNG image; the default (null) icon when the file is missing,
// not a regular file, unreadable, or larger than 1024x1024 pixels by its header.
QIcon loadicon(const QString& path);

// Writes one line to standard output without ever blocking or killing the window: a full
// or closed pipe drops it.
void diagnosticline(const char* line);

}  // namespace vestrel
