#include "verdicttext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "boxunits.h"
#include "core/text.h"
#include "solver/solver.h"
#include "solver/warnings.h"

namespace vestrel {

namespace {

// With its sign, but none on a value that rounds to zero.
std::string signedtext(double v, int decimals) {
  // The magnitude is rounded first and the sign put on afterwards, so -0.04 to one decimal gives
  // "0.0" while -0.06 gives "-0.1".
  const std::string digits = fixedtext(std::fabs(v), 0, decimals);
  if (digits.find_first_not_of("0.") == std::string::npos) return digits;
  return (v < 0 ? "-" : "+") + digits;
}

// One true airspeed where every leg's prints the same, else each leg's, in unit.
std::string tastext(const std::vector<double>& tas, SpeedUnit unit) {
  std::vector<std::string> shown;
  for (const double v : tas) shown.push_back(fixedtext(speedfromkt(v, unit), 0, 1));
  const std::string end = std::string(" ") + unitname(unit) + ".";
  // The printed texts are compared, not the numbers: 85.46 and 85.54 both print as 85.5 and give
  // one airspeed. No differing neighbours means all are equal, which also holds for an empty list,
  // hence the guard before front().
  if (std::adjacent_find(shown.begin(), shown.end(), std::not_equal_to<>()) == shown.end())
    return "True airspeed " + (shown.empty() ? std::string() : shown.front()) + end;
  std::string text = "True airspeeds ";
  for (std::size_t i = 0; i < shown.size(); ++i) text += (i > 0 ? " / " : "") + shown[i];
  return text + end;
}

// A warning's number in the pilot's units, as its measure says, with its unit.
std::string numberin(Measure measure, double x, const Units& u) {
  const auto quantity = [&u](int q, double base, int decimals) {
    return fixedtext(inunit(q, base, u), 0, decimals) + " " + unitof(q, u);
  };
  switch (measure) {
    case Measure::none:
      return "";
    case Measure::misfit:
      return fixedtext(speedfromkt(x, u.airspeed), 0, 1) + " " + unitname(u.airspeed);
    case Measure::chance:
      return percenttext(x);
    case Measure::solved:
      return fixedtext(x, 0, 0);
    case Measure::correction:
      return signedtext(speedfromkt(x, u.airspeed), 1) + " " + unitname(u.airspeed);
    case Measure::altitude:
      return quantity(alt, x, 0);
    case Measure::temperature:
      return quantity(oat, x, 0);
    case Measure::airspeed:
      return quantity(ias, x, 1);
    case Measure::angle:
      return fixedtext(x, 0, 0) + " deg";
    case Measure::windratio:
      return fixedtext(100 * x, 0, 0) + "%";
    case Measure::sigmas:
      return fixedtext(x, 0, 1);
  }
  return "";
}

// How far to trust the reported state: one sigma of c and the wind from the weighted fit,
// from the readings' scatter, or from the legs' own where they scatter more.
std::string sigmaline(const PointVerdict& v, const Units& u) {
  // One missing sigma is enough to drop the numbers, since the sentence below needs both.
  if (std::isnan(v.csigma) || std::isnan(v.windspeedsigma))
    return "How far to trust the result could not be worked out.";
  const auto speed = [&u](double kt) {
    return fixedtext(speedfromkt(kt, u.airspeed), 0, 1) + " " + unitname(u.airspeed);
  };
  // Beyond half a turn a direction's sigma says only that the direction is unknown.
  return "Correction +/-" + speed(v.csigma) + ", wind +/-" + speed(v.windspeedsigma) + " from +/-" +
         fixedtext(std::min(v.winddirectionsigma, 180.0), 0, 0) + " deg (1 sigma, " +
         (v.sigmascale > 1 ? "from the legs' own scatter: " + fixedtext(v.sigmascale, 0, 2) +
                                 " times what their readings give)."
                           : "from the readings' scatter).");
}

// Each three-leg combination's c, by the leg it leaves out, so that the leg to check shows.
std::vector<std::string> combinationlines(const PointVerdict& v, const Units& u) {
  std::vector<std::string> lines;
  for (const CombinationShown& shown : combinationsshown(v)) {
    WarningSlots slots;
    slots.leg = std::to_string(shown.leftout);
    for (const int leg : shown.legs)
      slots.combination += (slots.combination.empty() ? "" : ", ") + std::to_string(leg);
    slots.value = signedtext(speedfromkt(shown.c, u.airspeed), 1) + " " + unitname(u.airspeed);
    lines.push_back(wordsfilled(
        std::isnan(shown.c) ? combinationwords.unsolved : combinationwords.solved, slots));
  }
  return lines;
}

}  // namespace

// Numbers outside 0 to 7, negative ones included, come back as digits.
std::string countword(int n) {
  const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven"};
  return n >= 0 && n < 8 ? words[n] : std::to_string(n);
}

std::vector<std::string> warninglines(const Warning& w, const PointVerdict& v, const Units& u) {
  const WarningWords& words = warningwords(w.kind);
  if (*words.sentence == '\0') return {};
  WarningSlots slots;
  slots.value = numberin(words.value, w.value, u);
  slots.reference = numberin(words.reference, w.reference, u);
  slots.legcount = std::to_string(v.legcount);
  slots.others = countword(v.legcount - 1);
  // By how much, where there is a spread to give: one combination alone has none.
  if (words.value == Measure::misfit && std::isfinite(w.value))
    slots.misfit = wordsfilled(misfitwords(v.legcount).window, slots);
  // The legs it names, numbered as the boxes are: in one sentence, or three to each.
  std::string* const legs[] = {&slots.leg, &slots.otherleg, &slots.thirdleg};
  const auto sentence = [&](std::size_t first) {
    for (std::size_t i = 0; i < std::size(legs); ++i)
      *legs[i] = first + i < w.legs.size() ? std::to_string(w.legs[first + i]) : "";
    return wordsfilled(words.sentence, slots);
  };
  if (!words.eachthree) return {sentence(0)};
  std::vector<std::string> lines;
  for (std::size_t first = 0; first + 2 < w.legs.size(); first += 3)
    lines.push_back(sentence(first));
  return lines;
}

std::string detailstext(const PointVerdict& v, const Units& u) {
  const auto speed = [&u](double kt) { return speedfromkt(kt, u.airspeed); };
  const std::string unit = unitname(u.airspeed);
  std::vector<std::string> lines;
  if (v.reported) lines.push_back(tastext(v.tas, u.airspeed));
  const std::size_t unwarned = lines.size();
  for (const Warning& w : v.warnings)
    for (std::string& line : warninglines(w, v, u)) lines.push_back(std::move(line));
  const bool warned = lines.size() > unwarned;
  if (v.reported && !warned) lines.push_back(sigmaline(v, u));
  if (v.reported && v.legcount == 4 && v.legsused.size() == 4 && v.four.solvedcount >= 2)
    lines.push_back("Four legs: c " + signedtext(speed(v.four.mean[2]), 1) + " +/- " +
                    fixedtext(speed(v.four.csd), 0, 1) + " " + unit + ", true airspeed " +
                    fixedtext(speed(v.four.tasmean), 0, 1) + " +/- " +
                    fixedtext(speed(v.four.tassd), 0, 1) + " " + unit +
                    " (the three-leg combinations' mean and 1 sigma)");
  for (std::string& line : combinationlines(v, u)) lines.push_back(std::move(line));
  if (*blindspotwords(v.blindspot).window != '\0')
    lines.push_back(blindspotwords(v.blindspot).window);
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::pair<std::string, std::string> resultlines(const PointVerdict& v, const Units& u) {
  // With legs that disagree there is no wind and no correction to show, only why.
  const std::string unknown = " unknown: the legs disagree";
  // The state is formatted only when it is reported. The substitute starts with a space because
  // the text is put straight after a colon.
  const auto [windtext, caltext] = v.reported
                                       ? solvestateToWindCorrection(v.state, u.airspeed)
                                       : std::pair<std::string, std::string>{unknown, unknown};
  // In knots the calibration text carries no unit and ends in a space, as in "KCAS = KIAS - 4.3 ";
  // in other units the unit follows that space, as in "CAS = IAS - 4.9 mph". Without a result no
  // unit is added.
  const bool knots = u.airspeed == SpeedUnit::kt;
  const std::string speed = unitname(u.airspeed);
  // Altitude is padded to four places and airspeed to three, so 762 m gives "@  762 m" and 87 kt
  // gives "@  87 kts", in line with longer numbers.
  return {"Wind @ " + fixedtext(altfromft(v.alt, u.altitude), 4, 0) + " " + unitname(u.altitude) +
              ": " + windtext + " ",
          "Calibration @ " + fixedtext(speedfromkt(v.kias, u.airspeed), 3, 0) + " " +
              (knots ? "kts" : speed) + ": " + caltext + " " + (knots || !v.reported ? "" : speed)};
}

}  // namespace vestrel
