// The help page: the program's own page in the folder of the form, opened in the desktop's
// browser, or where there is none in a window of the program's own that shows that page
// and loads nothing else. The page may come from a folder from anywhere, as the form may:
// it is read as warily.
#pragma once

#include <QUrl>
#include <QVariant>
#include <QtGlobal>

class QMainWindow;
class QObject;
class QString;
class QWidget;

namespace vestrel {

// The help page, in the folder of the form.
inline constexpr char helpfile[] = "docs/help.html";
// The largest help page read, bytes: over twice the program's own (28 kB). Rich text
// takes time that grows faster than its length: a megabyte of paragraphs takes seconds.
inline constexpr qint64 helplimit = 64 * 1024;
// Images a help page may show: PNG files beside the page, each of at most 1024 pixels a
// side (4 MB decoded), at most this many of them. The program's page shows one.
inline constexpr int helpimagelimit = 8;

// Where help is: the page in the folder of the form at formpath when it is there, else the
// program's web site.
QUrl helppage(const QString& formpath);

// Hands url to the desktop (its browser, or what opens pages of that kind) and says whether
// one took it. Qt's complaint when none is there ("Unable to detect a launcher") is held
// back: the caller says what happens instead.
bool opendesktop(const QUrl& url);

// A window of owner's that shows the help page (a local file) in a browser of its own. A
// link within the page moves within it; an https link goes to the desktop, or when there
// is none to a line in the window's status bar; no other link is followed. Whatever the
// page would load (images, style sheets) is asked of loader's invokable
// loadResource(int, QUrl), which is to serve helpresource; the page's document is
// loader's. Throws std::runtime_error with the reason when the page cannot be read, is
// larger than helplimit, or holds what a form's texts may not (fonts, sizes or tables too
// large to lay out in good time).
QMainWindow* helpwindow(const QUrl& page, QObject* loader, QWidget* owner);

// What the help page may load: a PNG image beside it, of at most 1024 pixels a side (by its
// header, before decoding), while fewer than helpimagelimit have been asked for (counted
// in asked). Any other image is one transparent pixel and any other resource empty, never
// null: Qt would otherwise read the file the page names itself.
QVariant helpresource(int type, const QUrl& name, const QUrl& page, int& asked);

}  // namespace vestrel
