// vestrel-card: a whole flight's airspeed calibration from one test card.
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "card/card.h"
#include "card/plot.h"
#include "card/reduce.h"
#include "card/report.h"

namespace {

constexpr char program[] = "vestrel-card";
constexpr int badinput = 2;  // a bad card or bad options: nothing written
constexpr int cannotwrite = 1;
constexpr int defaultwidth = 800, defaultheight = 500;  // px
constexpr int leastwidth = 240, leastheight = 160;      // px: room for the axes and legend
constexpr int largestside = 20000;                      // px

constexpr char usage[] =
    "Usage: vestrel-card [--csv OUT.csv] [--plot OUT.svg|OUT.png] "
    "[--size WIDTHxHEIGHT] CARD.csv\n";

constexpr char help[] = R"(
Reduces a flight's airspeed calibration by the three-leg GPS method. Each speed point,
flown as three or four straight legs on different tracks in one wind, gives the
correction c (KCAS = KIAS + c) with its uncertainty, the calibrated and true airspeed,
the wind, and the altimeter correction that the same static-source error causes. Prints
one row per point in order of indicated airspeed, then a least-squares curve of c
against KIAS: a line, or a quadratic when at least five points fit one clearly better
(an F-test of its squared term at the 5% level).

The card is CSV text, one row per leg, under a header row that names the columns:
  point   number of the speed point (1, 2, ...); points in any order
  leg     number of the leg in its point (1, 2, ...); three or four legs a point
  kias    indicated airspeed, kt (0 to 999.9)
  gs      GPS ground speed, kt (0 to 999.9)
  track   GPS track, deg (0 to 360)
  oat_f   outside air temperature, deg F (-100 to 150); or oat_c, deg C
  alt_ft  pressure altitude, ft (-2000 to 60000)
The columns may come in any order. Blank lines and lines starting with # are skipped.
Four legs are solved as the combinations of legs 123, 234, 341 and 412 and the spread
of their corrections is the uncertainty; for three legs it is what a GPS step (0.5 kt,
1 deg) does to c.

Example: three points of three legs each, flown at 4500 ft and 45 F.
  # 4500 ft, 45 F
  point,leg,kias,gs,track,oat_f,alt_ft
  1,1,70,85,9,45,4500
  1,2,70,85,111,45,4500
  1,3,70,61,240,45,4500
  2,1,90,104,7,45,4500
  2,2,90,104,113,45,4500
  2,3,90,81,240,45,4500
  3,1,110,124,6,45,4500
  3,2,110,124,114,45,4500
  3,3,110,101,240,45,4500

Options:
  --csv FILE    also write the table as CSV, every number in full
  --plot FILE   draw c against KIAS, error bars and the fit: FILE.svg or FILE.png
  --size WxH    size of the plot, px (default 800x500)
  --help        show this text

Warnings in a row: "no fit" (the legs fit no one wind), "implausible" (no instrument
errs that much), "flat tips" or "close tracks" (weak geometry), "strong wind",
"leg N suspect" (one leg spoils three of the four combinations: the point is reduced
from the other three), "N of 4 solved", "solver error". Points that do not fit, are
implausible or fail are left out of the curve.

Exit status: 0 on success; 2 on a bad card or bad options, with nothing written; 1 when
an output file cannot be written.
)";

struct Options {
  std::string card;
  std::string csv;
  std::string plot;
  int width = defaultwidth, height = defaultheight;
  bool help = false;
};

std::runtime_error usageerror(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what + "\n" + usage +
                            "Try 'vestrel-card --help' for more.");
}

bool endswith(std::string name, const std::string& tail) {
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return name.size() >= tail.size() &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

Options readoptions(int argc, char** argv) {
  Options o;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    }
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      std::string value;
      const std::size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg.erase(equals);
      }
      const bool takesvalue = arg == "--csv" || arg == "--plot" || arg == "--size";
      if (!takesvalue) throw usageerror("unknown option '" + arg + "'");
      if (equals == std::string::npos) {
        if (++i == argc) throw usageerror(arg + " needs a value");
        value = argv[i];
      }
      if (value.empty()) throw usageerror(arg + " needs a value");
      if (arg == "--csv") o.csv = value;
      if (arg == "--plot") o.plot = value;
      if (arg == "--size") {
        char x = 0, rest = 0;
        if (std::sscanf(value.c_str(), "%d%c%d%c", &o.width, &x, &o.height, &rest) != 3 ||
            x != 'x' || o.width < leastwidth || o.height < leastheight || o.width > largestside ||
            o.height > largestside)
          throw usageerror("--size wants WIDTHxHEIGHT in px, at least " +
                           std::to_string(leastwidth) + "x" + std::to_string(leastheight) + ": '" +
                           value + "'");
        sized = true;
      }
      continue;
    }
    if (arg == "--" && i + 1 < argc)
      arg = argv[++i];  // what follows is the card, whatever its name
    else if (arg.size() > 1 && arg[0] == '-')
      throw usageerror("unknown option '" + arg + "'");
    if (!o.card.empty()) throw usageerror("one card at a time: '" + arg + "'");
    o.card = arg;
  }
  if (o.card.empty()) throw usageerror("no card given");
  if (!o.plot.empty() && !endswith(o.plot, ".svg") && !endswith(o.plot, ".png"))
    throw usageerror("--plot writes a .svg or a .png file: '" + o.plot + "'");
  if (sized && o.plot.empty()) throw usageerror("--size sizes a --plot");
  return o;
}

std::string readcard(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": cannot read: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error(name + ": cannot read: " + std::strerror(errno));
  return text.str();
}

[[noreturn]] void writefailure(const QSaveFile& file) {
  throw std::runtime_error(std::string(program) + ": " + file.fileName().toLocal8Bit().constData() +
                           ": cannot write: " + file.errorString().toLocal8Bit().constData());
}

void openforwriting(QSaveFile& file) {
  if (!file.open(QIODevice::WriteOnly)) writefailure(file);
}

// Paints the plot into file as SVG or PNG by its name. Needs the application object.
void drawplot(QSaveFile& file, const Options& o, const std::vector<vestrel::CardRow>& rows,
              const vestrel::CorrectionFit& fit) {
  const QSize size(o.width, o.height);
  if (endswith(o.plot, ".svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setResolution(96);  // px per inch of CSS, so that viewers show it at its size in px
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Airspeed calibration"));
    svg.setDescription(QString::fromStdString(vestrel::fitequation(fit)));
    QPainter painter(&svg);
    vestrel::paintcalibration(painter, size, rows, fit);
  } else {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    vestrel::paintcalibration(painter, size, rows, fit);
    painter.end();
    if (!image.save(&file, "PNG")) writefailure(file);
  }
}

// The CSV and the plot, as asked. Each file is written beside its place and renamed onto
// it by commit(): both files in place, or (on a failure before the commits) neither.
void writeoutputs(const Options& o, const std::vector<vestrel::CardRow>& rows,
                  const vestrel::CorrectionFit& fit) {
  std::optional<QSaveFile> csv, plot;
  if (!o.csv.empty()) {
    csv.emplace(QString::fromLocal8Bit(o.csv.c_str()));
    openforwriting(*csv);
    const std::string text = vestrel::cardcsv(rows);
    if (csv->write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
      writefailure(*csv);
  }
  if (!o.plot.empty()) {
    plot.emplace(QString::fromLocal8Bit(o.plot.c_str()));
    openforwriting(*plot);
    drawplot(*plot, o, rows, fit);
  }
  if (csv && !csv->commit()) writefailure(*csv);
  if (plot && !plot->commit()) writefailure(*plot);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<vestrel::CardRow> rows;
  try {
    o = readoptions(argc, argv);
    if (o.help) {
      std::cout << usage << help;
      return 0;
    }
    rows = vestrel::reducecard(vestrel::parsecard(readcard(o.card), o.card));
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return badinput;
  }
  const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);

  // Painting needs the application object, not a display: without a platform of the
  // caller's choice it paints off-screen, so the command runs on a server too.
  int qtargc = 1;  // our own arguments are not the toolkit's
  char* qtargv[] = {argv[0], nullptr};
  std::optional<QGuiApplication> app;
  if (!o.plot.empty()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Starting off-screen, the toolkit warns of its own set-up (no runtime folder of a
    // desktop session, say): nothing of the card's, so not the user's business.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
          if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::cerr << message.toLocal8Bit().constData() << "\n";
        });
    app.emplace(qtargc, qtargv);
    qInstallMessageHandler(previous);
    std::setlocale(LC_NUMERIC, "C");  // the toolkit takes the user's; our texts are C's
  }

  try {
    writeoutputs(o, rows, fit);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return cannotwrite;
  }
  std::cout << vestrel::cardtable(rows, fit);
  return 0;
}
