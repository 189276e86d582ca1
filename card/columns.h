// The columns of a test card (card.h says what a card holds), told once: the quantity each
// holds, the names it goes by in each unit, the range and decimals of its numbers; a header
// row read into the columns it names and written for the pilot's units; and the one writing
// of a card from its points, by the window's Save and by the cards of a log's or a track's
// legs. The pilot's notes of a track name their columns from the same table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "card/faults.h"
#include "core/units.h"
#include "solver/solver.h"

namespace vestrel {

// What the window's form accepts for a leg, and so what a card may hold.
constexpr double cardspeedmax = 999.9;  // indicated airspeed and ground speed, 0 up to this, kt
constexpr double cardtrackmax = 360;    // track, 0 up to this, deg
constexpr double cardtracksdmax = 180;  // a track's sigma, above 0 up to this, deg: past it, any
                                        // track is as likely
constexpr double cardtempmin = -100;    // outside air temperature, deg F
constexpr double cardtempmax = 150;
constexpr double cardaltmin = -2000;  // pressure altitude, ft
constexpr double cardaltmax = 60000;
// The decimals the form gives those values: in another unit a card takes the range
// converted and rounded outward to the decimals that hold the same resolution, and is
// written to those decimals.
constexpr int cardspeeddecimals = 1;
constexpr int cardtrackdecimals = 1;
constexpr int cardtempdecimals = 1;
constexpr int cardaltdecimals = 0;
constexpr int cardsigmadecimals = 2;  // a leg's sigma, in any unit: it is a tenth or more

constexpr std::size_t cardconfiglength = 40;  // characters of a configuration's name

struct CardPoint {
  int point;                         // the card's number of the speed point
  int line;                          // line of its first leg on the card
  std::vector<int> legnumbers;       // the card's leg numbers, ascending
  std::vector<LegObservation> legs;  // in that order, in kt, deg F and ft
  Units units{};                     // those the card wrote them in, to write them back in
  std::string
      config{};  // the configuration flown (flaps, gear, power), trimmed; empty: the default
  // Its legs were flown at indicated airspeeds further apart than a point's few knots, as a
  // log's ordinary flying gives them: its verdict says so (PointFlown). A card's own points
  // never are.
  bool mixedspeed = false;
  // The middle of each leg in time, s, where the record gives it (a log's, a track's); empty
  // for a card, whose legs are taken as flown one after another in equal times.
  std::vector<double> legtimes{};
};

namespace cardcolumn {

// What a column holds, in the order the messages list them: those every card has, then
// those it may have, the sigmas of a leg's readings where they are not the model's; then
// those of the pilot's notes of a track that a card has not.
enum Quantity { point, leg, ias, gs, track, oat, alt, gssd, tracksd, iassd, start, quantitycount };
constexpr int requiredcount = gssd;
constexpr int sigmaend = start;  // the sigmas are requiredcount to sigmaend - 1
constexpr std::array<const char*, quantitycount> nouns{"point",
                                                       "leg",
                                                       "indicated airspeed",
                                                       "ground speed",
                                                       "track",
                                                       "temperature",
                                                       "pressure altitude",
                                                       "ground speed's sigma",
                                                       "track's sigma",
                                                       "indicated airspeed's sigma",
                                                       "start of the point"};

}  // namespace cardcolumn

// A name a column goes by, with the unit of its numbers (that of SpeedUnit, TemperatureUnit
// or AltitudeUnit as the quantity has it); a quantity's first name is in kt, deg F or ft.
struct ColumnName {
  std::string_view name;
  cardcolumn::Quantity quantity;
  int unit;
};

// The columns a file may name: a card's or the notes', the quantities each needs a column of
// (in the order the header lists them), and those it may have besides the configuration.
struct ColumnLayout {
  std::vector<ColumnName> names;
  std::vector<cardcolumn::Quantity> needed, optional;
};

// A card's: point,leg,kias,gs,track,oat_f,alt_ft in any of their units, and the sigmas.
const ColumnLayout& cardlayout();

// The names of a quantity's columns, in the order of the layout.
std::vector<std::string_view> namesof(cardcolumn::Quantity q,
                                      const ColumnLayout& layout = cardlayout());

// The header a card or the notes must have, each quantity's other names said beside its
// first: "point,leg,kias (or ias_mph, ias_kmh),...".
std::string cardheader(const ColumnLayout& layout = cardlayout());

// The columns a card or the notes may add, as cardheader says them, and config.
std::string optionalcolumns(const ColumnLayout& layout);

// The allowed range of a value column, in its own unit: the window's range in kt, deg F or
// ft, converted and rounded outward to the decimals that hold the same resolution, as the
// window's boxes take it in that unit.
struct ColumnRange {
  double low, high;
  int decimals;  // to print the ends with
  std::string unit;
};
ColumnRange rangeof(const ColumnName& column);

// The range as a card's fault says it, and in another unit than the window's first one, the
// range it stands for: "0 to 1150.8 mph (0 to 999.9 kt)".
std::string rangetext(const ColumnName& column);

// A value of the column in kt, deg F or ft.
double basevalue(const ColumnName& column, double v);

// The free text of a leg's configuration; not one of a layout's names.
constexpr std::string_view configcolumn = "config";

// What is wrong with a name of one line a card gives (a configuration's, a part of the
// airplane's identity), as textfault says it, or that it is longer than most characters, as
// UTF-8 counts them; empty when nothing.
std::string namefault(std::string_view name, std::size_t most);

// What is wrong with a configuration's name as namefault says it, longer than
// cardconfiglength characters, or that it begins with a character a spreadsheet takes for a
// formula's (=, +, - or @): a card and the CSVs written from it are opened in one, and a
// card must read back as it was written, so such a name is refused where it is given. Empty
// when nothing.
std::string configfault(std::string_view name);

// The same as a fault of a card says it, naming the column: "config 'x' is ...".
std::string configcellfault(std::string_view field);

// Where a header gives each quantity: the index of its field and the name it goes by;
// -1 and null where it gives none. The configuration, a text, beside them.
struct ColumnHeader {
  std::array<int, cardcolumn::quantitycount> at;
  std::array<const ColumnName*, cardcolumn::quantitycount> named;  // into the layout
  int config;
};

// The columns a header row names of layout, from the row's names already split (and
// unquoted), each with its column from 1; its faults added to faults (a name unknown or
// given twice, a needed column missing, a sigma not in its reading's unit); false after a
// fault.
struct HeaderName {
  std::string_view name;
  int column;
};
bool readcolumnheader(Faults& faults, const std::vector<HeaderName>& names, ColumnHeader& h,
                      const ColumnLayout& layout = cardlayout());

// The units a card or the notes are written in, by the names of their header's columns.
Units headerunits(const ColumnHeader& h);

// The header row of a card in units: "point,leg,kias,gs,track,oat_f,alt_ft" in kt, deg F
// and ft, "point,leg,ias_mph,gs_mph,track,oat_c,alt_m" in mph, deg C and m.
std::string cardheaderrow(const Units& units);

// A card's comment lines, written with "# " before each line of a text (a line ends at a
// '\n' or at the text's end; an empty line is a lone "#"): above the header row, above a
// point's rows (one text a point, or none), above a leg's row (for each point one text a
// leg, or none), and below the last row.
struct CardComments {
  std::string head;
  std::vector<std::string> points;
  std::vector<std::vector<std::string>> legs;
  std::string tail;
};

// The points as a card, in units: its head comments; its header row (cardheaderrow), with
// gs_sd,track_sd,ias_sd after it where sigmas is set (each speed's sigma in its speed's unit:
// gs_sd_mph beside gs_mph) and config last where a point has a configuration (the last
// column takes a row's commas as its own); then a row a leg, point by point, each leg under
// its point's number and its own, each with its comments above it. A value is written in
// its column's unit to the decimals the form gives it there, never as "-0"; a sigma to
// cardsigmadecimals; a value or a sigma that is not finite as an empty cell (a track's
// airspeed for the pilot to fill in, the reading model's sigma). What the card reader reads
// back is the points, but for what writing in the card's units and decimals rounds.
std::string cardtext(const std::vector<CardPoint>& points, const Units& units, bool sigmas,
                     const CardComments& comments = {});

}  // namespace vestrel
