#include "flightlog/input.h"

#include <stdexcept>

#include "flightlog/logfamily.h"
#include "flightlog/track.h"

namespace vestrel {

namespace {

FlightInput readcard(InputFile& file, const FlightLogOptions&) {
  LineReader lines = linereader(*file.stream, cardlinelimit);
  return {InputKind::card, parsecard(lines, file.shown), std::nullopt};
}

FlightInput readlog(InputFile& file, const FlightLogOptions& options) {
  LineReader lines = linereader(*file.stream, loglinelimit);
  FlightInput input{InputKind::log, {}, readflightlog(lines, file.shown, options)};
  input.points = tocardpoints(*input.log);
  return input;
}

FlightInput readtracks(InputFile& file, const FlightLogOptions& options) {
  return {InputKind::track, {}, readtrack(*file.stream, file.shown, options)};
}

}  // namespace

const std::vector<InputReader>& inputreaders() {
  // The logs and tracks first: a card knows any text whose first row names one of its
  // columns. Rows of one name are one in a refusal's list.
  constexpr const char* track = "a GPS track (GPX, KML or NMEA 0183)";
  static const std::vector<InputReader> readers{
      {{"a Garmin data log", isgarminlog}, InputKind::log, readlog},
      {{"a Garmin data log", isgarmincutlog}, InputKind::log, readlog},
      {{"a Dynon SkyView data log", isdynonlog}, InputKind::log, readlog},
      {{track, isgpx}, InputKind::track, readtracks},
      {{track, iskml}, InputKind::track, readtracks},
      {{track, isnmea}, InputKind::track, readtracks},
      {{"a test card", iscard}, InputKind::card, readcard},
  };
  return readers;
}

InputFile openflightinput(const std::string& path, const std::string& shown,
                          const InputLimits& limits) {
  std::vector<InputFormat> formats;
  for (const InputReader& reader : inputreaders()) formats.push_back(reader.format);
  return openinput(path, shown, limits, formats);
}

InputKind kindof(const InputFile& file) {
  return inputreaders().at(static_cast<std::size_t>(file.format)).kind;
}

FlightInput readinput(InputFile& file, const FlightLogOptions& options) {
  const auto overlimit = [&file] {
    return std::runtime_error(file.shown + ": cannot read: larger than " +
                              std::to_string(file.bytes->limit >> 20) + " MiB");
  };
  try {
    FlightInput input =
        inputreaders().at(static_cast<std::size_t>(file.format)).read(file, options);
    if (file.overlimit()) throw overlimit();
    return input;
  } catch (const std::runtime_error&) {
    if (file.overlimit()) throw overlimit();
    throw;
  }
}

}  // namespace vestrel
