// The floor for Vestrel's start-up: a window with one label, started the way Vestrel starts
// (high-DPI attribute, application object, show, event loop) but with no form to load,
// no icon and no solver. Measured by scripts/bench-startup.sh; not installed.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Vestrel Airspeed Calibration"));
  label.setWindowTitle(QStringLiteral("Bare window"));
  label.show();
  return app.exec();
}
