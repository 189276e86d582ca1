#include "pointpicker.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "card/reduce.h"
#include "core/text.h"
#include "pointfile.h"

namespace vestrel {

namespace {

// A list in a dialog over window: picked is told the index its row (or its row's parent)
// holds, where refusal has nothing against it. Rows are added to the list, then the dialog is
// opened.
struct PickList {
  QDialog* dialog;
  QTreeWidget* list;
  QLabel* note;
  QPushButton* open;
  Refusal refusal;
};

std::size_t indexof(const QTreeWidgetItem* item) {
  return static_cast<std::size_t>(item->data(0, Qt::UserRole).toULongLong());
}

PickList picklist(QWidget* window, const QString& title, const QString& accessiblename,
                  const QStringList& headers, const Refusal& refusal, const Picked& picked) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("pointlist"));
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* list = new QTreeWidget(dialog);
  list->setObjectName(QStringLiteral("points"));
  list->setAccessibleName(accessiblename);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setHeaderLabels(headers);
  auto* note = new QLabel(dialog);
  note->setObjectName(QStringLiteral("pointnote"));
  note->setWordWrap(true);
  note->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(list);
  layout->addWidget(note);
  layout->addWidget(buttons);
  QPushButton* open = buttons->button(QDialogButtonBox::Open);
  // Only a row that can be opened is picked: greyed ones cannot be made current.
  const auto openable = [list] {
    const QTreeWidgetItem* item = list->currentItem();
    return item != nullptr && !item->isDisabled();
  };
  QObject::connect(list, &QTreeWidget::currentItemChanged, open,
                   [open, openable] { open->setEnabled(openable()); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemActivated, dialog, [dialog, openable] {
    if (openable()) dialog->accept();
  });
  QObject::connect(dialog, &QDialog::accepted, window, [list, refusal, picked] {
    const QTreeWidgetItem* item = list->currentItem();
    if (item != nullptr && refusal(indexof(item)).isEmpty()) picked(indexof(item));
  });
  return {dialog, list, note, open, refusal};
}

void openlist(const PickList& pick) {
  // Rows that cannot be opened greyed, with why; the first that can, current.
  QTreeWidgetItem* first = nullptr;
  int refused = 0;
  for (int i = 0; i < pick.list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = pick.list->topLevelItem(i);
    const QString why = pick.refusal(indexof(row));
    if (why.isEmpty()) {
      if (first == nullptr) first = row;
      continue;
    }
    ++refused;
    row->setDisabled(true);  // and its legs with it
    const auto explain = [&why](QTreeWidgetItem* item) {
      for (int c = 0; c < item->columnCount(); ++c) item->setToolTip(c, why);
    };
    explain(row);
    for (int k = 0; k < row->childCount(); ++k) explain(row->child(k));
  }
  if (refused > 0) {
    pick.note->setText(first == nullptr
                           ? QStringLiteral("None of these can be opened in the window: each "
                                            "row's tooltip says why.")
                           : QStringLiteral("Greyed rows cannot be opened in the window: each "
                                            "one's tooltip says why."));
    pick.note->show();
  }
  pick.list->setCurrentItem(first);
  pick.open->setEnabled(first != nullptr);
  pick.list->header()->resizeSections(QHeaderView::ResizeToContents);
  pick.dialog->resize(pick.dialog->sizeHint().expandedTo(QSize(560, 320)));
  pick.dialog->open();
}

}  // namespace

void pickpoint(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
               const Refusal& refusal, const Picked& picked) {
  const bool log = !file.times.empty();
  QStringList headers{QStringLiteral("Point")};
  if (log) headers << QStringLiteral("Time");
  headers << QStringLiteral("IAS (%1)").arg(QLatin1String(unitname(u.airspeed)))
          << QStringLiteral("Altitude (%1)").arg(QLatin1String(unitname(u.altitude)))
          << QStringLiteral("Legs") << QStringLiteral("Warnings");
  const PickList pick =
      picklist(window, QStringLiteral("Open a speed point of %1").arg(name),
               QStringLiteral("Speed points in %1").arg(name), headers, refusal, picked);
  pick.list->setRootIsDecorated(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (std::size_t i = 0; i < file.points.size(); ++i) {
    const CardRow row = reducecard({file.points[i]}).front();
    QStringList cells{QString::number(row.point)};
    if (log) cells << QString::fromStdString(file.times[i]);
    cells << QString::fromStdString(fixedtext(speedfromkt(row.kias, u.airspeed), 0, 1))
          << QString::fromStdString(fixedtext(altfromft(row.alt, u.altitude), 0, 0))
          << QString::number(row.legs) << QString::fromStdString(row.warning);
    auto* item = new QTreeWidgetItem(pick.list, cells);
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  QApplication::restoreOverrideCursor();
  openlist(pick);
}

void picklegs(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
              const Refusal& refusal, const Picked& picked) {
  const PickList pick =
      picklist(window, QStringLiteral("Open the legs of a speed point of %1").arg(name),
               QStringLiteral("Steady legs of %1, grouped by time").arg(name),
               {QStringLiteral("Point"), QStringLiteral("Leg"), QStringLiteral("Time (UTC)"),
                QStringLiteral("Track (deg T)"),
                QStringLiteral("GS (%1)").arg(QLatin1String(unitname(u.groundspeed)))},
               refusal, picked);
  for (std::size_t g = 0; g < file.groups.size(); ++g) {
    const std::vector<std::size_t>& group = file.groups[g];
    const FlightLeg &first = file.legs[group.front()], &last = file.legs[group.back()];
    auto* row = new QTreeWidgetItem(
        pick.list, {QString::number(g + 1),
                    QString::number(group.size()) +
                        (group.size() == 1 ? QStringLiteral(" leg") : QStringLiteral(" legs")),
                    QString::fromStdString(first.starttext + " to " + last.endtext)});
    row->setData(0, Qt::UserRole, static_cast<qulonglong>(g));
    for (std::size_t k = 0; k < group.size(); ++k) {
      const FlightLeg& l = file.legs[group[k]];
      auto* leg = new QTreeWidgetItem(
          row,
          {QString(), QString::number(k + 1), QString::fromStdString(l.starttext),
           QString::fromStdString(fixedtext(l.track, 0, 0)),
           QString::fromStdString(fixedtext(speedfromkt(l.groundspeed, u.groundspeed), 0, 1))});
      leg->setData(0, Qt::UserRole, static_cast<qulonglong>(g));
    }
  }
  pick.list->expandAll();
  openlist(pick);
}

}  // namespace vestrel
