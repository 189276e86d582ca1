#include "cli/inputs.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace vestrel {

namespace {

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

}  // namespace

InputFile openthe(const Options& o) { return openflightinput(o.input, o.input, {0, true}); }

void checkinput(const Options& o, const std::vector<Output>& outputs, const InputFile& input) {
  const bool log = kindof(input) == InputKind::log;
  const std::string what = log ? "the log" : "the card";
  if (!log) {
    const std::pair<const char*, bool> logonly[] = {{"--legs", !o.legs.empty()},
                                                    {"--legs-plot", !o.legsplot.empty()},
                                                    {"--min-leg", o.minlegset}};
    for (const auto& [option, given] : logonly)
      if (given)
        throw refusal(std::string(option) + " is for a data log, and '" + o.input +
                      "' is a test card");
  }
  for (const Output& out : outputs)
    if (samefile(out.file.identity, input.identity))
      throw refusal(std::string(out.option) + " '" + out.file.path + "' is " + what +
                    " itself: it would replace " + what);
  if (samefile(identify(STDOUT_FILENO), input.identity))
    throw refusal("standard output is " + what + " itself: the table would replace it");
}

std::vector<CardRow> reduceall(const std::vector<CardPoint>& points) {
  const bool show = points.size() >= progressfrom && isatty(STDERR_FILENO);
  int shown = 0;
  std::vector<CardRow> rows = reducecard(points, [&](std::size_t done) {
    if (show && (done % progressstep == 0 || done == points.size()))
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, points.size());
  });
  if (show && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
  return rows;
}

}  // namespace vestrel
