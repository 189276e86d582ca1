// The calibration as a report to print and sign: two pages of PDF drawn with Qt's painter,
// every text drawn as text so that it can be searched and copied.
//
// Page 1: the title, the dates flown, the handbook table of each configuration and the plot
// with its band. Page 2: the points with their warnings (then where each came from, where
// they have a source), the fit of each configuration, the conditions flown in, the method
// and what the band covers, and room to sign.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <string>
#include <vector>

#include "card/handbook.h"
#include "card/reduce.h"

namespace vestrel {

enum class Paper { a4, letter };

constexpr int reportpages = 2;
constexpr std::size_t reporttitlelength = 200;  // bytes of a title drawn, at most

struct ReportInput {
  std::string title;               // the airplane and what was flown; empty: a plain title
  std::vector<std::string> dates;  // the dates flown, as the caller writes them
  std::vector<CardRow> rows;       // every point, in the order the table gives them
  std::vector<ConfigFit> fits;     // fitbyconfig(rows)
  Paper paper = Paper::a4;
  std::string csvname;  // the file that holds every point, named where the table is cut
  std::vector<LimitCheck> limits{};  // limitchecks(fits): each configuration held to the rule
};

// The report as the bytes of a PDF file, in the units of the rows' card. What does not fit
// its pages (a card of a thousand points, a handbook table of many configurations) is cut,
// and a line says how much more there is and where it is. Needs the application object
// (QGuiApplication) for its fonts. Throws std::runtime_error when it cannot be drawn.
QByteArray reportpdf(const ReportInput& input);

}  // namespace vestrel
