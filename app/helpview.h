// The help page: the program's own page in the folder of the form, opened in the desktop's
// browser, or in a window of the program's own that shows that page and loads nothing
// else. The page may come from a folder from anywhere, as the form may: it is read as
// warily, and a browser is handed only the installed page or one that passes every check.
#pragma once

#include <QUrl>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <string>

class QLabel;
class QMainWindow;
class QObject;
class QString;
class QWidget;

namespace vestrel {

// The help page, in the folder of the form.
inline constexpr char helpfile[] = "docs/help.html";
// The largest help page read, bytes: room for the pilot's whole guide (the program's own
// is some 60 kB) and no more. Rich text takes time that grows faster than its length: a
// megabyte of paragraphs takes seconds.
inline constexpr qint64 helplimit = 128 * 1024;
// Images a help page may show: PNG files beside the page, each of at most 1024 pixels a
// side (4 MB decoded), at most this many of them. The program's page shows one.
inline constexpr int helpimagelimit = 8;
// What hands a page or a web address to the desktop's browser: freedesktop.org's opener,
// as Qt's own services on Unix use it, looked for on the PATH.
inline constexpr char desktopopener[] = "xdg-open";

// The installed help page: in the data folder beside the program (../share/vestrel), where
// the package puts it. Empty when there is none.
QString installedpage();

// Where help is: the page in the folder of the form at formpath when it is there, else the
// installed page, else the program's web site.
QUrl helppage(const QString& formpath);

// Hands url to the desktop's opener, which hands it to the browser, and calls failed
// (once, later, on owner's thread) when there is no opener, it cannot be started, or it
// ends without saying that it succeeded (a status other than 0, or a signal): the browser
// refused the page, or never came. An opener still running is taken to be showing it.
// Qt's own QDesktopServices reports only that an opener started, which is why it is not
// used. The opener belongs to owner: gone with it, it says nothing more.
void opendesktop(const QUrl& url, QObject* owner, const std::function<void()>& failed);

// Why the help page (a local file) may not be handed to the desktop's browser; empty when
// it may: the installed page (installed, as installedpage gives it), or a page that the
// help window would show whole and that holds nothing a browser would load or run beyond
// it (markupfault). Its style sheets, where Qt would read them, are asked of loader as
// helpwindow's are.
std::string browserfault(const QUrl& page, const QString& installed, QObject* loader);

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

// The link to the help page at page in label, which the window follows itself: its text says
// what the help holds, its address is in the tooltip.
void showhelplink(QLabel& label, const QUrl& page);

// Help > About over window: the version and the licence, with the window's icon.
void showabout(QWidget* window);

}  // namespace vestrel
