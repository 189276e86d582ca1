#include "card/plan.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "card/columns.h"
#include "card/report.h"
#include "core/text.h"
#include "files/textinput.h"

namespace vestrel {

namespace {

constexpr std::size_t plancommentwidth = 80;  // characters of a comment's line, "# " after

// "60 KIAS", "70 mph IAS".
std::string iastext(double ias, SpeedUnit unit) { return shorttext(ias) + " " + iasname(unit); }

// Words in lines of at most width characters (but for a longer word), for a card's comments.
std::string wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line;
}

std::string trackstext(const std::vector<int>& tracks) {
  std::string text;
  for (const int t : tracks) text += (text.empty() ? "" : ", ") + tracktext(t);
  return text;
}

}  // namespace

std::vector<int> plantracks(int legs, const std::optional<PlanWind>& wind) {
  const int apart = legs == planlegsfew ? 120 : 90;
  // The legs' lines lie 60 deg apart for three legs (120 deg, less a half turn), 90 for four:
  // the wind's line is furthest from them halfway between two, 30 or 45 deg off.
  double first = 0;
  if (wind) first = wind->from + (legs == planlegsfew ? 30 : 45);
  const int start = static_cast<int>(std::lround(first / plantrackstep)) * plantrackstep;
  std::vector<int> tracks;
  for (int leg = 0; leg < legs; ++leg) {
    const int t = ((start + leg * apart) % 360 + 360) % 360;
    tracks.push_back(t == 0 ? 360 : t);
  }
  return tracks;
}

std::string tracktext(int track) {
  std::string text = std::to_string(track);
  return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

std::size_t planpointcount(const Plan& plan) {
  return plan.speeds.empty() ? planblankpoints : plan.speeds.size();
}

std::string plancard(const Plan& plan) {
  const std::vector<int> tracks = plantracks(plan.legs, plan.wind);
  const std::size_t count = planpointcount(plan);
  CardComments comments;
  if (!plan.title.empty()) comments.head += "title: " + plan.title + "\n";
  for (const IdentityField& field : identityfields)
    if (!(plan.airplane.*field.member).empty())
      comments.head += std::string(field.key) + ": " + plan.airplane.*field.member + "\n";
  comments.head += wrapped(
      "Kneeboard card of " + std::to_string(count) + " speed points, " + std::to_string(plan.legs) +
          " legs each" + (plan.legs == planlegsbox ? " on a box" : " 120 deg apart") +
          (plan.wind ? ", turned off the wind forecast from " +
                           tracktext(static_cast<int>(std::lround(plan.wind->from))) + " at " +
                           shorttext(plan.wind->speed) + " " + unitname(plan.units.groundspeed)
                     : std::string()) +
          ". Type each leg's readings into its row: IAS, GPS ground speed and track, OAT and "
          "pressure altitude (the altimeter at 29.92 inHg, 1013 hPa).",
      plancommentwidth);
  std::vector<CardPoint> points;
  const double none = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t p = 0; p < count; ++p) {
    CardPoint point{static_cast<int>(p) + 1, 0, {}, {}, plan.units, {}};
    for (int leg = 1; leg <= plan.legs; ++leg) {
      point.legnumbers.push_back(leg);
      point.legs.push_back({none, none, none, none, none});
    }
    comments.points.push_back("point " + std::to_string(p + 1) + ": hold " +
                              (plan.speeds.empty()
                                   ? std::string("the airspeed written on the kneeboard card")
                                   : iastext(plan.speeds[p], plan.units.airspeed)) +
                              "; tracks " + trackstext(tracks));
    points.push_back(point);
  }
  return cardtext(points, plan.units, false, comments);
}

std::vector<double> readplanspeeds(std::string_view text) {
  const std::string wants =
      "wants indicated airspeeds between commas (60,70,80), each above 0 "
      "and at most " +
      fixedtext(cardspeedmax, 0, 1) + ", at most " + std::to_string(planpointsmost) + " of them";
  std::vector<double> speeds;
  for (std::string_view field : splitfields(text)) {
    double v = 0;
    if (speeds.size() == planpointsmost || !readnumber(field, v) || !(v > 0) ||
        !(v <= cardspeedmax))
      throw std::invalid_argument(wants);
    speeds.push_back(v);
  }
  if (speeds.empty()) throw std::invalid_argument(wants);
  return speeds;
}

PlanWind readplanwind(std::string_view text) {
  const std::string wants =
      "wants the wind as DIR/SPEED (240/15): the direction it blows from, "
      "0 to 360 deg, and its speed, 0 to " +
      fixedtext(cardspeedmax, 0, 1);
  const std::size_t slash = text.find('/');
  PlanWind w{};
  if (slash == std::string_view::npos || !readnumber(trimmed(text.substr(0, slash)), w.from) ||
      !readnumber(trimmed(text.substr(slash + 1)), w.speed) || !(w.from >= 0) || !(w.from <= 360) ||
      !(w.speed >= 0) || !(w.speed <= cardspeedmax))
    throw std::invalid_argument(wants);
  w.from += 0.0, w.speed += 0.0;  // no -0
  return w;
}

}  // namespace vestrel
