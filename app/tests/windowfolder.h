// A window under test: started in a folder of its own that holds the project's form and
// icon, its widgets found by name.
#pragma once

#include <QFile>
#include <QObject>
#include <QString>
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
