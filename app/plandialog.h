// File > Print a kneeboard card: a small dialog that asks the speed points of a flight to come
// (their airspeeds, the legs of each, the wind forecast and the paper), read as the command
// reads its --speeds and --wind, and the writing of the card and its empty test card.
#pragma once

#include <QDialog>
#include <QString>

#include "card/pdfreport.h"
#include "card/plan.h"
#include "core/units.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrel {

struct PlanAsked {
  Plan plan;
  Paper paper = Paper::a5;
};

class PlanDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks in the window's units: the speeds in its airspeed unit, the wind in its ground
  // speed unit; the empty card is written in them all.
  PlanDialog(QWidget* parent, const Units& units);

  // The plan the boxes give. Throws std::invalid_argument saying what is wanted where the
  // speeds or the wind cannot be read.
  PlanAsked asked() const;

  // Closes only on boxes that read: else the line under them says why.
  void accept() override;

 private:
  Units units;
  QLineEdit* speeds;
  QComboBox* legs;
  QLineEdit* wind;
  QComboBox* paper;
  QLabel* why;
};

// Where the pilot picks to write the kneeboard card, starting in folder; empty when nowhere.
QString askplanpath(QWidget* window, const QString& folder);

// The empty test card beside the kneeboard card at path: its name with .csv for .pdf.
QString plancardbeside(const QString& path);

// Writes the kneeboard card of asked to path (PDF) and its empty test card beside it, each
// whole or not at all; the card is never written over a file that is there already, which may
// hold a flight typed in, and then nothing is written. Throws std::runtime_error with one line
// that says why, the files named by their names alone. Needs the application object.
void writeplan(const QString& path, PlanAsked asked);

}  // namespace vestrel
