// The trend as a picture: a panel an airframe and configuration, each flight's c at the
// reference speed with its one sigma over the dates, the level of each run of the chart
// (and a step's new level or a drift's line), and beneath, the chart's two sums against its
// limit, the flight where it signalled and the first it points at marked, and work on the
// system drawn where it restarted the chart. A fleet is a page of small panels, those that
// moved first.
#pragma once

#include <QPainter>
#include <QSize>
#include <QSizeF>
#include <cstddef>
#include <vector>

#include "trend/trend.h"

namespace vestrel {

constexpr int trendpanelwidth = 500, trendpanelheight = 300;  // px, a panel of a page
constexpr int trendalonewidth = 800, trendaloneheight = 460;  // px, a panel alone
constexpr std::size_t trendcolumnsmost = 4;
constexpr std::size_t trendpanelsmost = 48;  // a page; the rest are counted at its foot

// The panels of trends drawn, in order: those whose last run moved first, then the steady,
// each in the order given; at most trendpanelsmost.
std::vector<std::size_t> trendpanels(const std::vector<AirframeTrend>& trends);

// The picture's size for trends: one panel alone, or a page of them, at most trendcolumnsmost
// a row.
QSize trendplotsize(const std::vector<AirframeTrend>& trends);

// Paints the whole picture, background included, on a device of size.
void painttrend(QPainter& painter, const QSizeF& size, const std::vector<TrendFlight>& flights,
                const std::vector<AirframeTrend>& trends);

}  // namespace vestrel
