// The trend's chart painted in this process, off-screen, and read back by its pixels: a panel
// alone or a page of them, those that moved first, the moved flights and the alarm in their
// colour and nowhere else.
#include "trend/plot.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <string>
#include <vector>

#include "card/plot.h"

namespace {

using vestrel::AirframeTrend;
using vestrel::TrendFlight;

// Flights of airframe a week apart, one point at 100 KIAS each, of c in turn, sigma 0.3 kt.
std::vector<TrendFlight> weekly(const std::string& airframe, const std::vector<double>& cs) {
  std::vector<TrendFlight> flights;
  for (std::size_t j = 0; j < cs.size(); ++j) {
    vestrel::CardRow r{};
    r.point = 1, r.legs = 4, r.kias = 100, r.c = cs[j] + (j % 2 == 0 ? 0.1 : -0.1);
    r.csigma = r.csigmareadings = 0.3, r.csigmawind = r.ctemp = r.calt = 0;
    r.fitted = true;
    flights.push_back({airframe,
                       vestrel::datefromdays(19723 + 7 * static_cast<long long>(j)),
                       std::nan(""),
                       airframe + ".csv",
                       "",
                       {r}});
  }
  return flights;
}

std::vector<double> steady(int n) { return std::vector<double>(n, -2.8); }
std::vector<double> stepped(int n) {
  std::vector<double> cs(n, -2.8);
  for (int j = n / 2; j < n; ++j) cs[j] = -4.4;
  return cs;
}

// Flights of n airframes, the odd ones stepped, and their trends.
struct Fleet {
  std::vector<TrendFlight> flights;
  std::vector<AirframeTrend> trends;
};
Fleet fleet(int n) {
  Fleet f;
  for (int a = 0; a < n; ++a) {
    const std::vector<TrendFlight> one =
        weekly("N" + std::to_string(100 + a), a % 2 == 1 ? stepped(20) : steady(20));
    f.flights.insert(f.flights.end(), one.begin(), one.end());
  }
  f.trends = vestrel::trendof(f.flights);
  return f;
}

QImage painted(const Fleet& f) {
  const QSize size = vestrel::trendplotsize(f.trends);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);  // the painting must cover it
  QPainter painter(&image);
  vestrel::painttrend(painter, size, f.flights, f.trends);
  painter.end();
  return image;
}

// Pixels of colour within box.
int pixelsof(const QImage& image, const QRect& box, QRgb colour) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

class TrendPlotTest : public QObject {
  Q_OBJECT

 private slots:
  void sizes_data() {
    QTest::addColumn<int>("airframes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("one alone") << 1 << QSize(vestrel::trendalonewidth, vestrel::trendaloneheight);
    QTest::newRow("three, two a row") << 3 << QSize(1000, 600);
    QTest::newRow("five, three a row") << 5 << QSize(1500, 600);
    QTest::newRow("a page and more") << 60 << QSize(2000, 12 * 300 + 37);
  }
  void sizes() {
    QFETCH(int, airframes);
    QFETCH(QSize, size);
    const Fleet f = fleet(airframes);
    QCOMPARE(vestrel::trendplotsize(f.trends), size);
    const std::vector<std::size_t> panels = vestrel::trendpanels(f.trends);
    QCOMPARE(panels.size(), std::min<std::size_t>(airframes, vestrel::trendpanelsmost));
    // Those that moved first, each in the order given.
    for (std::size_t k = 0; k < panels.size(); ++k)
      QCOMPARE(panels[k], k < std::size_t(airframes / 2) ? 2 * k + 1 : 2 * (k - airframes / 2));
  }

  // Three airframes, the middle one stepped: its panel, drawn first, holds what moved in its
  // colour; the steady two none; every panel its flights.
  void movedinitscolour() {
    const Fleet f = fleet(3);
    const QImage image = painted(f);
    QCOMPARE(pixelsof(image, image.rect(), qRgb(0, 0, 0)), 0);
    const QRect first(0, 0, 500, 300), second(500, 0, 500, 300), third(0, 300, 500, 300);
    QVERIFY(pixelsof(image, first, vestrel::plotfitcolour) > 200);
    QCOMPARE(pixelsof(image, second, vestrel::plotfitcolour), 0);
    QCOMPARE(pixelsof(image, third, vestrel::plotfitcolour), 0);
    for (const QRect& box : {first, second, third})
      QVERIFY(pixelsof(image, box, vestrel::plotpointcolour) > 100);
    QCOMPARE(pixelsof(image, QRect(500, 300, 500, 300), vestrel::plotbackground), 500 * 300);
  }
};

}  // namespace

QTEST_MAIN(TrendPlotTest)
#include "plot_test.moc"
