#include "flightlog/report.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "card/columns.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/legs.h"
#include "solver/quality.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

std::string count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

std::string rightaligned(const std::string& s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// Its format as its row lists it, and the unit a log names: "Garmin data log (GDU 460)".
std::string formattext(const LogFormat& f) {
  std::string text = f.rules->listed;
  if (!f.product.empty()) text += " (" + shownfield(f.product) + ")";
  return text;
}

// A track's fixes carry no airspeed, temperature or pressure altitude, and true tracks.
bool istrack(const LogFormat& f) { return f.rules->kind == InputKind::track; }

// How the tracks stand: one line, and where the log's positions say more, a second.
std::string trackstext(const LogFormat& f) {
  if (istrack(f))
    return "Tracks true: each leg's ground speed and track are its displacement over its time.";
  if (!f.magnetic) return "Tracks true.";
  if (!truetracks(f))
    return "Tracks magnetic, and no variation in the log: a wind from them is magnetic.";
  const std::string made =
      "Tracks magnetic, made true with the log's variation of " + variationtext(f);
  switch (f.variationcheck) {
    case VariationCheck::reversed:
      return made + ": the course between\nits positions shows it logged with the other sign.";
    case VariationCheck::neither: {
      std::string offset = numbertext(f.positionoffset, 1);
      if (offset.front() != '-' && offset != "0.0") offset.insert(0, "+");
      return made + ", though the course\nbetween its positions is its track " + offset +
             " deg, which fits neither sign of it: check the\nwind's direction.";
    }
    case VariationCheck::none:
    case VariationCheck::fits:
      break;
  }
  return made + ".";
}

constexpr std::size_t outsideshown = 20;  // legs outside a card's ranges named, then counted

// The mean of a leg that keeps it out of every point, and the range a card takes:
// "OAT -146.2 F, outside a card's -100 to 150 F".
std::string outsidetext(const FlightLeg& l) {
  // The value as the listing gives it, the range as the card's faults give it.
  const auto text = [](const char* name, double value, int decimals, double low, double high,
                       int rangedecimals, const char* unit) {
    return std::string(name) + " " + fixedtext(value, 0, decimals) + " " + unit +
           ", outside a card's " + fixedtext(low, 0, low == 0 ? 0 : rangedecimals) + " to " +
           fixedtext(high, 0, rangedecimals) + " " + unit;
  };
  switch (cardrange(l)) {
    case CardRange::ias:
      return text("IAS", l.kias, 1, 0, cardspeedmax, cardspeeddecimals, "kt");
    case CardRange::groundspeed:
      return text("GS", l.groundspeed, 1, 0, cardspeedmax, cardspeeddecimals, "kt");
    case CardRange::oat:
      return text("OAT", l.oat, 1, cardtempmin, cardtempmax, 0, "F");
    case CardRange::pressalt:
      return text("altitude", l.pressalt, 0, cardaltmin, cardaltmax, 0, "ft");
    case CardRange::within:
    case CardRange::lacking:
      break;
  }
  return {};
}

// A number right-aligned in width, or blanks where there is none (a track's leg in no point).
std::string blankornumber(double value, std::size_t width, int decimals) {
  return std::isnan(value) ? std::string(width, ' ')
                           : rightaligned(numbertext(value, decimals), width);
}

// Why legs form no speed point by their times and tracks, whatever the notes say of them,
// in words that break after "tracks" to keep their line short.
std::string nopointwords() {
  return "no three of them lie on tracks\n" + fixedtext(closetracks, 0, 0) + " deg apart within " +
         fixedtext(pointspan / 60, 0, 0) + " min, each leg within " +
         fixedtext(pointgap / 60, 0, 0) + " min of the one before";
}

// What a track without the pilot's notes lacks.
std::string notesneeded() {
  return "Speed points need the pilot's notes: a track holds no airspeed, temperature or pressure\n"
         "altitude. A row of the notes a point gives the start of its first leg (above).\n";
}

// The speed points of a track's notes, and each row of the notes that gives none, by its
// line.
std::string notedpoints(const FlightLog& log) {
  std::string out;
  if (!log.points.empty()) {
    out += count(static_cast<long long>(log.points.size()), "speed point", "speed points") +
           " from the notes:\n";
    out += "  point  legs    KIAS      alt  from                  line  config\n";
    for (std::size_t p = 0; p < log.points.size(); ++p) {
      const SpeedPointFound& point = log.points[p];
      const FlightLeg &first = log.legs[point.legs.front()], &last = log.legs[point.legs.back()];
      const std::string range =
          std::to_string(point.legs.front() + 1) + "-" + std::to_string(point.legs.back() + 1);
      std::string row = fixedtext(static_cast<double>(p + 1), 7, 0) + rightaligned(range, 6) +
                        fixedtext(first.kias, 8, 1) +
                        rightaligned(numbertext(first.pressalt, 0), 9) + "  " +
                        padded(first.starttext + " to " + last.endtext, 20) +
                        fixedtext(point.noteline, 6, 0) + "  " + shownfield(point.config);
      out += row.erase(row.find_last_not_of(' ') + 1) + "\n";
    }
  }
  const std::string said = notestext(log);
  if (!said.empty() && !out.empty()) out += "\n";
  out += said;
  if (log.points.empty()) out += "The notes give no speed point.\n";
  return out;
}

// How a point of mixed speed was flown: "mixed speed, IAS 97.0 to 107.0 kt".
std::string mixedtext(const FlightLog& log, const SpeedPointFound& point) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t i : point.legs)
    low = std::min(low, log.legs[i].kias), high = std::max(high, log.legs[i].kias);
  return "mixed speed, IAS " + fixedtext(low, 0, 1) + " to " + fixedtext(high, 0, 1) + " kt";
}

// A leg's comment in a card: "point 1 leg 2: 10:01:35 to 10:02:35, 60 s, 61 samples".
std::string legcomment(const FlightLeg& l, int point, int leg) {
  return "point " + std::to_string(point) + " leg " + std::to_string(leg) + ": " + l.starttext +
         " to " + l.endtext + ", " + fixedtext(l.end - l.start, 0, 0) + " s, " +
         count(l.samples, "sample", "samples");
}

// A track's legs without the pilot's notes as a card to fill in: each group by time a point
// (legsbytime, a guess to check), the legs' ground speed and track given, their airspeed,
// temperature and altitude cells empty.
std::string trackcard(const FlightLog& log, const std::string& name, const std::string& tracks) {
  CardComments comments;
  comments.head = "Steady legs of " + shownfield(name) + ", a " + formattext(log.format) +
                  ", grouped by time and track\n"
                  "into points to check. Fill in each leg's kias, oat_f and alt_ft: the track "
                  "holds no\nairspeed, temperature or pressure altitude.\n" +
                  tracks;
  std::vector<CardPoint> points;
  // The legs of a group too small to be a point, said above the next point or at the end:
  // a card's point of fewer legs would be refused when read back.
  std::string alone;
  for (const std::vector<std::size_t>& group : legsbytime(log.legs)) {
    if (group.size() < pointleastlegs) {
      for (std::size_t i : group) {
        const FlightLeg& l = log.legs[i];
        alone += (alone.empty() ? "" : "\n") + std::string("listed leg ") + std::to_string(i + 1) +
                 ", " + l.starttext + " to " + l.endtext + ", GS " +
                 fixedtext(l.groundspeed, 0, 1) + " kt, track " + fixedtext(l.track, 0, 1) +
                 " deg: in no point, too few legs round it " + fixedtext(closetracks, 0, 0) +
                 " deg apart";
      }
      continue;
    }
    if (points.size() == cardpointlimit) {
      comments.tail = "The legs from " + log.legs[group.front()].starttext +
                      " are left out: a card holds at most " + std::to_string(cardpointlimit) +
                      " points.";
      break;
    }
    CardPoint point{static_cast<int>(points.size()) + 1, 0, {}, {}, {}, {}};
    comments.points.push_back(std::move(alone));
    alone.clear();
    comments.legs.emplace_back();
    for (std::size_t i : group) {
      const FlightLeg& l = log.legs[i];
      const int leg = static_cast<int>(point.legs.size()) + 1;
      comments.legs.back().push_back(legcomment(l, point.point, leg));
      point.legnumbers.push_back(leg);
      point.legs.push_back({l.groundspeed, nan, l.track, nan, nan});
    }
    points.push_back(std::move(point));
  }
  if (log.legs.empty())
    comments.tail = "No steady leg in the track.";
  else if (points.empty())
    comments.tail = "These legs form no speed point: " + nopointwords() + ".\n" + alone;
  else if (comments.tail.empty())
    comments.tail = alone;
  return cardtext(points, {}, false, comments);
}

// Why a log's rows were left out for their readings, after their count: the column whose
// cell was empty or held no reading, or each such column and its rows where they differ.
std::string novaluewords(const FlightLog& log) {
  const auto& columns = log.novaluecolumns;
  if (columns.size() == 1 && columns[0].second == log.novalue)
    return " with " + columns[0].first + " empty or no reading";
  std::string text = " with a cell empty or no reading";
  for (std::size_t i = 0; i < columns.size(); ++i)
    text += (i == 0 ? ": " : ", ") + columns[i].first + " in " + std::to_string(columns[i].second);
  return text;
}

}  // namespace

std::string variationtext(const LogFormat& f) {
  return fixedtext(std::fabs(f.variation), 0, 1) + " deg " + (f.variation < 0 ? "W" : "E");
}

std::string flightlogtext(const FlightLog& log) {
  const bool track = istrack(log.format);
  std::string out = formattext(log.format) + ": " +
                    (track ? count(log.rows, "fix", "fixes") : count(log.rows, "row", "rows"));
  // A track's fixes set aside: "98 repeated and 24 out of step set aside".
  if (log.repeated + log.outofstep > 0) {
    out += ", ";
    if (log.repeated > 0) out += std::to_string(log.repeated) + " repeated";
    if (log.repeated > 0 && log.outofstep > 0) out += " and ";
    if (log.outofstep > 0) out += std::to_string(log.outofstep) + " out of step";
    out += " set aside";
  }
  const long long left = log.nofix + log.novalue + log.cut + log.notime;
  if (left > 0) {
    std::vector<std::string> why;
    if (log.nofix > 0) why.push_back(std::to_string(log.nofix) + " without a GPS fix");
    if (log.novalue > 0 && track)
      why.push_back(std::to_string(log.novalue) + " without a position");
    else if (log.novalue > 0)
      why.push_back(std::to_string(log.novalue) + novaluewords(log));
    if (log.cut > 0) why.push_back(std::to_string(log.cut) + " cut short");
    if (log.notime > 0) why.push_back(std::to_string(log.notime) + " without a time");
    out += ", " + std::to_string(left) + " left out (";
    for (std::size_t i = 0; i < why.size(); ++i) out += (i > 0 ? ", " : "") + why[i];
    out += ")";
  }
  if (log.corrupt > 0)
    out += "; " + count(log.corrupt, "sentence", "sentences") +
           " garbled or failing the checksum, left out";
  if (log.binary > 0)
    out += "; " + count(log.binary, "binary stretch", "binary stretches") + " skipped";
  out += "\n" + trackstext(log.format) + "\n\n";

  const std::string shortest = fixedtext(log.leastleg, 0, 0) + " s or more";
  if (log.legs.empty()) return out + "No steady leg of " + shortest + ", so no speed point.\n";

  // A track without the pilot's notes has no airspeed, temperature or altitude to list.
  const bool values = !track || !log.notesname.empty();
  std::size_t clockwidth = 5;  // "start"
  for (const FlightLeg& l : log.legs) clockwidth = std::max(clockwidth, l.starttext.size());
  out += count(static_cast<long long>(log.legs.size()), "steady leg", "steady legs") + " of " +
         shortest + ":\n";
  out += "  leg  " + padded("start", clockwidth) + "  length  track     GS" +
         (values ? "    IAS      alt    OAT  point" : "") + "\n";
  // Tracks as the log gives them, magnetic or true: the card of the points has them true.
  out += "       " + padded("", clockwidth) + "       s  " +
         (log.format.magnetic ? "deg M" : "deg T") + "     kt" +
         (values ? "     kt       ft      F" : "") + "\n";
  for (std::size_t i = 0; i < log.legs.size(); ++i) {
    const FlightLeg& l = log.legs[i];
    std::string row = fixedtext(static_cast<double>(i + 1), 5, 0) + "  " +
                      padded(l.starttext, clockwidth) + fixedtext(l.end - l.start, 8, 0) +
                      fixedtext(l.track, 7, 0) + fixedtext(l.groundspeed, 7, 1);
    if (values)
      row += blankornumber(l.kias, 7, 1) + blankornumber(l.pressalt, 9, 0) +
             blankornumber(l.oat, 7, 1) + (l.point > 0 ? fixedtext(l.point, 7, 0) : std::string());
    out += row.erase(row.find_last_not_of(' ') + 1) + "\n";
  }
  out += "\n";
  if (track && log.notesname.empty() && !legsformapoint(log.legs))
    return out + "The legs form no speed point, and no notes can give one: " + nopointwords() +
           ".\n";
  if (track && log.notesname.empty()) return out + notesneeded();
  std::size_t outside = 0;
  for (std::size_t i = 0; i < log.legs.size(); ++i) {
    if (outsidetext(log.legs[i]).empty()) continue;
    if (outside == 0) out += "Legs outside the ranges a card takes, in no point:\n";
    if (++outside <= outsideshown)
      out += "  leg " + std::to_string(i + 1) + ": " + outsidetext(log.legs[i]) + "\n";
  }
  if (outside > outsideshown) out += "  and " + std::to_string(outside - outsideshown) + " more\n";
  if (outside > 0) out += "\n";
  if (track) return out + notedpoints(log);

  const std::string apart = " on tracks " + fixedtext(closetracks, 0, 0) + " deg apart.\n";
  const std::string legs = std::to_string(pointleastlegs) + " to " + std::to_string(pointmostlegs);
  if (log.points.empty() && outside == log.legs.size())
    return out +
           "The legs form no speed point: every leg lies outside the ranges a card takes "
           "(above).\n";
  if (log.points.empty() && outside > 0)
    return out +
           "The legs form no speed point: those outside the ranges a card takes (above) are "
           "in\nnone, and no " +
           legs + " others in a row lie within " + fixedtext(pointspan / 60, 0, 0) +
           " min at one speed and height,\nthree of them" + apart;
  if (log.points.empty())
    return out + "The legs form no speed point: no " + legs + " legs within " +
           fixedtext(pointspan / 60, 0, 0) + " min at one speed and\nheight, three of them" + apart;

  out += count(static_cast<long long>(log.points.size()), "speed point", "speed points") + ":\n";
  out += "  point  legs    KIAS      alt  from\n";
  for (std::size_t p = 0; p < log.points.size(); ++p) {
    const std::vector<std::size_t>& legs = log.points[p].legs;
    double kias = 0, alt = 0;
    for (std::size_t i : legs) kias += log.legs[i].kias, alt += log.legs[i].pressalt;
    const auto n = static_cast<double>(legs.size());
    const std::string range =
        std::to_string(legs.front() + 1) + "-" + std::to_string(legs.back() + 1);
    out += fixedtext(static_cast<double>(p + 1), 7, 0) + rightaligned(range, 6) +
           fixedtext(kias / n, 8, 1) + rightaligned(numbertext(alt / n, 0), 9) + "  " +
           log.legs[legs.front()].starttext + " to " + log.legs[legs.back()].endtext;
    if (log.points[p].mixedspeed) out += "  " + mixedtext(log, log.points[p]);
    out += "\n";
  }
  return out;
}

bool legsformapoint(const std::vector<FlightLeg>& legs) {
  for (std::size_t first = 0; first < legs.size(); ++first)
    if (spreadtracks(legs, legsintime(legs, first, legs.size(), [](std::size_t) { return true; })))
      return true;
  return false;
}

std::string flightlogline(const FlightLog& log) {
  std::string line = formattext(log.format);
  if (!log.notesname.empty()) line += " by the notes " + log.notesname;
  line += ", " + count(static_cast<long long>(log.legs.size()), "steady leg", "steady legs") +
          ", " + count(static_cast<long long>(log.points.size()), "speed point", "speed points");
  if (!istrack(log.format) && !truetracks(log.format))
    line += "; wind from magnetic north: no variation in the log";
  return line;
}

std::string notestext(const FlightLog& log) {
  std::string out;
  for (const NoteRow& row : log.notes) {
    if (row.point > 0 && row.note.empty()) continue;
    out += log.notesname + ":" + std::to_string(row.line) + ": " +
           (row.point > 0 ? row.note
                          : "no speed point from " + shownfield(row.starttext) + ": " + row.why) +
           "\n";
  }
  if (!log.notesclock.empty()) out += log.notesclock + "\n";
  return out;
}

std::string flightlogwindtext(const LogFormat& format) {
  if (istrack(format)) return "Wind from: true north, as the track's.\n";
  if (!format.magnetic) return "Wind from: true north, as the log's tracks.\n";
  if (!truetracks(format))
    return "Wind from: magnetic north, as the log's tracks: the log gives no variation.\n";
  return "Wind from: true north, the log's magnetic tracks made true with its " +
         variationtext(format) +
         (format.variationcheck == VariationCheck::neither
              ? ", which its positions\ndo not bear out.\n"
              : ".\n");
}

std::string flightlogcard(const FlightLog& log, const std::string& name) {
  const std::string tracks = trackstext(log.format);
  const bool track = istrack(log.format);
  if (track && log.notesname.empty()) return trackcard(log, name, tracks);
  CardComments comments;
  comments.head = "Speed points found in " + shownfield(name) + ", a " + formattext(log.format) +
                  (track ? ", by the pilot's notes " + shownfield(log.notesname) : "") + "\n" +
                  tracks;
  const std::string leftout = flightlogcardleftout(log);
  if (!leftout.empty()) comments.head += "\nThe " + leftout + ".";
  std::vector<CardPoint> points = tocardpoints(log);
  if (points.size() > cardpointlimit) points.resize(cardpointlimit);
  for (std::size_t p = 0; p < points.size(); ++p) {
    const CardPoint& point = points[p];
    comments.points.push_back(point.mixedspeed ? "point " + std::to_string(point.point) + ": " +
                                                     mixedtext(log, log.points[p])
                                               : std::string());
    comments.legs.emplace_back();
    for (std::size_t k = 0; k < point.legs.size(); ++k)
      comments.legs.back().push_back(
          legcomment(log.legs[log.points[p].legs[k]], point.point, point.legnumbers[k]));
  }
  if (points.empty())
    comments.tail = track ? "No speed point in the notes." : "No speed point in the log.";
  return cardtext(points, {}, true, comments);
}

std::string flightlogcardleftout(const FlightLog& log) {
  if (istrack(log.format) && log.notesname.empty()) {  // its groups, the card's points
    std::vector<std::vector<std::size_t>> groups = legsbytime(log.legs);
    // A group too small to be a point is a comment of the card, never left out.
    groups.erase(
        std::remove_if(groups.begin(), groups.end(),
                       [](const std::vector<std::size_t>& g) { return g.size() < pointleastlegs; }),
        groups.end());
    if (groups.size() <= cardpointlimit) return {};
    return "groups " + std::to_string(cardpointlimit + 1) + " to " + std::to_string(groups.size()) +
           " of the track's legs, from " + log.legs[groups[cardpointlimit].front()].starttext +
           ", are left out: a card holds at most " + std::to_string(cardpointlimit);
  }
  if (log.points.size() <= cardpointlimit) return {};
  return "speed points " + std::to_string(cardpointlimit + 1) + " to " +
         std::to_string(log.points.size()) + " of the log, from " +
         log.legs[log.points[cardpointlimit].legs.front()].starttext +
         ", are left out: a card holds at most " + std::to_string(cardpointlimit);
}

}  // namespace vestrel
