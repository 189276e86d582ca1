#include <QApplication>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "mainwindow.h"

int main(int argc, char* argv[]) {
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication app(argc, argv);
  std::unique_ptr<MainWindow> window;
  try {
    window = std::make_unique<MainWindow>();
  } catch (const std::exception& e) {  // the form is missing or incomplete: no window
    std::cerr << "vestrel: " << e.what() << std::endl;
    return 1;
  }
  window->show();
  return app.exec();
}
