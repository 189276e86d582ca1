// The method's picture as a widget of the window: painted from the last result.
#pragma once

#include <QPainter>
#include <QWidget>

#include "groundvelocity.h"

// The method's picture of the last result: ground velocities, wind and true-airspeed circle.
class GroundVelocityView : public QWidget {
 public:
  using QWidget::QWidget;

  void setpicture(const vestrel::GroundVelocityPicture& p) {
    picture = p;
    setAccessibleDescription(vestrel::groundvelocitycaption(picture).join(QLatin1Char('\n')));
    update();
  }
  void showstale(bool stale) {
    if (picture.stale == stale) return;
    picture.stale = stale;
    update();
  }
  void setunit(vestrel::SpeedUnit unit) {
    if (picture.unit == unit) return;
    picture.unit = unit;
    setAccessibleDescription(vestrel::groundvelocitycaption(picture).join(QLatin1Char('\n')));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    vestrel::paintgroundvelocity(painter, rect(), picture, palette(), font());
  }

 private:
  vestrel::GroundVelocityPicture picture;
};
