#include "pointfile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/text.h"
#include "files/openinput.h"
#include "files/writefile.h"
#include "flightlog/flightlog.h"
#include "flightlog/input.h"
#include "flightlog/legs.h"
#include "verdicttext.h"

namespace vestrel {

namespace {

// A card's faults in one line: the first, and how many more. The list ends, past its
// limit, in a line "name: N more faults not listed".
std::string firstfault(const std::string& faults, const std::string& name) {
  const std::size_t end = faults.find('\n');
  if (end == std::string::npos) return faults;
  long long more = 0;
  for (std::size_t at = end; at != std::string::npos; at = faults.find('\n', at + 1)) ++more;
  const std::string_view last = std::string_view(faults).substr(faults.rfind('\n') + 1);
  const std::string_view count = last.substr(std::min(last.size(), name.size() + 2));
  long long notlisted = 0;
  const auto [stop, error] = std::from_chars(count.data(), count.data() + count.size(), notlisted);
  if (last.substr(0, name.size() + 2) == name + ": " && error == std::errc() &&
      std::string_view(stop, count.data() + count.size() - stop).substr(0, 11) == " more fault")
    more += notlisted - 1;
  return faults.substr(0, end) + " (and " + std::to_string(more) +
         (more == 1 ? " more fault)" : " more faults)");
}

}  // namespace

PointsFile readpointsfile(const QString& path) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  InputFile input =
      openflightinput(QFile::encodeName(path).toStdString(), name, {pointfilelimit, false});
  PointsFile file;
  try {
    FlightInput read = readinput(input);
    file.points = std::move(read.points);
    if (read.kind == InputKind::track) {
      FlightLog& track = *read.log;
      if (track.legs.empty())
        throw std::runtime_error(name + ": no steady leg of " + fixedtext(track.leastleg, 0, 0) +
                                 " s or more in the track");
      file.track = true;
      file.groups = legsbytime(track.legs);
      file.legs = std::move(track.legs);
    } else if (read.log) {
      const FlightLog& log = *read.log;
      if (file.points.empty())
        throw std::runtime_error(name + ": no speed point in the log, " +
                                 std::to_string(log.legs.size()) +
                                 (log.legs.size() == 1 ? " steady leg" : " steady legs"));
      for (const SpeedPointFound& p : log.points)
        file.times.push_back(log.legs[p.legs.front()].starttext + " to " +
                             log.legs[p.legs.back()].endtext);
      if (log.format.magnetic && std::isnan(log.format.variation))
        file.note = "its tracks are magnetic, and so is the wind's direction";
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(firstfault(e.what(), name));
  }
  return file;
}

BoxFill pointfill(const PointsFile& file, std::size_t index, const QString& name, int room) {
  const CardPoint& p = file.points[index];
  const int legs = static_cast<int>(p.legs.size());
  BoxFill fill;
  if (legs > room) {
    fill.refusal = QStringLiteral(
                       "Point %1 of %2 has %3 legs, more than the window takes (%4): reduce it "
                       "with vestrel-card")
                       .arg(p.point)
                       .arg(name)
                       .arg(legs)
                       .arg(QLatin1String(countword(room).c_str()));
    return fill;
  }
  fill.legs = legs;
  for (int leg = 0; leg < legs; ++leg) {
    const std::array<double, quantitycount> base = byquantity(p.legs[leg]);
    std::copy(base.begin(), base.end(), fill.quantities[leg].begin());
    fill.sigmas[leg] = p.legs[leg].sigma;
  }
  fill.opened.fill(true);
  fill.solve = true;
  fill.said = QStringLiteral("Opened point %1 of %2, %3 legs").arg(p.point).arg(name).arg(legs);
  if (!file.note.empty()) fill.said += QStringLiteral(": ") + QString::fromStdString(file.note);
  return fill;
}

BoxFill legsfill(const PointsFile& file, std::size_t group, const QString& name,
                 const QString& path, int room, const QString& held) {
  const std::vector<std::size_t>& which = file.groups[group];
  const int legs = static_cast<int>(which.size());
  const QString point = QStringLiteral("Point %1 of %2").arg(group + 1).arg(name);
  BoxFill fill;
  if (legs > room) {
    fill.refusal = point + QStringLiteral(
                               " has %1 legs, more than the window takes (%2): reduce "
                               "it with vestrel-card and your notes (--notes)")
                               .arg(legs)
                               .arg(QLatin1String(countword(room).c_str()));
    return fill;
  }
  if (legs < static_cast<int>(pointleastlegs)) {
    fill.refusal =
        point + QStringLiteral(" has %1 %2, fewer than the %3 a point needs")
                    .arg(legs)
                    .arg(QLatin1String(legs == 1 ? "leg" : "legs"))
                    .arg(QLatin1String(countword(static_cast<int>(pointleastlegs)).c_str()));
    return fill;
  }
  const FlightLeg& first = file.legs[which.front()];
  fill.trackpoint = path + QLatin1Char('\n') + QString::fromStdString(first.starttext) +
                    QLatin1Char('\n') + QString::number(legs);
  const bool same = fill.trackpoint == held;
  fill.legs = legs;
  for (int leg = 0; leg < legs; ++leg) {
    const FlightLeg& l = file.legs[which[leg]];
    fill.quantities[leg][gs] = l.groundspeed;
    fill.quantities[leg][trk] = l.track;
    for (const int q : {ias, oat, alt}) fill.kept[leg][q] = same;
    // The legs' own sigmas of ground speed and track; the airspeed is read as typed.
    fill.sigmas[leg] = {l.sigma.groundspeed, l.sigma.track, iassigma};
  }
  fill.opened[gs] = fill.opened[trk] = true;
  fill.said = QStringLiteral(
                  "Opened point %1 of %2, %3 legs from %4 UTC, their ground speeds and tracks "
                  "(true): type the indicated airspeed, temperature and pressure altitude held "
                  "into leg 1, and the other legs take them")
                  .arg(group + 1)
                  .arg(name)
                  .arg(legs)
                  .arg(QString::fromStdString(first.starttext));
  return fill;
}

std::string legscard(const std::vector<LegObservation>& legs, const Units& u) {
  const bool ownsigmas = std::any_of(legs.begin(), legs.end(), [](const LegObservation& l) {
    return l.sigma.groundspeed != gssigma || l.sigma.track != tracksigma ||
           l.sigma.kias != iassigma;
  });
  CardPoint point{1, 0, {}, legs, u, {}};
  for (std::size_t leg = 0; leg < legs.size(); ++leg)
    point.legnumbers.push_back(static_cast<int>(leg) + 1);
  return cardtext({point}, u, ownsigmas);
}

void writepointsfile(const QString& path, const std::string& card) {
  writewhole(QFile::encodeName(path).toStdString(), QFileInfo(path).fileName().toStdString(),
             QByteArray::fromStdString(card));
}

QString askopenpath(QWidget* window, const QString& folder) {
  return QFileDialog::getOpenFileName(
      window, QStringLiteral("Open a test card, a flight log or a GPS track"), folder,
      QStringLiteral("Test cards, flight logs and GPS tracks (*.csv *.CSV *.gpx *.GPX *.kml "
                     "*.KML *.nmea *.NMEA);;All files (*)"));
}

QString asksavepath(QWidget* window, const QString& folder) {
  QFileDialog dialog(window, QStringLiteral("Save the legs as a test card"), folder,
                     QStringLiteral("Test cards (*.csv)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace vestrel
