// Writes the diagram of the first worked example as a PNG, for the help page:
//   groundvelocitypng FILE
// Light colours and a fixed font, so the picture does not follow the desktop it is made on.
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <iostream>

#include "files/writefile.h"
#include "groundvelocity.h"

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: groundvelocitypng FILE" << std::endl;
    return 2;
  }
  const std::vector<vestrel::LegObservation> legs = {
      {78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}};
  const vestrel::State state = vestrel::solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]);

  QPalette palette;
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  palette.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(15);

  const QImage image = vestrel::groundvelocityimage(vestrel::groundvelocitypicture(legs, state),
                                                    QSize(560, 560), palette, font);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!image.save(&png, "PNG")) {
    std::cerr << argv[1] << ": cannot write: the picture could not be encoded" << std::endl;
    return 1;
  }
  try {
    vestrel::writewhole(argv[1], argv[1], png.data());
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}
