#include "flightlog/input.h"

#include <stdexcept>
#include <streambuf>

#include "flightlog/logfamily.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

FlightInput readcard(InputFile& file, const FormatRules&, const FlightLogOptions&) {
  LineReader lines = linereader(*file.stream, cardlinelimit);
  return {InputKind::card, parsecard(lines, file.shown), std::nullopt};
}

FlightInput readlog(InputFile& file, const FormatRules& rules, const FlightLogOptions& options) {
  checkoptions(options);
  LineReader lines = linereader(*file.stream, loglinelimit);
  LogLines in{lines, file.shown};
  const std::string first = firstlogline(in);
  FlightInput input{InputKind::log, {}, readlogrows(in, first, rules, file.learned, options)};
  input.points = tocardpoints(*input.log);
  return input;
}

FlightInput readtracks(InputFile& file, const FormatRules& rules, const FlightLogOptions& options) {
  checkoptions(options);
  return {InputKind::track, {}, readtrackfixes(*file.stream, file.shown, rules, options)};
}

// The head already read, then the rest of the stream.
struct Rejoined : std::streambuf {
  std::string head;
  std::istream& rest;
  bool headgiven = false;
  std::vector<char> block;

  Rejoined(std::string h, std::istream& r) : head(std::move(h)), rest(r), block(xmlblock) {}

  int_type underflow() override {
    if (!headgiven) {
      headgiven = true;
      if (!head.empty()) {
        setg(head.data(), head.data(), head.data() + head.size());
        return traits_type::to_int_type(head[0]);
      }
    }
    rest.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (rest.bad()) throw std::ios_base::failure("cannot be read on");
    const std::streamsize got = rest.gcount();
    if (got <= 0) return traits_type::eof();
    setg(block.data(), block.data(), block.data() + got);
    return traits_type::to_int_type(block[0]);
  }
};

}  // namespace

const std::vector<InputReader>& inputreaders() {
  // The logs and tracks first: a card knows any text whose first row names one of its
  // columns. Rows of one name are one in a refusal's list.
  constexpr const char* track = "a GPS track (GPX, KML or NMEA 0183)";
  static const std::vector<InputReader> readers{
      {{"a Garmin data log", nullptr, knowsgarminlog},
       readlog,
       {InputKind::log, "Garmin data log", VariationSign::bytracks, readgarminheader}},
      {{"a Dynon SkyView data log", isdynonlog},
       readlog,
       {InputKind::log, "Dynon SkyView data log", VariationSign::unread, readdynonheader}},
      {{track, isgpx},
       readtracks,
       {InputKind::track, "GPX track", VariationSign::unread, nullptr, readgpx}},
      {{track, iskml},
       readtracks,
       {InputKind::track, "KML track", VariationSign::unread, nullptr, readkml}},
      {{track, isnmea},
       readtracks,
       {InputKind::track, "NMEA 0183 track", VariationSign::unread, nullptr, readnmea}},
      {{"a test card", iscard}, readcard, {InputKind::card}},
  };
  return readers;
}

const InputReader* readerof(std::string_view head, InputKind kind, int& learned) {
  for (const InputReader& reader : inputreaders()) {
    int learning = 0;
    if (reader.rules.kind == kind && knowsof(reader.format, head, learning)) {
      learned = learning;
      return &reader;
    }
  }
  return nullptr;
}

namespace {

std::vector<InputFormat> inputformats() {
  std::vector<InputFormat> formats;
  for (const InputReader& reader : inputreaders()) formats.push_back(reader.format);
  return formats;
}

}  // namespace

InputFile openflightinput(const std::string& path, const std::string& shown,
                          const InputLimits& limits) {
  return openinput(path, shown, limits, inputformats());
}

InputFile openflightinputagain(const std::string& path, const std::string& shown,
                               const FileIdentity& looked, const InputLimits& limits) {
  return openinputagain(path, shown, looked, limits, inputformats());
}

InputKind kindof(const InputFile& file) {
  return inputreaders().at(static_cast<std::size_t>(file.format)).rules.kind;
}

FlightInput readinput(InputFile& file, const FlightLogOptions& options) {
  const auto overlimit = [&file] {
    return std::runtime_error(file.shown + ": cannot read: larger than " +
                              std::to_string(file.bytes->limit >> 20) + " MiB");
  };
  try {
    const InputReader& reader = inputreaders().at(static_cast<std::size_t>(file.format));
    FlightInput input = reader.read(file, reader.rules, options);
    if (file.overlimit()) throw overlimit();
    return input;
  } catch (const std::runtime_error&) {
    if (file.overlimit()) throw overlimit();
    throw;
  }
}

// A log or a track read from a stream rather than opened as an input: told by the rows of
// its kind, a log from its first line, a track from its first headbytes, as an input is.

FlightLog readflightlog(std::istream& in, const std::string& name,
                        const FlightLogOptions& options) {
  checkoptions(options);
  LineReader lines = linereader(in, loglinelimit);
  LogLines r{lines, name};
  const std::string first = firstlogline(r);
  int learned = 0;
  const InputReader* reader = readerof(first, InputKind::log, learned);
  if (!reader)
    throw r.fault(1,
                  "not a data log: the first line is neither a Garmin \"#airframe_info\" line "
                  "nor a Dynon SkyView header");
  return readlogrows(r, first, reader->rules, learned, options);
}

FlightLog readtrack(std::istream& in, const std::string& name, const FlightLogOptions& options) {
  checkoptions(options);
  std::string head(headbytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) throw trackfault(name, 1, "cannot be read");
  head.resize(static_cast<std::size_t>(in.gcount()));
  int learned = 0;
  const InputReader* reader = readerof(head, InputKind::track, learned);
  if (!reader)
    throw trackfault(name, 1,
                     head.empty() ? "empty: not a track"
                                  : "not a track: neither GPX, KML nor NMEA 0183 sentences");
  Rejoined whole(std::move(head), in);
  std::istream rejoined(&whole);
  return readtrackfixes(rejoined, name, reader->rules, options);
}

}  // namespace vestrel
