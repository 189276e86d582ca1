// Fuzz target for vestrel-card, without its files: each input is read as a test card,
// reduced, fitted and written as the table, the CSV and the plot (SVG and PNG) into memory.
// A bad card is refused by one std::runtime_error that lists its faults, each on a line
// of its own naming the card, in printable text, at most cardfaultlimit of them and a line
// that counts the rest. A good card gives texts without "-nan", a CSV without "nan" (a
// number a point lacks is an empty cell) and a plot of bounded size. Anything else is a
// finding: a sanitizer report, a crash, another throw, a loop that never ends (a tick loop
// that stops advancing), a plot that grows without bound.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/plot.h"
#include "card/reduce.h"
#include "card/report.h"

namespace {

constexpr std::size_t largestsvg = 1 << 20;  // bytes: an ordinary plot is under 30 kB
const QSize plotsize(320, 200);              // px: small, so that each run paints quickly

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "%s: \"%s\"\n", what, detail.c_str());
  std::abort();
}

// The faults of a refused card: lines "card.csv:..." or "card.csv: ...", printable, and
// no more than the limit and the count of the rest.
void checkfaults(const std::string& message) {
  require(!message.empty(), "an empty refusal", message);
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= message.size(); ++lines) {
    std::size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    const std::string line = message.substr(start, end - start);
    require(line.rfind("card.csv:", 0) == 0, "a fault that does not name the card", line);
    // The longest a card can draw: an unknown column quoted at its 40 characters, every one
    // escaped, with the names the header may hold, some 440 bytes.
    require(line.size() < 512, "a fault too long for a line", line);
    for (const char c : line)
      require(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f,
              "a fault with a byte a terminal would act on", line);
    start = end + 1;
  }
  require(lines <= vestrel::cardfaultlimit + 1, "more faults listed than the limit", message);
}

void checktext(const std::string& text, const char* what) {
  require(text.find("-nan") == std::string::npos, what, text);
}

QByteArray svgof(const std::vector<vestrel::CardRow>& rows, const vestrel::CorrectionFit& fit) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(plotsize);
  svg.setViewBox(QRect(QPoint(0, 0), plotsize));
  QPainter painter(&svg);
  vestrel::paintcalibration(painter, plotsize, rows, fit);
  painter.end();
  return buffer.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A failed search writes "failed" to standard output: keep it quiet.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "card_fuzzer";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the painter's fonts need it for the whole run.
  static QGuiApplication* const application = new QGuiApplication(argc, argv);
  static_cast<void>(application);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string card(reinterpret_cast<const char*>(data), size);
  std::vector<vestrel::CardPoint> points;
  try {
    points = vestrel::parsecard(card, "card.csv");
  } catch (const std::runtime_error& e) {
    checkfaults(e.what());
    return 0;
  } catch (...) {
    std::fputs("reading a card threw something other than its faults\n", stderr);
    std::abort();
  }
  require(!points.empty() && points.size() <= vestrel::cardpointlimit, "a card of no points", "");
  for (const vestrel::CardPoint& p : points)
    require(p.legs.size() >= vestrel::cardlegsmin && p.legs.size() <= vestrel::cardlegsmax &&
                p.legs.size() == p.legnumbers.size(),
            "a point of a count of legs the card does not allow", std::to_string(p.point));
  try {
    std::vector<vestrel::CardRow> rows = vestrel::reducecard(points);
    require(rows.size() == points.size(), "a row lost or added", "");
    // The calibration's own judgement of its points, and each configuration held to the rule.
    const std::vector<vestrel::ConfigFit> fits = vestrel::fitcalibration(rows);
    checktext(vestrel::limittext(vestrel::limitchecks(fits), rows.front().units),
              "the limit says -nan");
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);
    checktext(vestrel::cardtable(rows, fit), "the table says -nan");
    const std::string csv = vestrel::cardcsv(rows);
    require(csv.find("nan") == std::string::npos, "the CSV says nan", csv);
    const QByteArray svg = svgof(rows, fit);
    require(svg.size() > 0 && static_cast<std::size_t>(svg.size()) < largestsvg,
            "a plot of no size or without bound", std::to_string(svg.size()));
    QImage image(plotsize, QImage::Format_RGB32);
    QPainter painter(&image);
    vestrel::paintcalibration(painter, plotsize, rows, fit);
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    require(image.save(&png, "PNG"), "the plot could not be saved as PNG", "");
  } catch (const std::exception& e) {
    require(false, "a good card failed past its reading", e.what());
  }
  return 0;
}
