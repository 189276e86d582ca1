#include <QApplication>

#include "mainwindow.h"
#include "startup.h"

int main(int argc, char* argv[]) {
  return vestrel::runvestrel(argc, argv, [](MainWindow&) { return QApplication::exec(); });
}
