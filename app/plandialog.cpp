#include "plandialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "card/planpdf.h"
#include "files/fileidentity.h"
#include "files/writefile.h"
#include "pointfile.h"

namespace vestrel {

PlanDialog::PlanDialog(QWidget* parent, const Units& units) : QDialog(parent), units(units) {
  setWindowTitle(QStringLiteral("Print a kneeboard card"));
  speeds = new QLineEdit(this);
  speeds->setObjectName(QStringLiteral("planspeeds"));
  speeds->setPlaceholderText(QStringLiteral("60,70,80; empty: to write in"));
  legs = new QComboBox(this);
  legs->setObjectName(QStringLiteral("planlegs"));
  legs->addItem(QStringLiteral("4, on a box"), planlegsbox);
  legs->addItem(QStringLiteral("3, 120 deg apart"), planlegsfew);
  wind = new QLineEdit(this);
  wind->setObjectName(QStringLiteral("planwind"));
  wind->setPlaceholderText(QStringLiteral("240/15; empty: none forecast"));
  paper = new QComboBox(this);
  paper->setObjectName(QStringLiteral("planpaper"));
  for (const auto& [name, size] : {std::pair{"A5, two points a page", Paper::a5},
                                   {"A4", Paper::a4},
                                   {"Letter", Paper::letter},
                                   {"half-Letter, two points a page", Paper::halfletter}})
    paper->addItem(QLatin1String(name), static_cast<int>(size));
  why = new QLabel(this);
  why->setObjectName(QStringLiteral("planwhy"));
  why->setWordWrap(true);
  auto* form = new QFormLayout;
  const QString unit = QLatin1String(unitname(units.airspeed));
  form->addRow(QStringLiteral("Indicated airspeeds, %1:").arg(unit), speeds);
  form->addRow(QStringLiteral("Legs a point:"), legs);
  form->addRow(QStringLiteral("Wind forecast, from deg / %1:")
                   .arg(QLatin1String(unitname(units.groundspeed))),
               wind);
  form->addRow(QStringLiteral("Paper:"), paper);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &PlanDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(why);
  layout->addWidget(buttons);
}

PlanAsked PlanDialog::asked() const {
  PlanAsked a;
  a.plan.units = units;
  a.plan.legs = legs->currentData().toInt();
  a.paper = static_cast<Paper>(paper->currentData().toInt());
  const std::string typed = speeds->text().trimmed().toStdString();
  try {
    if (!typed.empty()) a.plan.speeds = readplanspeeds(typed);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("The speeds: " + std::string(e.what()) + ".");
  }
  const std::string forecast = wind->text().trimmed().toStdString();
  try {
    if (!forecast.empty()) a.plan.wind = readplanwind(forecast);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("The wind: " + std::string(e.what()) + ".");
  }
  return a;
}

void PlanDialog::accept() {
  try {
    asked();
  } catch (const std::invalid_argument& e) {
    why->setText(QString::fromStdString(e.what()));
    return;
  }
  QDialog::accept();
}

QString askplanpath(QWidget* window, const QString& folder) {
  return askwritepath(window, QStringLiteral("Write the kneeboard card"), folder,
                      QStringLiteral("Kneeboard cards (*.pdf)"), QStringLiteral("pdf"));
}

QString plancardbeside(const QString& path) {
  const QString stem =
      path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
  return stem + QStringLiteral(".csv");
}

void writeplan(const QString& path, PlanAsked asked) {
  const QString card = plancardbeside(path);
  const std::string cardpath = QFile::encodeName(card).toStdString();
  const std::string cardname = QFileInfo(card).fileName().toStdString();
  if (identify(cardpath).kind != FileKind::absent)
    throw std::runtime_error(cardname +
                             " is there already, and may hold a flight typed in: nothing is "
                             "written; move it, or name the kneeboard card otherwise");
  asked.plan.cardname = cardname;
  writewhole(QFile::encodeName(path).toStdString(), QFileInfo(path).fileName().toStdString(),
             planpdf(asked.plan, asked.paper));
  writewhole(cardpath, cardname, QByteArray::fromStdString(plancard(asked.plan)));
}

}  // namespace vestrel
