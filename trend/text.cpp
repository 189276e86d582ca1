// The trend as text: a row a flight for machines, a line an airframe for people.
#include "core/text.h"

#include <cmath>
#include <string>
#include <vector>

#include "card/report.h"
#include "trend/trend.h"

namespace vestrel {

namespace {

// A sigma to a tenth of a knot, or to a hundredth where a tenth would show nothing.
int sigmadecimals(double sigma) { return fixedtext(sigma, 0, 1) == "0.0" ? 2 : 1; }

// c and its sigma, kt: "-2.8 +/- 0.2".
std::string withsigma(double c, double sigma) {
  const int decimals = sigmadecimals(sigma);
  return numbertext(c, decimals) + " +/- " + numbertext(sigma, decimals);
}

// A change with its sign, none on one that rounds to nothing: "+1.5 +/- 0.4".
std::string signedwithsigma(double v, double sigma, int decimals) {
  std::string digits = numbertext(v, decimals);
  if (v > 0 && digits.find_first_not_of("0.") != std::string::npos) digits = "+" + digits;
  return digits + " +/- " + numbertext(sigma, decimals);
}

std::string speedtext(double kias) {
  return numbertext(kias, std::round(kias) == kias ? 0 : 1) + " KIAS";
}

std::string flightcount(int n) { return std::to_string(n) + (n == 1 ? " flight" : " flights"); }

// What to look at where the indicator has come to read higher (c lower: a static source
// reading low, as one leaking into a cabin at a lower pressure does) or lower (c higher: less
// impact pressure reaching it, as through a pitot partly blocked or leaking).
const char* advice(double moved) {
  return moved < 0 ? "check the static ports and lines for a leak, then the indicator"
                   : "check the pitot, its drain and lines for a blockage or a leak, then the "
                     "indicator";
}

// A level as the texts give it: its flights' sigma with the persistent errors beside it.
double levelsigma(const AirframeTrend& t, double sigma) { return std::hypot(sigma, t.persistent); }

// What a run says, without the advice.
std::string runtext(const std::vector<TrendFlight>& flights, const AirframeTrend& t,
                    const TrendRun& run) {
  const std::string at = "c at " + speedtext(t.reference) + " ";
  const int count = static_cast<int>(run.end - run.begin);
  if (!run.change) {
    const std::string level = withsigma(run.level, levelsigma(t, run.levelsigma)) + " kt";
    if (count == 1) return at + level + " from " + flightcount(1) + ": too few to chart";
    return "steady, " + at + level + " over " + flightcount(count);
  }
  const TrendChange& c = *run.change;
  const std::string& from = flights[t.points[c.first].flight].date;
  const std::string before = ", from " + withsigma(c.before, levelsigma(t, c.beforesigma)) +
                             " kt over " + flightcount(c.beforecount);
  if (c.kind == ChangeKind::step)
    return at + "moved " + signedwithsigma(c.size, c.sigma, sigmadecimals(c.sigma)) + " kt from " +
           from + " on" + before;
  return at + "drifting " + signedwithsigma(c.size, c.sigma, 2) + " kt a month from " + from +
         " on" + before + ", to " + numbertext(run.last, 1) + " kt by " +
         flights[t.points[run.end - 1].flight].date;
}

}  // namespace

std::string trendname(const AirframeTrend& t) {
  const std::string name = t.airframe.empty() ? "(unnamed)" : t.airframe;
  return t.config.empty() ? name : name + " (" + t.config + ")";
}

std::string trendline(const std::vector<TrendFlight>& flights, const AirframeTrend& t) {
  std::string line = trendname(t) + ": ";
  if (t.runs.empty()) return line + "no speed point";
  for (std::size_t i = 0; i < t.runs.size(); ++i) {
    const TrendRun& run = t.runs[i];
    if (i > 0) {
      const TrendRun& before = t.runs[i - 1];
      line += "; since the work of " + run.workdate +
              (run.workwhat.empty() ? std::string() : " (" + run.workwhat + ")") + ": ";
      line += runtext(flights, t, run) + ", " +
              signedwithsigma(run.level - before.last, std::hypot(run.levelsigma, before.lastsigma),
                              1) +
              " kt on before it";
      continue;
    }
    line += runtext(flights, t, run);
  }
  const TrendRun& last = t.runs.back();
  if (last.change) line += ": " + std::string(advice(last.change->size));
  return line;
}

std::string trendcsv(const std::vector<TrendFlight>& flights,
                     const std::vector<AirframeTrend>& trends) {
  std::string text = "airframe,date,file,config,points,c_ref,c_ref_sigma,alarm\n";
  for (const AirframeTrend& t : trends) {
    std::vector<std::string> alarm(t.points.size());
    for (std::size_t j = 0; j < t.points.size(); ++j)
      if (t.points[j].off)
        alarm[j] = "off by " + fixedtext(std::fabs(t.points[j].z), 0, 1) + " sigma";
    for (const TrendRun& run : t.runs) {
      if (!run.change) continue;
      const TrendFlight& first = flights[t.points[run.change->first].flight];
      alarm[run.change->alarm] =
          std::string(run.change->kind == ChangeKind::step ? "step" : "drift") + " from " +
          first.date + " (" + first.file + ")";
    }
    for (std::size_t j = 0; j < t.points.size(); ++j) {
      const TrendPoint& p = t.points[j];
      const TrendFlight& f = flights[p.flight];
      text += csvfield(t.airframe) + "," + f.date + "," + csvfield(f.file) + "," +
              csvfield(t.config) + "," + std::to_string(p.points) + "," + fulltext(p.c) + "," +
              fulltext(p.sigma) + "," + csvfield(alarm[j]) + "\n";
    }
  }
  return text;
}

}  // namespace vestrel
