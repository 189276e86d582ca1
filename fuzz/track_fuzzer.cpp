// Fuzz target for the track readers. Each input is read as a GPS track (GPX, KML or NMEA
// 0183) with legs of 3 s or more. It either reads, its legs within their bounds, its listing
// and card of legs free of "nan", or is refused with one line of reason in a std::exception.
// A track that reads is then given the pilot's notes of a point at each of its first legs'
// starts: the points they give are within a point's bounds, and their card reads back; and
// notes that forget rows, on another clock, each of whose rows is said. Anything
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
#include "flightlog/notes.h"
#include "flightlog/report.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace {

constexpr std::size_t notedlegs = 12;  // legs whose starts the notes give, at most

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "track_fuzzer: %s\n", what);
  std::abort();
}

void check(const vestrel::FlightLog& log) {
  require(log.legs.size() <= vestrel::loglegsmax, "more legs than the bound");
  require(log.course.buckets.size() <= vestrel::coursebuckets, "more buckets than the bound");
  for (const vestrel::FlightLeg& l : log.legs) {
    require(l.samples >= 1 && l.end - l.start >= log.leastleg, "a leg shorter than the least");
    require(std::isfinite(l.groundspeed + l.track), "a leg's ground velocity not finite");
    require(l.track >= 0 && l.track < 360, "a track outside 0 to 360");
    require(std::isnan(l.kias + l.oat + l.pressalt), "a track's leg with an airspeed");
  }
  require(log.points.empty(), "a track's point without notes");
}

void checktext(const std::string& text) {
  require(text.find("nan") == std::string::npos, "a text with nan");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  vestrel::FlightLog log;
  try {
    log = vestrel::readtrack(in, "fuzz.gpx", {3});
  } catch (const std::exception& e) {
    require(std::string(e.what()).find('\n') == std::string::npos, "a reason of several lines");
    return 0;
  } catch (...) {
    require(false, "a throw that is not a std::exception");
  }
  check(log);
  checktext(vestrel::flightlogtext(log));
  checktext(vestrel::flightlogcard(log, "fuzz.gpx"));

  // The notes of a point at each of the first legs' starts, at 90 KIAS, 45 F and 4500 ft.
  if (log.legs.empty()) return 0;
  std::string notes = "start,kias,oat_f,alt_ft,config\n";
  for (std::size_t i = 0; i < log.legs.size() && i < notedlegs; ++i)
    notes +=
        vestrel::clocktext(log.legs[i].start) + ",90,45,4500,leg " + std::to_string(i + 1) + "\n";
  try {
    vestrel::applynotes(log, vestrel::parsenotes(notes, "notes.csv"), "notes.csv");
  } catch (const std::exception&) {
    require(false, "notes of the legs' starts refused");
  }
  for (const vestrel::SpeedPointFound& p : log.points)
    require(p.legs.size() >= 3 && p.legs.size() <= 8, "a point of too few or too many legs");
  checktext(vestrel::flightlogtext(log));
  const std::string card = vestrel::flightlogcard(log, "fuzz.gpx");
  checktext(card);
  try {
    if (!log.points.empty()) vestrel::parsecard(card, "legs.csv");
  } catch (const std::exception&) {
    require(false, "the card of the notes' points is refused");
  }

  // Notes that forget rows (one at every sixth leg's start, so that two points' legs join
  // under one row) on a clock an hour ahead, read as UTC and then as it is: every row is said,
  // in one line each, and the points stay within their bounds.
  std::string forgetful = "start,kias,oat_f,alt_ft\n";
  std::size_t rows = 0;
  for (std::size_t i = 0; i < log.legs.size() && rows < notedlegs; i += 6, ++rows)
    forgetful += vestrel::clocktext(log.legs[i].start + 3600) + ",90,45,4500\n";
  for (const double offset : {0.0, 1.0}) {
    try {
      vestrel::applynotes(log, vestrel::parsenotes(forgetful, "notes.csv"), "notes.csv", offset);
    } catch (const std::exception&) {
      require(false, "notes of every sixth leg's start refused");
    }
    for (const vestrel::SpeedPointFound& p : log.points)
      require(p.legs.size() >= 3 && p.legs.size() <= 8, "a point of too few or too many legs");
    const std::string said = vestrel::notestext(log);
    checktext(said);
    std::size_t lines = 0, unpointed = 0;
    for (char ch : said) lines += ch == '\n';
    for (const vestrel::NoteRow& row : log.notes) unpointed += row.point == 0 ? 1 : 0;
    require(lines >= unpointed, "a row of the notes without a point left unsaid");
  }
  return 0;
}
