// A window under test: started in a folder of its own that holds the project's form and
// icon, its widgets found by name.
#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Copies the project's form and its icon into folder, where a window started there finds
// them; false when a copy fails.
inline bool copyprojectform(const QString& folder) {
  for (const char* file : {"UIvestrel.ui", "icon.png"})
    if (!QFile::copy(QStringLiteral(VESTREL_APP_DIR "/") + file, folder + '/' + file)) return false;
  return true;
}

// The window's child of that name and kind; a test without it cannot go on.
template <typename T>
T* namedchild(const QObject* window, const QString& name) {
  T* w = window->findChild<T*>(name);
  if (w == nullptr) qFatal("no widget %s", qPrintable(name));
  return w;
}

// Opens path in window as File > Open does, and waits, the event loop running, until what
// the file gives is shown; false when that takes more than a minute.
template <typename Window>
bool openandwait(Window& window, const QString& path) {
  QSignalSpy read(&window, &Window::fileread);
  window.openfile(path);
  return read.wait(60000);
}

// A test case's scratch working directory with the project's form, and its scratch settings
// folder: the window's choices go there, never to the user's.
struct WindowFolder {
  QTemporaryDir folder;
  QTemporaryDir settings;
  QString previousfolder;

  // Before any settings are read or a window is made; false when a folder or the form's
  // copy cannot be made.
  bool enterfolder() {
    if (!folder.isValid() || !settings.isValid()) return false;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    if (!copyprojectform(folder.path())) return false;
    previousfolder = QDir::currentPath();
    return QDir::setCurrent(folder.path());
  }
  void leavefolder() const { QDir::setCurrent(previousfolder); }
  // Settings as though none had been kept.
  void clearsettings() const {
    QSettings(settings.filePath(QStringLiteral("vestrel/vestrel.conf")), QSettings::NativeFormat)
        .clear();
  }
};
