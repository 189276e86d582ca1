// The calibration as the airplane's paperwork: pages of PDF drawn with Qt's painter, every
// text drawn as text so that it can be searched and copied, each page under a running header
// of the title, the airplane and "page N of M".
//
// Page 1, what a pilot shows first: the title, the airplane's identity, the handbook table of
// each configuration, its curve in plain words, the airworthiness limit held in plain words,
// and the plot with its band. Page 2, the details: the points with their warnings (then where
// each came from, where they have a source), the fit of each configuration with its F
// statistic and the band's parts, the conditions flown in, the method and what the band
// covers, and room to sign. Then an appendix of every point's legs as flown, so that an
// inspector can work any point again by hand.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <cstddef>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/handbook.h"
#include "card/reduce.h"

namespace vestrel {

// The report is drawn on A4 or Letter; the kneeboard card (planpdf.h) on any of them.
enum class Paper { a4, letter, a5, halfletter };

// The page of paper: half-Letter is 5.5 x 8.5 in.
QPageSize papersize(Paper paper);

constexpr int reportmainpages = 2;              // before the appendix of the legs
constexpr int reportappendixmost = 20;          // pages of the appendix, at most
constexpr std::size_t reporttitlelength = 200;  // bytes of a title drawn, at most
constexpr int reporttitlelines = 2;             // of the title on page 1, in its large type

struct ReportInput {
  std::string title;               // the airplane and what was flown; empty: a plain title
  std::vector<std::string> dates;  // the dates flown, as the caller writes them
  std::vector<CardRow> rows;       // every point, in the order the table gives them
  std::vector<ConfigFit> fits;     // fitbyconfig(rows)
  Paper paper = Paper::a4;
  std::string csvname;  // the file that holds every point, named where the table is cut
  std::vector<LimitCheck> limits{};  // limitchecks(fits): each configuration held to the rule
  AirplaneIdentity airplane{};       // a part left empty is a line to write it on
};

// The report as the bytes of a PDF file, in the units of the rows' card. What does not fit
// its pages (a card of a thousand points, a handbook table of many configurations, the legs of
// more points than reportappendixmost pages hold) is cut, and a line says how much more there
// is and where it is; the title, never cut within a word, is drawn whole in the running header
// of every page and on page 1 in at most reporttitlelines lines of its large type. Needs the
// application object (QGuiApplication) for its fonts. Throws std::runtime_error when it
// cannot be drawn.
QByteArray reportpdf(const ReportInput& input);

// The title as the report takes it: at most reporttitlelength bytes, cut before the word that
// would pass them, with "..." (U+2026) after the words kept.
std::string reporttitle(const std::string& title);

}  // namespace vestrel
