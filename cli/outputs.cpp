#include "cli/outputs.h"

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "card/plan.h"
#include "card/planpdf.h"
#include "card/plot.h"
#include "card/report.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/report.h"
#include "flightlog/stripchart.h"
#include "trend/plot.h"

namespace vestrel {

namespace {

Output outputof(const char* option, const std::string& path) {
  const std::string shown = shownname(path);
  Output o{option, {path, std::string(program) + ": " + shown, identify(path)}};
  switch (o.file.identity.kind) {
    case FileKind::folder:
      throw refusal(std::string(option) + " '" + shown + "' is a folder");
    case FileKind::other:
      throw refusal(std::string(option) + " '" + shown +
                    "' is neither a regular file, a FIFO nor a character device");
    default:
      return o;  // a new file: the write says why, if it cannot be made
  }
}

// A picture as the bytes of an SVG or PNG file, by the name's extension, painted by paint on
// a device of size px. Needs the application object.
QByteArray picturebytes(const std::string& path, const QSize& size, const QString& title,
                        const QString& description,
                        const std::function<void(QPainter&, const QSizeF&)>& paint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  if (endswith(path, ".svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // px per inch of CSS, so that viewers show it at its size in px
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (painter.begin(&svg)) {
      paint(painter, size);
      painted = painter.end();
    }
  } else {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter;
    if (!image.isNull() && painter.begin(&image)) {
      paint(painter, size);
      painted = painter.end() && image.save(&buffer, "PNG");
    }
  }
  if (!painted)
    throw std::runtime_error(std::string(program) + ": " + shownname(path) +
                             ": cannot write: the plot could not be drawn");
  return buffer.data();
}

// What the temperatures were read as, where a probe's were taken as indicated: the ram rise
// taken off the points' legs, in the table's unit of temperature.
std::string probeline(const Options& o, const Calibration& c) {
  const TemperatureProbe& probe = o.oat.reading == OatReading::indicated ? o.oat : o.logoat;
  if (probe.reading != OatReading::indicated || c.rows.empty()) return "";
  double least = std::numeric_limits<double>::infinity(), most = -least;
  for (const CardRow& r : c.rows)
    if (r.ramrise > 0) least = std::min(least, r.ramrise), most = std::max(most, r.ramrise);
  if (!(most > 0)) return "";
  const TemperatureUnit unit = c.rows.front().units.temperature;
  const auto rise = [unit](double f) { return fixedtext(f * perdegreeF(unit), 0, 1); };
  const bool typed = o.oat.reading == OatReading::indicated;
  const bool logged = o.logoat.reading == OatReading::indicated;
  return std::string(typed && logged ? "OAT"
                     : typed         ? "Typed OAT"
                                     : "Logged OAT") +
         " taken as indicated: the ram rise, " +
         (rise(least) == rise(most) ? rise(most) : rise(least) + " to " + rise(most)) + " " +
         unitname(unit) + ", taken off (recovery " + fixedtext(probe.recovery, 0, 2) + ").\n";
}

}  // namespace

Plan planof(const Options& o) {
  Plan plan = o.planned;
  plan.title = o.title;
  plan.airplane = o.calibration.airplane;
  const std::string card = plancardpath(o);
  plan.cardname = shownname(card.substr(card.find_last_of('/') + 1));
  return plan;
}

std::string plantext(const Options& o) {
  const Plan plan = planof(o);
  const std::size_t points = planpointcount(plan);
  std::string tracks;
  for (const int t : plantracks(plan.legs, plan.wind)) tracks += " " + tracktext(t);
  return "Kneeboard card, " + std::to_string(points) + " speed points" +
         (plan.speeds.empty() ? ", their airspeeds to write in," : "") + " of " +
         std::to_string(plan.legs) + " legs, tracks" + tracks + " deg true: " + shownname(o.plan) +
         "\nIts empty test card, to type the readings into after the flight: " +
         shownname(plancardpath(o)) + "\n";
}

std::vector<Output> checkoutputs(const Options& o) {
  std::vector<Output> outputs;
  const std::pair<const char*, const std::string*> asked[] = {
      {"--csv", &o.csv},     {"--plot", &o.plot},
      {"--legs", &o.legs},   {"--legs-plot", &o.legsplot},
      {"--table", &o.table}, {"--report", &o.report},
      {"--trend", &o.trend}, {"--trend-plot", &o.trendplot}};
  for (const auto& [option, path] : asked)
    if (!path->empty()) outputs.push_back(outputof(option, *path));
  if (!o.plan.empty()) {
    outputs.push_back(outputof("--plan", o.plan));
    // The card beside the plan is never written over: it may hold a flight typed in.
    bool implied = false;
    const std::string card = plancardpath(o, &implied);
    outputs.push_back(outputof("--plan-card", card));
    if (implied && outputs.back().file.identity.kind != FileKind::absent)
      throw refusal("--plan's empty test card '" + shownname(card) +
                    "' is there already, and may hold a flight typed in: move it, or name "
                    "another with --plan-card");
  }
  for (std::size_t j = 1; j < outputs.size(); ++j)
    for (std::size_t i = 0; i < j; ++i)
      if (samefile(outputs[i].file.identity, outputs[j].file.identity))
        throw refusal(std::string(outputs[i].option) + " and " + outputs[j].option +
                      " name one file: '" + shownname(outputs[j].file.path) + "'");
  const FileIdentity out = identify(STDOUT_FILENO);
  for (const Output& o : outputs)  // renamed onto, its file would no longer be the table's
    if (o.file.identity.kind == FileKind::regular && samefile(out, o.file.identity))
      throw refusal(std::string("standard output is the file of ") + o.option +
                    ": the table would be lost");
  return outputs;
}

std::vector<QByteArray> outputcontents(const Options& o, const std::vector<Output>& outputs,
                                       const Calibration& c) {
  const std::vector<CardRow>& rows = c.rows;
  const std::vector<ConfigFit>& fits = c.fits;
  const std::optional<FlightLog>& log = c.log;
  std::vector<QByteArray> contents;
  for (const Output& out : outputs) {
    const std::string_view option = out.option;
    const std::string& path = out.file.path;
    if (option == "--csv") {
      contents.push_back(QByteArray::fromStdString(cardcsv(rows, fits)));
    } else if (option == "--table") {
      contents.push_back(QByteArray::fromStdString(handbookcsv(rows, fits)));
    } else if (option == "--report") {
      try {
        contents.push_back(reportpdf(
            {c.title, c.dates, rows, fits, paperof(o), shownname(o.csv), c.limits, c.airplane}));
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string(program) + ": " + shownname(path) +
                                 ": cannot write: " + e.what());
      }
    } else if (option == "--plot") {
      const QSize size = o.sized ? QSize(o.width, o.height) : QSize(defaultwidth, defaultheight);
      std::string equations;
      for (const ConfigFit& f : fits)
        equations += (equations.empty() ? "" : "; ") +
                     (fits.size() > 1 ? configlabel(f.config) + ": " : std::string()) +
                     fitequation(f.fit);
      contents.push_back(picturebytes(
          path, size, QStringLiteral("Airspeed calibration"), QString::fromStdString(equations),
          [&](QPainter& p, const QSizeF& at) { paintcalibration(p, at, rows, fits); }));
    } else if (option == "--plan" || option == "--plan-card") {
      const Plan plan = planof(o);
      try {
        contents.push_back(option == "--plan" ? planpdf(plan, paperof(o))
                                              : QByteArray::fromStdString(plancard(plan)));
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string(program) + ": " + shownname(path) +
                                 ": cannot write: " + e.what());
      }
    } else if (option == "--legs") {
      contents.push_back(QByteArray::fromStdString(flightlogcard(*log, o.inputs.front())));
    } else {
      const QSize size = o.sized ? QSize(o.width, o.height) : QSize(stripwidth, stripheight);
      contents.push_back(
          picturebytes(path, size, QStringLiteral("Flight log"),
                       QStringLiteral("The legs and speed points found in ") +
                           QString::fromStdString(shownname(o.inputs.front())),
                       [&](QPainter& p, const QSizeF& at) { paintflightlog(p, at, *log); }));
    }
  }
  return contents;
}

std::vector<QByteArray> trendcontents(const std::vector<Output>& outputs,
                                      const std::vector<TrendFlight>& flights,
                                      const std::vector<AirframeTrend>& trends) {
  std::vector<QByteArray> contents;
  for (const Output& out : outputs) {
    if (std::string_view(out.option) == "--trend") {
      contents.push_back(QByteArray::fromStdString(trendcsv(flights, trends)));
      continue;
    }
    std::string lines;
    for (const AirframeTrend& t : trends) lines += trendline(flights, t) + "\n";
    contents.push_back(
        picturebytes(out.file.path, trendplotsize(trends), QStringLiteral("Airspeed trend"),
                     QString::fromStdString(lines),
                     [&](QPainter& p, const QSizeF& at) { painttrend(p, at, flights, trends); }));
  }
  return contents;
}

namespace {

constexpr std::size_t trendtextwidth = 88;  // characters of a line of the text, at most

// A line of an airframe, after two blanks, wrapped between words within trendtextwidth, each
// line after its first after four.
std::string wrapped(const std::string& line) {
  std::string text, row = "  ";
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string word = line.substr(at, end - at);
    const bool first = row.find_first_not_of(' ') == std::string::npos;
    if (!first && row.size() + 1 + word.size() > trendtextwidth) {
      text += row + "\n";
      row = "    " + word;
    } else {
      row += (first ? "" : " ") + word;
    }
    at = end + 1;
  }
  return text + row + "\n";
}

}  // namespace

std::string trendtext(const std::vector<TrendFlight>& flights,
                      const std::vector<AirframeTrend>& trends) {
  std::size_t charted = 0;
  std::vector<bool> with(flights.size(), false);
  std::vector<std::string> airframes;
  for (const AirframeTrend& t : trends) {
    for (const TrendPoint& p : t.points) with[p.flight] = true;
    if (std::find(airframes.begin(), airframes.end(), t.airframe) == airframes.end())
      airframes.push_back(t.airframe);
  }
  for (const bool w : with) charted += w ? 1 : 0;
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = count(flights.size(), "file", "files") + ", " +
                     count(charted, "flight", "flights") + " with speed points, " +
                     count(airframes.size(), "airframe", "airframes") +
                     (trends.empty() ? "\n" : ":\n");
  for (const AirframeTrend& t : trends) text += wrapped(trendline(flights, t));
  return text;
}

std::string calibrationtext(const Options& o, const std::vector<InputRead>& inputs,
                            const Calibration& c) {
  const std::string table = cardtable(c.rows, c.fits) + probeline(o, c);
  const std::string handbook = "\n" + handbooktext(c.rows, c.fits) + "\n" +
                               limittext(c.limits, c.rows.empty() ? Units{} : c.rows.front().units);
  if (inputs.size() > 1) {
    std::string text = std::to_string(inputs.size()) + " files, " + std::to_string(c.rows.size()) +
                       (c.rows.size() == 1 ? " speed point" : " speed points") + ":\n";
    for (const InputRead& in : inputs) {
      text += "  " + in.line + "\n";
      // Under a track's line, what its notes say: no row of them passes unsaid.
      for (std::size_t at = 0, end; (end = in.notesaid.find('\n', at)) != std::string::npos;
           at = end + 1)
        text += "    " + in.notesaid.substr(at, end - at) + "\n";
    }
    return c.rows.empty() ? text : text + "\n" + table + handbook;
  }
  if (!c.log) return table + handbook;
  // The legs and points found, then, where there are points, their calibration.
  std::string text = flightlogtext(*c.log);
  if (!c.log->points.empty()) text += "\n" + table + flightlogwindtext(c.log->format) + handbook;
  if (c.log->format.rules->kind == InputKind::track && o.notes.empty() &&
      legsformapoint(c.log->legs))
    text +=
        "Give them with --notes NOTES.csv, a row a point: start,kias,oat_f,alt_ft (see --help).\n";
  return text;
}

}  // namespace vestrel
