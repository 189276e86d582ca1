#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/usage.h"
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

bool picture(const std::string& name) { return endswith(name, ".svg") || endswith(name, ".png"); }

}  // namespace

Options readoptions(int argc, char** argv) {
  Options o;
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
      std::string* file = arg == "--csv"         ? &o.csv
                          : arg == "--plot"      ? &o.plot
                          : arg == "--legs"      ? &o.legs
                          : arg == "--legs-plot" ? &o.legsplot
                          : arg == "--notes"     ? &o.notes
                                                 : nullptr;
      const bool takesvalue =
          file || arg == "--size" || arg == "--min-leg" || arg == "--utc-offset";
      if (!takesvalue) throw usageerror("unknown option '" + shownfield(arg) + "'");
      if (equals == std::string::npos) {
        if (++i == argc) throw usageerror(arg + " needs a value");
        value = argv[i];
      }
      if (value.empty()) throw usageerror(arg + " needs a value");
      if (file) *file = value;
      if (arg == "--size") readsize(value, o);
      if (arg == "--min-leg") readminleg(value, o);
      if (arg == "--utc-offset") readutcoffset(value, o);
      continue;
    }
    if (arg == "--" && i + 1 < argc)
      arg = argv[++i];  // what follows is the card or log, whatever its name
    else if (arg.size() > 1 && arg[0] == '-')
      throw usageerror("unknown option '" + shownfield(arg) + "'");
    if (!o.input.empty()) throw usageerror("one card, log or track at a time: '" + arg + "'");
    o.input = arg;
  }
  if (o.input.empty()) throw usageerror("no card, log or track given");
  if (!o.plot.empty() && !picture(o.plot))
    throw usageerror("--plot writes a .svg or a .png file: '" + o.plot + "'");
  if (!o.legsplot.empty() && !picture(o.legsplot))
    throw usageerror("--legs-plot writes a .svg or a .png file: '" + o.legsplot + "'");
  if (o.sized && o.plot.empty() && o.legsplot.empty())
    throw usageerror("--size sizes a --plot or a --legs-plot");
  if (o.utcoffsetset && o.notes.empty())
    throw usageerror("--utc-offset sets the clock of the --notes");
  return o;
}

std::runtime_error refusal(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what);
}

bool endswith(std::string name, const std::string& tail) {
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return name.size() >= tail.size() &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace vestrel
