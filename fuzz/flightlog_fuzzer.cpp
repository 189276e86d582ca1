// Fuzz target for the flight-log reader. Each input is read as a data log with legs of 3 s
// or more. It either reads, its legs and points within their bounds, its texts written and
// its card read back, or is refused with one line of reason in a std::exception. Anything
// else is a finding: a sanitizer report, a crash, a throw that is not a std::exception, a
// reason of several lines, or a reading that never ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "card/card.h"
#include "flightlog/flightlog.h"
#include "flightlog/report.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "flightlog_fuzzer: %s\n", what);
  std::abort();
}

// A log read: every bound it promises holds.
void check(const vestrel::FlightLog& log) {
  require(log.legs.size() <= vestrel::loglegsmax, "more legs than the bound");
  require(log.course.buckets.size() <= vestrel::coursebuckets, "more buckets than the bound");
  for (const vestrel::FlightLeg& l : log.legs) {
    require(l.samples >= 1 && l.end - l.start >= log.leastleg, "a leg shorter than the least");
    require(std::isfinite(l.kias + l.groundspeed + l.track + l.pressalt + l.oat),
            "a leg with a value not finite");
    require(l.track >= 0 && l.track < 360, "a track outside 0 to 360");
  }
  std::size_t previous = 0;
  for (const vestrel::SpeedPointFound& p : log.points) {
    require(p.legs.size() >= 3 && p.legs.size() <= 8, "a point of too few or too many legs");
    for (std::size_t i : p.legs) {
      require(i < log.legs.size() && (i >= previous), "a point's legs out of order");
      previous = i + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const vestrel::FlightLog log = vestrel::readflightlog(in, "fuzz.csv", {3});
    check(log);
    const std::string text = vestrel::flightlogtext(log);
    const std::string card = vestrel::flightlogcard(log, "fuzz.csv");
    try {
      if (!log.points.empty()) vestrel::parsecard(card, "legs.csv");
    } catch (const std::exception&) {
      require(false, "the card of the points found is refused");
    }
  } catch (const std::exception& e) {
    require(std::string(e.what()).find('\n') == std::string::npos, "a reason of several lines");
  } catch (...) {
    require(false, "a throw that is not a std::exception");
  }
  return 0;
}
