#include "pointfile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "card/columns.h"
#include "core/text.h"
#include "files/openinput.h"
#include "files/textinput.h"
#include "files/writefile.h"
#include "flightlog/flightlog.h"
#include "flightlog/input.h"
#include "flightlog/legs.h"
#include "flightlog/report.h"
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
  if (kindof(input) == InputKind::card) {
    const CardHeading heading = cardheading(input.head());
    file.date = heading.date;
    file.title = heading.title;
  }
  try {
    FlightInput read = readinput(input);
    file.points = std::move(read.points);
    if (read.log) file.date = read.log->date;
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
      // The listing of the log gives its tracks as logged: say what the boxes show instead.
      const LogFormat& f = log.format;
      if (!truetracks(f))
        file.note = "its tracks are magnetic, and so is the wind's direction";
      else if (f.magnetic)
        file.note =
            "its magnetic tracks made true with its variation of " + variationtext(f) +
            (f.variationcheck == VariationCheck::neither ? ", which its positions do not bear out"
                                                         : "");
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(firstfault(e.what(), name));
  }
  return file;
}

QString pointrefusal(const PointsFile& file, std::size_t index, const QString& name, int room) {
  const CardPoint& p = file.points[index];
  const int legs = static_cast<int>(p.legs.size());
  if (legs <= room) return {};
  return QStringLiteral(
             "Point %1 of %2 has %3 legs, more than the window takes (%4): reduce it with "
             "vestrel-card")
      .arg(p.point)
      .arg(name)
      .arg(legs)
      .arg(QLatin1String(countword(room).c_str()));
}

QString legsrefusal(const PointsFile& file, std::size_t group, const QString& name, int room) {
  const int legs = static_cast<int>(file.groups[group].size());
  const QString point = QStringLiteral("Point %1 of %2").arg(group + 1).arg(name);
  if (legs > room)
    return point + QStringLiteral(
                       " has %1 legs, more than the window takes (%2): reduce it with "
                       "vestrel-card and your notes (--notes)")
                       .arg(legs)
                       .arg(QLatin1String(countword(room).c_str()));
  if (legs < static_cast<int>(pointleastlegs))
    return point + QStringLiteral(" has %1 %2, fewer than the %3 a point needs")
                       .arg(legs)
                       .arg(QLatin1String(legs == 1 ? "leg" : "legs"))
                       .arg(QLatin1String(countword(static_cast<int>(pointleastlegs)).c_str()));
  return {};
}

BoxFill pointfill(const PointsFile& file, std::size_t index, const QString& name, int room) {
  const CardPoint& p = file.points[index];
  const int legs = static_cast<int>(p.legs.size());
  BoxFill fill;
  fill.refusal = pointrefusal(file, index, name, room);
  if (!fill.refusal.isEmpty()) return fill;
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
  fill.origin = {file.date, file.title,
                 "point " + std::to_string(p.point) + " of " + name.toStdString(),
                 file.times.empty() ? std::string() : file.times[index]};
  return fill;
}

BoxFill legsfill(const PointsFile& file, std::size_t group, const QString& name,
                 const QString& path, int room, const QString& held) {
  const std::vector<std::size_t>& which = file.groups[group];
  const int legs = static_cast<int>(which.size());
  BoxFill fill;
  fill.refusal = legsrefusal(file, group, name, room);
  if (!fill.refusal.isEmpty()) return fill;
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
                  "Opened point %1 of %2, %3 legs from %4 UTC: their ground speeds "
                  "and tracks (true)")
                  .arg(group + 1)
                  .arg(name)
                  .arg(legs)
                  .arg(QString::fromStdString(first.starttext));
  fill.guide = QStringLiteral(
      "Type the indicated airspeed, temperature and pressure altitude held into leg 1: the "
      "other legs take them. Then solve.");
  const FlightLeg& last = file.legs[which.back()];
  fill.origin = {file.date, file.title,
                 "point " + std::to_string(group + 1) + " of " + name.toStdString(),
                 first.starttext + " to " + last.endtext + " UTC"};
  return fill;
}

std::string legscard(const std::vector<LegObservation>& legs, const Units& u,
                     const LegsOrigin& origin, bool edited) {
  // A title and a file's name as a comment line shows them: one line of printable text, or
  // escaped, as every message shows a file's name.
  CardComments comments;
  if (!origin.date.empty()) comments.head += "date: " + origin.date + "\n";
  if (!origin.title.empty()) comments.head += "title: " + shownname(origin.title) + "\n";
  comments.head += "source: " +
                   (origin.source.empty()
                        ? std::string("typed in the window")
                        : shownname(origin.source) + (edited ? ", edited in the window" : "")) +
                   "\n";
  if (!origin.time.empty()) comments.head += "time: " + origin.time + "\n";
  comments.head.pop_back();  // the last line's end is the comment's own
  const bool ownsigmas = std::any_of(legs.begin(), legs.end(), [](const LegObservation& l) {
    return l.sigma.groundspeed != gssigma || l.sigma.track != tracksigma ||
           l.sigma.kias != iassigma;
  });
  CardPoint point{1, 0, {}, legs, u, {}};
  for (std::size_t leg = 0; leg < legs.size(); ++leg)
    point.legnumbers.push_back(static_cast<int>(leg) + 1);
  return cardtext({point}, u, ownsigmas, comments);
}

void writepointsfile(const QString& path, const std::string& card) {
  writewhole(QFile::encodeName(path).toStdString(), QFileInfo(path).fileName().toStdString(),
             QByteArray::fromStdString(card));
}

QString askopenpath(QWidget* window, const QString& folder, bool track) {
  const QString tracks = QStringLiteral("GPS tracks (*.gpx *.GPX *.kml *.KML *.nmea *.NMEA)");
  const QString cards = QStringLiteral("Test cards and flight logs (*.csv *.CSV)");
  const QString all = QStringLiteral("All files (*)");
  if (track)
    return QFileDialog::getOpenFileName(window, QStringLiteral("Open a GPS track"), folder,
                                        tracks + QStringLiteral(";;") + all);
  return QFileDialog::getOpenFileName(
      window, QStringLiteral("Open a test card, a flight log or a GPS track"), folder,
      QStringLiteral("Test cards, flight logs and GPS tracks (*.csv *.CSV *.gpx *.GPX *.kml "
                     "*.KML *.nmea *.NMEA);;") +
          cards + QStringLiteral(";;") + tracks + QStringLiteral(";;") + all);
}

QString asksavepath(QWidget* window, const QString& folder) {
  return askwritepath(window, QStringLiteral("Save the legs as a test card"), folder,
                      QStringLiteral("Test cards (*.csv)"), QStringLiteral("csv"));
}

QString askwritepath(QWidget* window, const QString& title, const QString& folder,
                     const QString& filter, const QString& suffix) {
  QFileDialog dialog(window, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace vestrel
