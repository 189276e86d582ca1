#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "card/card.h"
#include "cli/usage.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/notes.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

std::runtime_error usageerror(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what + "\n" + usage +
                            "Try 'vestrel-card --help' for more.");
}

// A side of the plot, px: digits only, read without wrapping, within least to largestside.
bool readside(std::string_view text, int least, int& side) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, side);
  return !text.empty() && error == std::errc() && stop == end && side >= least &&
         side <= largestside;
}

void readsize(const std::string& value, Options& o) {
  const std::size_t x = value.find('x');
  if (x == std::string::npos ||
      !readside(std::string_view(value).substr(0, x), leastwidth, o.width) ||
      !readside(std::string_view(value).substr(x + 1), leastheight, o.height))
    throw usageerror("--size wants WIDTHxHEIGHT in px, from " + std::to_string(leastwidth) + "x" +
                     std::to_string(leastheight) + " to " + std::to_string(largestside) + "x" +
                     std::to_string(largestside) + ": '" + shownfield(value) + "'");
  o.sized = true;
}

void readminleg(const std::string& value, Options& o) {
  if (!readnumber(value, o.minleg) || !(o.minleg >= leastminleg) || !(o.minleg <= mostminleg))
    throw usageerror("--min-leg wants the shortest leg in seconds, from " +
                     fixedtext(leastminleg, 0, 0) + " to " + fixedtext(mostminleg, 0, 0) + ": '" +
                     shownfield(value) + "'");
  o.minlegset = true;
}

void readutcoffset(const std::string& value, Options& o) {
  if (!readnumber(value, o.utcoffset) || !(std::fabs(o.utcoffset) <= utcoffsetmost))
    throw usageerror("--utc-offset wants the hours the notes' clock is ahead of UTC, from -" +
                     fixedtext(utcoffsetmost, 0, 0) + " to " + fixedtext(utcoffsetmost, 0, 0) +
                     ": '" + shownfield(value) + "'");
  o.utcoffset += 0.0;  // no -0
  o.utcoffsetset = true;
}

// A sigma of the error budget, from 0 to most in the card's unit.
void readsigma(const std::string& option, const std::string& value, const char* what, double most,
               double& sigma) {
  if (!readnumber(value, sigma) || !(sigma >= 0) || !(sigma <= most))
    throw usageerror(option + " wants the one sigma of " + what + ", from 0 to " +
                     fixedtext(most, 0, 0) + ": '" + shownfield(value) + "'");
  sigma += 0.0;  // no -0
}

void readfit(const std::string& value, Options& o) {
  if (value == "line")
    o.calibration.degree = FitDegree::line;
  else if (value == "auto")
    o.calibration.degree = FitDegree::automatic;
  else
    throw usageerror("--fit wants line or auto: '" + shownfield(value) + "'");
}

// [CONFIG=]LOW-HIGH: the indicated airspeeds the rule asks a configuration, or all that name
// no range of their own, to be held to, in the card's unit.
void readlimitrange(const std::string& value, Options& o) {
  const std::string wants =
      "--limit-range wants [CONFIG=]LOW-HIGH, indicated airspeeds in the card's unit from 0 to " +
      fixedtext(cardspeedmax, 0, 1) + ", LOW below HIGH: '" + shownfield(value) + "'";
  LimitRange r;
  const std::size_t equals = value.rfind('=');
  std::string_view speeds = value;
  if (equals != std::string::npos) {
    r.all = false;
    r.config = std::string(trimmed(std::string_view(value).substr(0, equals)));
    speeds = std::string_view(value).substr(equals + 1);
    if (r.config.empty()) throw usageerror(wants);
    if (const std::string fault = configfault(r.config); !fault.empty())
      throw usageerror("--limit-range '" + shownfield(r.config) + "' " + fault);
  }
  const std::size_t dash = speeds.find('-');
  if (dash == std::string_view::npos || !readnumber(speeds.substr(0, dash), r.low) ||
      !readnumber(speeds.substr(dash + 1), r.high) || !(r.low >= 0) || !(r.low < r.high) ||
      !(r.high <= cardspeedmax))
    throw usageerror(wants);
  for (const LimitRange& other : o.calibration.limits)
    if (other.all == r.all && other.config == r.config)
      throw usageerror("--limit-range names " +
                       (r.all ? std::string("the range of every configuration")
                              : "'" + shownfield(r.config) + "'") +
                       " twice");
  o.calibration.limits.push_back(r);
}

bool picture(const std::string& name) { return endswith(name, ".svg") || endswith(name, ".png"); }

void readpaper(const std::string& value, Options& o) {
  const std::string name = lowercase(value);
  if (name == "a4")
    o.paper = Paper::a4;
  else if (name == "letter")
    o.paper = Paper::letter;
  else if (name == "a5")
    o.paper = Paper::a5;
  else if (name == "half-letter")
    o.paper = Paper::halfletter;
  else
    throw usageerror("--paper wants a4, letter, a5 or half-letter: '" + shownfield(value) + "'");
}

// A configuration as a card's column holds it: trimmed, UTF-8 text of a line, short.
void readconfig(const std::string& value, Options& o) {
  o.config = std::string(trimmed(value));
  if (o.config.empty()) throw usageerror("--config needs a value");
  if (const std::string fault = configfault(o.config); !fault.empty())
    throw usageerror("--config '" + shownfield(o.config) + "' " + fault);
}

void readtitle(const std::string& value, Options& o) {
  if (const std::string fault = textfault(value); !fault.empty())
    throw usageerror("--title '" + shownfield(value) + "' " + fault);
  o.title = value;
}

// What the temperatures read, of --oat and --log-oat, and the probe's recovery.
void readoat(const std::string& option, const std::string& value, TemperatureProbe& probe) {
  if (value == "static")
    probe.reading = OatReading::staticair;
  else if (value == "indicated")
    probe.reading = OatReading::indicated;
  else
    throw usageerror(option + " wants static or indicated: '" + shownfield(value) + "'");
}

void readrecovery(const std::string& value, Options& o) {
  double recovery = 0;
  if (!readnumber(value, recovery) || !(recovery >= 0) || !(recovery <= 1))
    throw usageerror(
        "--recovery wants the share of the ram rise the temperature probe reads, from 0 to 1: '" +
        shownfield(value) + "'");
  o.oat.recovery = o.logoat.recovery = recovery + 0.0;  // no -0
  o.recoveryset = true;
}

void readtemperatureoption(const std::string& arg, const std::string& value, Options& o) {
  if (arg == "--oat") {
    readoat(arg, value, o.oat);
    o.oatset = true;
  } else if (arg == "--log-oat") {
    readoat(arg, value, o.logoat);
    o.logoatset = true;
  } else if (arg == "--recovery") {
    readrecovery(value, o);
  }
}

bool istemperatureoption(const std::string& arg) {
  return arg == "--oat" || arg == "--log-oat" || arg == "--recovery";
}

// The paperwork's options: the airplane's identity, and the kneeboard card of a flight to come.
const IdentityField* identityoption(const std::string& arg) {
  for (const IdentityField& field : identityfields)
    if (arg == field.option) return &field;
  return nullptr;
}

bool ispaperworkoption(const std::string& arg) {
  return identityoption(arg) || arg == "--plan" || arg == "--plan-card" || arg == "--speeds" ||
         arg == "--plan-legs" || arg == "--wind";
}

void readpaperwork(const std::string& arg, const std::string& value, Options& o) {
  if (const IdentityField* field = identityoption(arg)) {
    const std::string part(trimmed(value));
    if (part.empty()) throw usageerror(arg + " needs a value");
    if (const std::string fault = identityfault(part); !fault.empty())
      throw usageerror(arg + " '" + shownfield(part) + "' " + fault);
    o.calibration.airplane.*field->member = part;
  } else if (arg == "--plan") {
    o.plan = value;
  } else if (arg == "--plan-card") {
    o.plancard = value;
  } else if (arg == "--speeds") {
    try {
      o.planned.speeds = readplanspeeds(value);
    } catch (const std::invalid_argument& e) {
      throw usageerror("--speeds " + std::string(e.what()) + ": '" + shownfield(value) + "'");
    }
  } else if (arg == "--plan-legs") {
    if (value != "3" && value != "4")
      throw usageerror("--plan-legs wants 3 (tracks 120 deg apart) or 4 (a box): '" +
                       shownfield(value) + "'");
    o.planned.legs = value == "3" ? planlegsfew : planlegsbox;
  } else if (arg == "--wind") {
    try {
      o.planned.wind = readplanwind(value);
    } catch (const std::invalid_argument& e) {
      throw usageerror("--wind " + std::string(e.what()) + ": '" + shownfield(value) + "'");
    }
  }
}

// What the paperwork's options name: a report or a plan for the identity and the title, a
// plan for its own; a plan reads no file and writes nothing else.
void checkpaperwork(const Options& o,
                    const std::vector<std::pair<std::string, std::string>>& given) {
  const bool plan = !o.plan.empty();
  if (!plan) {
    for (const char* option : {"--plan-card", "--speeds", "--plan-legs", "--wind"})
      for (const auto& [arg, value] : given)
        if (arg == option) throw usageerror(arg + " plans the --plan");
    if (o.paper == Paper::a5 || o.paper == Paper::halfletter)
      throw usageerror("--paper a5 and half-letter size the --plan: a report is A4 or Letter");
    if (o.report.empty())
      for (const auto& [arg, value] : given) {
        if (arg == "--title") throw usageerror("--title names the --report or the --plan");
        if (identityoption(arg))
          throw usageerror(arg + " names the airplane of the --report or the --plan");
      }
    return;
  }
  if (!endswith(o.plan, ".pdf"))
    throw usageerror("--plan writes a .pdf file: '" + shownname(o.plan) + "'");
  if (!o.plancard.empty() && !endswith(o.plancard, ".csv"))
    throw usageerror("--plan-card writes a .csv file: '" + shownname(o.plancard) + "'");
  if (!o.inputs.empty())
    throw usageerror("--plan writes a kneeboard card for a flight to come, and reads no file: '" +
                     shownname(o.inputs.front()) + "' is given");
  for (const auto& [arg, value] : given) {
    if (arg == "--legs")
      throw usageerror("--legs writes a log's legs as a card: the plan's legs are --plan-legs 3|4");
    if (!ispaperworkoption(arg) && arg != "--title" && arg != "--paper")
      throw usageerror(arg + " is not for the --plan, which reads no file");
  }
}

// The trend's options, in a block of their own: --airframe, --reference and --since; the
// files --trend and --trend-plot are read with the others.
bool istrendoption(const std::string& arg) {
  return arg == "--airframe" || arg == "--reference" || arg == "--since";
}

void readtrendoption(const std::string& arg, const std::string& value, Options& o) {
  if (arg == "--airframe") {
    o.airframe = std::string(trimmed(value));
    if (o.airframe.empty()) throw usageerror("--airframe needs a value");
    if (const std::string fault = textfault(o.airframe); !fault.empty())
      throw usageerror("--airframe '" + shownfield(o.airframe) + "' " + fault);
    if (o.airframe.size() > airframelength)
      throw usageerror("--airframe '" + shownfield(o.airframe) + "' is longer than " +
                       std::to_string(airframelength) + " bytes");
  } else if (arg == "--reference") {
    double kias = 0;
    if (!readnumber(value, kias) || !(kias > 0) || !(kias <= cardspeedmax))
      throw usageerror("--reference wants the reference speed in KIAS, above 0 to " +
                       fixedtext(cardspeedmax, 0, 1) + ": '" + shownfield(value) + "'");
    o.trendoptions.reference = kias;
  } else if (arg == "--since") {
    // [AIRFRAME=]DATE: work on the airframe's pitot-static system, or every airframe's.
    const std::string wants =
        "--since wants [AIRFRAME=]DATE, the date YYYY-MM-DD: '" + shownfield(value) + "'";
    WorkMark mark;
    const std::size_t equals = value.rfind('=');
    if (equals != std::string::npos) {
      mark.airframe = std::string(trimmed(std::string_view(value).substr(0, equals)));
      if (mark.airframe.empty() || !textfault(mark.airframe).empty()) throw usageerror(wants);
    }
    mark.date = std::string(trimmed(std::string_view(value).substr(equals + 1)));
    if (!isodate(mark.date)) throw usageerror(wants);
    o.trendoptions.work.push_back(mark);
  }
}

// With --trend, the options of one calibration are refused, and without it, the trend's.
void checktrend(const Options& o) {
  const std::pair<const char*, bool> trendonly[] = {
      {"--trend-plot", !o.trendplot.empty()},
      {"--airframe", !o.airframe.empty()},
      {"--reference", !std::isnan(o.trendoptions.reference)},
      {"--since", !o.trendoptions.work.empty()}};
  for (const auto& [option, given] : trendonly)
    if (given && o.trend.empty())
      throw usageerror(std::string(option) + " is for the --trend of the airframes over months");
  if (o.trend.empty()) return;
  const std::pair<const char*, bool> calibrationonly[] = {
      {"--csv", !o.csv.empty()},
      {"--plot", !o.plot.empty()},
      {"--legs", !o.legs.empty()},
      {"--legs-plot", !o.legsplot.empty()},
      {"--table", !o.table.empty()},
      {"--report", !o.report.empty()},
      {"--title", !o.title.empty()},
      {"--paper", o.paper.has_value()},
      {"--limit-range", !o.calibration.limits.empty()}};
  for (const auto& [option, given] : calibrationonly)
    if (given)
      throw usageerror(std::string(option) +
                       " is of one calibration, and --trend charts each airframe's flights: "
                       "give it in a run of its own");
  if (!o.trendplot.empty() && !picture(o.trendplot))
    throw usageerror("--trend-plot writes a .svg or a .png file: '" + shownname(o.trendplot) + "'");
}

}  // namespace

Options readoptions(int argc, char** argv) {
  Options o;
  std::vector<std::pair<std::string, std::string>> given;  // each option and its value
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    }
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      std::string value;
      const std::size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg.erase(equals);
      }
      std::string* file = arg == "--csv"          ? &o.csv
                          : arg == "--plot"       ? &o.plot
                          : arg == "--legs"       ? &o.legs
                          : arg == "--legs-plot"  ? &o.legsplot
                          : arg == "--notes"      ? &o.notes
                          : arg == "--table"      ? &o.table
                          : arg == "--report"     ? &o.report
                          : arg == "--trend"      ? &o.trend
                          : arg == "--trend-plot" ? &o.trendplot
                                                  : nullptr;
      const bool takesvalue =
          file || arg == "--size" || arg == "--min-leg" || arg == "--utc-offset" ||
          arg == "--config" || arg == "--title" || arg == "--paper" || istemperatureoption(arg) ||
          arg == "--oat-sd" || arg == "--alt-sd" || arg == "--wind-sd" || arg == "--fit" ||
          arg == "--limit-range" || ispaperworkoption(arg) || istrendoption(arg);
      if (!takesvalue) throw usageerror("unknown option '" + shownfield(arg) + "'");
      if (equals == std::string::npos) {
        if (++i == argc) throw usageerror(arg + " needs a value");
        value = argv[i];
      }
      if (value.empty()) throw usageerror(arg + " needs a value");
      // The last of two would be taken silently, and the first may be the one meant; a limit
      // range is given once for each configuration, and its reader refuses one named twice.
      for (const auto& [option, first] : given)
        if (option == arg && arg != "--limit-range" && arg != "--since")
          throw refusal(arg + " is given twice, '" + shownname(first) + "' and '" +
                        shownname(value) + "': give it once");
      given.emplace_back(arg, value);
      if (file) *file = value;
      if (arg == "--size") readsize(value, o);
      if (arg == "--min-leg") readminleg(value, o);
      if (arg == "--utc-offset") readutcoffset(value, o);
      if (arg == "--config") readconfig(value, o);
      if (arg == "--title") readtitle(value, o);
      if (arg == "--paper") readpaper(value, o);
      readtemperatureoption(arg, value, o);
      if (arg == "--oat-sd")
        readsigma(arg, value, "the temperature probe's error, in the card's temperature unit",
                  mostoatsd, o.calibration.tempsd);
      if (arg == "--alt-sd")
        readsigma(arg, value, "the altimeter's error, in the card's altitude unit", mostaltsd,
                  o.calibration.altsd);
      if (arg == "--wind-sd")
        readsigma(arg, value,
                  "the wind's drift over a point's legs, each way, in the card's ground speed unit",
                  mostwindsd, o.calibration.windsd);
      if (arg == "--fit") readfit(value, o);
      if (arg == "--limit-range") readlimitrange(value, o);
      readpaperwork(arg, value, o);
      readtrendoption(arg, value, o);
      continue;
    }
    if (arg == "--" && i + 1 < argc)
      arg = argv[++i];  // what follows is the card or log, whatever its name
    else if (arg.size() > 1 && arg[0] == '-')
      throw usageerror("unknown option '" + shownfield(arg) + "'");
    o.inputs.push_back(arg);
  }
  checkpaperwork(o, given);
  if (!o.plan.empty()) return o;
  if (o.inputs.empty()) throw usageerror("no card, log or track given");
  // The legs of one flight: a card of them, a chart of it.
  for (const auto& [option, file] : {std::pair{"--legs", &o.legs}, {"--legs-plot", &o.legsplot}})
    if (!file->empty() && o.inputs.size() > 1)
      throw usageerror(std::string(option) + " is for one data log or GPS track given alone, and " +
                       std::to_string(o.inputs.size()) + " files are given");
  if (!o.report.empty() && !endswith(o.report, ".pdf"))
    throw usageerror("--report writes a .pdf file: '" + shownname(o.report) + "'");
  if (o.paper && o.report.empty()) throw usageerror("--paper sizes the --report or the --plan");
  if (!o.plot.empty() && !picture(o.plot))
    throw usageerror("--plot writes a .svg or a .png file: '" + shownname(o.plot) + "'");
  if (!o.legsplot.empty() && !picture(o.legsplot))
    throw usageerror("--legs-plot writes a .svg or a .png file: '" + shownname(o.legsplot) + "'");
  checktrend(o);
  if (o.sized && o.plot.empty() && o.legsplot.empty())
    throw usageerror("--size sizes a --plot or a --legs-plot");
  if (o.utcoffsetset && o.notes.empty())
    throw usageerror("--utc-offset sets the clock of the --notes");
  if (o.recoveryset && o.oat.reading != OatReading::indicated &&
      o.logoat.reading != OatReading::indicated)
    throw usageerror(
        "--recovery is the share of the ram rise an indicated temperature holds: "
        "give --oat indicated or --log-oat indicated");
  return o;
}

std::runtime_error refusal(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what);
}

std::string plancardpath(const Options& o, bool* implied) {
  if (implied) *implied = o.plancard.empty();
  if (!o.plancard.empty()) return o.plancard;
  return o.plan.substr(0, o.plan.size() - 4) + ".csv";
}

Paper paperof(const Options& o) {
  if (o.paper) return *o.paper;
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // language_TERRITORY.codeset@modifier
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return Paper::a4;
  const std::string territory =
      locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);
  for (const char* letter : {"US", "CA", "MX", "PH"})
    if (territory == letter) return Paper::letter;
  return Paper::a4;
}

bool endswith(const std::string& name, const std::string& tail) {
  const std::string lower = lowercase(name);
  return lower.size() >= tail.size() &&
         lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace vestrel
