// Fuzz target for the form loader. Each input is written as the form "UIvestrel.ui" in a
// working folder of the target's own and the window is built exactly as start-up builds it
// (offscreen). Start-up either succeeds, with each of the 19 names the window needs there
// exactly once and each optional name at most once, each of its own class, and a window
// that paints, or fails with one line of reason. Anything else is a finding: a sanitizer
// report, a crash, a throw that is not a std::exception, a failure of several lines or
// none, or a build or a painting that never ends.
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "formloader.h"
#include "mainwindow.h"
#include "startup.h"

namespace {

QByteArray workfolder;  // made in the system's folder for temporary files

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "%s: \"%s\"\n", what, detail.c_str());
  std::abort();
}

void removeworkfolder() {
  QFile::remove(QStringLiteral("UIvestrel.ui"));
  rmdir(workfolder.constData());
}

// Qt says much about odd forms; start-up folds it into its failure line or passes it on.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  workfolder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/form_fuzzer.XXXXXX"));
  if (mkdtemp(workfolder.data()) == nullptr || chdir(workfolder.constData()) != 0) std::abort();
  std::atexit(removeworkfolder);
  static int argc = 1;
  static char name[] = "form_fuzzer";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt keeps its offscreen screen past the application object's end, so
  // the application stays for the whole run and all of Qt's state stays reachable.
  static QApplication* const application = new QApplication(argc, argv);
  static_cast<void>(application);
  QStandardPaths::setTestModeEnabled(true);  // the window's settings: never the user's
  qInstallMessageHandler(quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    QFile form(QStringLiteral("UIvestrel.ui"));
    if (!form.open(QFile::WriteOnly | QFile::Truncate)) std::abort();
    form.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  try {
    const std::unique_ptr<MainWindow> window = vestrel::buildwindow();
    for (const vestrel::FormName& entry : vestrel::formnames) {
      const QList<QObject*> found = window->findChildren<QObject*>(QLatin1String(entry.name));
      require(entry.required ? found.size() == 1 : found.size() <= 1,
              entry.required ? "a required name not there exactly once"
                             : "an optional name there twice",
              entry.name);
      for (const QObject* object : found)
        require(std::any_of(entry.classes.begin(), entry.classes.end(),
                            [&](const char* c) { return c != nullptr && object->inherits(c); }),
                "a name of another class than its own", entry.name);
    }
    // Painted as the screen would show it: painting too must end soon in bounded memory.
    static_cast<void>(window->grab());
  } catch (const std::exception& e) {
    const std::string line = e.what();
    require(!line.empty(), "empty start-up failure", line);
    for (const char c : line)
      require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "start-up failure not one line",
              line);
  } catch (...) {
    std::fputs("start-up threw something that is not a std::exception\n", stderr);
    std::abort();
  }
  return 0;
}
