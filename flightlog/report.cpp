#include "flightlog/report.h"

#include <algorithm>
#include <cmath>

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

std::string formattext(const LogFormat& f) {
  switch (f.track) {
    case TrackFamily::gpx:
      return "GPX track";
    case TrackFamily::kml:
      return "KML track";
    case TrackFamily::nmea:
      return "NMEA 0183 track";
    case TrackFamily::none:
      break;
  }
  std::string text = f.family == LogFamily::dynon ? "Dynon SkyView data log" : "Garmin data log";
  if (!f.product.empty()) text += " (" + shownfield(f.product) + ")";
  return text;
}

// The log's variation as a chart gives it: "13.0 deg E".
std::string variationtext(const LogFormat& f) {
  return fixedtext(std::fabs(f.variation), 0, 1) + " deg " + (f.variation < 0 ? "W" : "E");
}

std::string trackstext(const LogFormat& f) {
  if (!f.magnetic) return "Tracks true.";
  if (!truetracks(f))
    return "Tracks magnetic, and no variation in the log: a wind from them is magnetic.";
  return "Tracks magnetic, made true with the log's variation of " + variationtext(f) + ".";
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

// A number for the card and the listing: no "-0.0" where the digits written are all zero.
std::string cardnumber(double value, int decimals) {
  std::string text = fixedtext(value, 0, decimals);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// A leg's sigma for its card, to a hundredth (it is a tenth or more); an empty cell, the
// reading model's, where it has none.
std::string sigmatext(double sigma) {
  return std::isfinite(sigma) ? fixedtext(sigma, 0, 2) : std::string();
}

}  // namespace

std::string flightlogtext(const FlightLog& log) {
  std::string out = formattext(log.format) + ": " + count(log.rows, "row", "rows");
  const long long left = log.nofix + log.novalue + log.cut + log.notime;
  if (left > 0) {
    std::vector<std::string> why;
    if (log.nofix > 0) why.push_back(std::to_string(log.nofix) + " without a GPS fix");
    if (log.novalue > 0)
      why.push_back(std::to_string(log.novalue) + " with a cell empty or no reading");
    if (log.cut > 0) why.push_back(std::to_string(log.cut) + " cut short");
    if (log.notime > 0) why.push_back(std::to_string(log.notime) + " without a time");
    out += ", " + std::to_string(left) + " left out (";
    for (std::size_t i = 0; i < why.size(); ++i) out += (i > 0 ? ", " : "") + why[i];
    out += ")";
  }
  out += "\n" + trackstext(log.format) + "\n\n";

  const std::string shortest = fixedtext(log.leastleg, 0, 0) + " s or more";
  if (log.legs.empty()) return out + "No steady leg of " + shortest + ", so no speed point.\n";

  std::size_t clockwidth = 5;  // "start"
  for (const FlightLeg& l : log.legs) clockwidth = std::max(clockwidth, l.starttext.size());
  out += count(static_cast<long long>(log.legs.size()), "steady leg", "steady legs") + " of " +
         shortest + ":\n";
  out += "  leg  " + padded("start", clockwidth) +
         "  length  track     GS    IAS      alt    OAT  point\n";
  // Tracks as the log gives them, magnetic or true: the card of the points has them true.
  out += "       " + padded("", clockwidth) + "       s  " +
         (log.format.magnetic ? "deg M" : "deg T") + "     kt     kt       ft      F\n";
  for (std::size_t i = 0; i < log.legs.size(); ++i) {
    const FlightLeg& l = log.legs[i];
    out += fixedtext(static_cast<double>(i + 1), 5, 0) + "  " + padded(l.starttext, clockwidth) +
           fixedtext(l.end - l.start, 8, 0) + fixedtext(l.track, 7, 0) +
           fixedtext(l.groundspeed, 7, 1) + fixedtext(l.kias, 7, 1) +
           rightaligned(cardnumber(l.pressalt, 0), 9) + rightaligned(cardnumber(l.oat, 1), 7) +
           (l.point > 0 ? fixedtext(l.point, 7, 0) : std::string()) + "\n";
  }
  out += "\n";
  std::size_t outside = 0;
  for (std::size_t i = 0; i < log.legs.size(); ++i) {
    if (outsidetext(log.legs[i]).empty()) continue;
    if (outside == 0) out += "Legs outside the ranges a card takes, in no point:\n";
    if (++outside <= outsideshown)
      out += "  leg " + std::to_string(i + 1) + ": " + outsidetext(log.legs[i]) + "\n";
  }
  if (outside > outsideshown) out += "  and " + std::to_string(outside - outsideshown) + " more\n";
  if (outside > 0) out += "\n";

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
           fixedtext(kias / n, 8, 1) + rightaligned(cardnumber(alt / n, 0), 9) + "  " +
           log.legs[legs.front()].starttext + " to " + log.legs[legs.back()].endtext + "\n";
  }
  return out;
}

std::string flightlogwindtext(const LogFormat& format) {
  if (!format.magnetic) return "Wind from: true north, as the log's tracks.\n";
  if (!truetracks(format))
    return "Wind from: magnetic north, as the log's tracks: the log gives no variation.\n";
  return "Wind from: true north, the log's magnetic tracks made true with its " +
         variationtext(format) + ".\n";
}

std::string flightlogcard(const FlightLog& log, const std::string& name) {
  std::string out = "# Speed points found in " + shownfield(name) + ", a " +
                    formattext(log.format) + "\n# " + trackstext(log.format) + "\n";
  const std::string leftout = flightlogcardleftout(log);
  if (!leftout.empty()) out += "# The " + leftout + ".\n";
  out += "point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd\n";
  const std::vector<CardPoint> points = tocardpoints(log);
  for (std::size_t p = 0; p < points.size() && p < cardpointlimit; ++p) {
    const CardPoint& point = points[p];
    for (std::size_t k = 0; k < point.legs.size(); ++k) {
      const FlightLeg& l = log.legs[log.points[p].legs[k]];
      const LegObservation& leg = point.legs[k];
      out += "# point " + std::to_string(point.point) + " leg " +
             std::to_string(point.legnumbers[k]) + ": " + l.starttext + " to " + l.endtext + ", " +
             fixedtext(l.end - l.start, 0, 0) + " s, " + count(l.samples, "sample", "samples") +
             "\n";
      out += std::to_string(point.point) + "," + std::to_string(point.legnumbers[k]) + "," +
             cardnumber(leg.kias, 1) + "," + cardnumber(leg.groundspeed, 1) + "," +
             cardnumber(leg.track, 1) + "," + cardnumber(leg.tempF, 1) + "," +
             cardnumber(leg.pressAlt, 0) + "," + sigmatext(leg.sigma.groundspeed) + "," +
             sigmatext(leg.sigma.track) + "," + sigmatext(leg.sigma.kias) + "\n";
    }
  }
  if (points.empty()) out += "# No speed point in the log.\n";
  return out;
}

std::string flightlogcardleftout(const FlightLog& log) {
  if (log.points.size() <= cardpointlimit) return {};
  return "speed points " + std::to_string(cardpointlimit + 1) + " to " +
         std::to_string(log.points.size()) + " of the log, from " +
         log.legs[log.points[cardpointlimit].legs.front()].starttext +
         ", are left out: a card holds at most " + std::to_string(cardpointlimit);
}

}  // namespace vestrel
