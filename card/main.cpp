// vestrel-card: a whole flight's airspeed calibration from one test card or from the
// flight's own data log.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "card/card.h"
#include "card/plot.h"
#include "card/reduce.h"
#include "card/report.h"
#include "card/textinput.h"
#include "flightlog/flightlog.h"
#include "flightlog/report.h"
#include "flightlog/stripchart.h"

namespace {

constexpr char program[] = "vestrel-card";
constexpr int badinput = 2;  // a bad card or log or bad options: nothing written
constexpr int cannotwrite = 1;
constexpr int nopoint = 1;  // a log without a speed point: nothing found, as grep says
constexpr int defaultwidth = 800, defaultheight = 500;  // px, the calibration
constexpr int stripwidth = 1000, stripheight = 600;     // px, the strip chart: hours of flight
constexpr int leastwidth = 240, leastheight = 160;      // px: room for the axes and legend
constexpr int largestside = 8000;  // px: a PNG of 8000 x 8000 paints 256 MB in a few seconds

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

// The shortest leg, s: a second is the least a log resolves; past an hour no point's
// span could hold three legs.
constexpr double leastminleg = 1, mostminleg = 3600;

constexpr char usage[] =
    "Usage: vestrel-card [--csv OUT.csv] [--plot OUT.svg|OUT.png] "
    "[--size WIDTHxHEIGHT] CARD.csv\n"
    "  or:  vestrel-card [OPTION]... [--legs OUT.csv] [--legs-plot OUT.svg|OUT.png] "
    "[--min-leg SECONDS] LOG.csv\n";

constexpr char help[] = R"(
Reduces a flight's airspeed calibration by the three-leg GPS method. Each speed point,
flown as three to eight straight legs on different tracks in one wind, gives the
correction c (KCAS = KIAS + c) with its uncertainty, the calibrated and true airspeed,
the wind, and the altimeter correction that the same static-source error causes. Prints
one row per point in order of indicated airspeed, then a least-squares curve of c
against KIAS: a line, or a quadratic when at least five points fit one clearly better
(an F-test of its squared term at the 5% level). Points within half a knot of each
other count as one speed: a curve needs two speeds.

The card is CSV text, one row per leg, under a header row that names the columns:
  point   number of the speed point (1, 2, ...); points in any order
  leg     number of the leg in its point (1, 2, ...); three to eight legs a point
  kias    indicated airspeed, kt (0 to 999.9); or ias_mph, mph, or ias_kmh, km/h
  gs      GPS ground speed, kt (0 to 999.9); or gs_mph, mph, or gs_kmh, km/h
  track   GPS track, deg (0 to 360)
  oat_f   outside air temperature, deg F (-100 to 150); or oat_c, deg C
  alt_ft  pressure altitude, ft (-2000 to 60000); or alt_m, m
The columns may come in any order. Blank lines and lines starting with # are skipped.
The table and the CSV give speeds and altitudes in the card's units: a card in mph and m
gives IAS, c and CAS in mph and alt and dh in m (CSV columns ias_mph, c_mph, alt_m, ...).
A card holds at most 1000 points and 64 MiB, a line at most 65536 bytes.
Four legs are solved as the combinations of legs 123, 234, 341 and 412 and the spread
of their corrections is the uncertainty; for three legs it is what a GPS step (0.5 kt,
1 deg) does to c. Every fault of a card is listed, as CARD:LINE:COLUMN: what is wrong,
the first 20 of them and then how many more.

Example: three points of three legs each, flown at 4500 ft and 45 F.
  # 4500 ft, 45 F
  point,leg,kias,gs,track,oat_f,alt_ft
  1,1,70,85,9,45,4500
  1,2,70,85,111,45,4500
  1,3,70,61,240,45,4500
  2,1,90,104,7,45,4500
  2,2,90,104,113,45,4500
  2,3,90,81,240,45,4500
  3,1,110,124,6,45,4500
  3,2,110,124,114,45,4500
  3,3,110,101,240,45,4500

In place of a card, the flight's own data log may be read, told from its content: a
Garmin CSV data log (flight decks and touch-screen EFIS) or a Dynon SkyView user data
log, its columns found by name. The steady legs found in it are listed (start, length,
track, ground speed, IAS, altitude, OAT), then the speed points they form, and each
point is reduced as a card's. A leg is flown for at least 30 s (--min-leg) within 5 deg
of track, 5 kt of ground speed, 3 kt of IAS and 100 ft of altitude, wings level within
5 deg where the log has the bank, at 30 KIAS or more; a departure of 2 s or more, a gap
of over 5 s or a clock going back ends it. A speed point is 3 to 8 legs in a row, each
starting within 5 min of the end of the one before and all within 20 min, their IAS
within 4 kt, altitudes within 500 ft and temperatures within 9 F of each other, three
of them on tracks at least 30 deg apart. Magnetic tracks are made true with the log's
own variation where it logs one; a line under the table says whether the wind's
direction is true or magnetic. A log line holds at most 65536 bytes, a log at most
20000 legs.

Options:
  --csv FILE         also write the table as CSV, every number in full
  --plot FILE        draw c against KIAS, error bars and the fit: FILE.svg or FILE.png
  --legs FILE        write the speed points found in a log as a test card, each leg
                     under a comment with its times in the log, to check, edit and
                     reduce again
  --legs-plot FILE   draw a log as a strip chart, track, ground speed, IAS and
                     altitude against time, the legs shaded and numbered by point:
                     FILE.svg or FILE.png
  --min-leg SECONDS  the shortest steady leg looked for in a log, from 1 to 3600 s
                     (default 30)
  --size WxH         size of the plots, px, from 240x160 to 8000x8000 (default 800x500,
                     the strip chart 1000x600)
  --help             show this text

An output file is written beside its place and renamed onto it only when all of it is
written, so a failure leaves the file as it was. A FIFO or a character device (a pipe,
a terminal, /dev/null) is written directly; a folder, the card or log itself, or one
file for two outputs is refused.

Warnings in a row: "no fit" (the legs fit no one wind), "implausible" (no instrument
errs that much), "flat tips" or "close tracks" (weak geometry), "strong wind",
"leg N suspect" (one leg spoils three of the four combinations: the point is reduced
from the other three), "N of 4 solved", "solver error". Points that do not fit, are
implausible or fail are left out of the curve.

Exit status: 0 on success; 1 when a log holds no speed point (its legs are listed and
the outputs written all the same), or when an output file or standard output cannot be
written; 2 on a bad card, log or options, with nothing written.
)";

struct Options {
  std::string input;  // a test card or a data log
  std::string csv;
  std::string plot;
  std::string legs;
  std::string legsplot;
  int width = defaultwidth, height = defaultheight;
  bool sized = false;
  double minleg = vestrel::FlightLogOptions{}.leastleg;  // s
  bool minlegset = false;
  bool help = false;
};

// The command refused as given, an output that would replace what it must not, say: before
// anything is written, and before the input is read past the look at its first line.
std::runtime_error refusal(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what);
}

std::runtime_error usageerror(const std::string& what) {
  return std::runtime_error(std::string(program) + ": " + what + "\n" + usage +
                            "Try 'vestrel-card --help' for more.");
}

bool endswith(std::string name, const std::string& tail) {
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return name.size() >= tail.size() &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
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
                     std::to_string(largestside) + ": '" + vestrel::shownfield(value) + "'");
  o.sized = true;
}

void readminleg(const std::string& value, Options& o) {
  if (!vestrel::readnumber(value, o.minleg) || !(o.minleg >= leastminleg) ||
      !(o.minleg <= mostminleg))
    throw usageerror("--min-leg wants the shortest leg in seconds, from " +
                     vestrel::fixedtext(leastminleg, 0, 0) + " to " +
                     vestrel::fixedtext(mostminleg, 0, 0) + ": '" + vestrel::shownfield(value) +
                     "'");
  o.minlegset = true;
}

bool picture(const std::string& name) { return endswith(name, ".svg") || endswith(name, ".png"); }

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
                                                 : nullptr;
      const bool takesvalue = file || arg == "--size" || arg == "--min-leg";
      if (!takesvalue) throw usageerror("unknown option '" + vestrel::shownfield(arg) + "'");
      if (equals == std::string::npos) {
        if (++i == argc) throw usageerror(arg + " needs a value");
        value = argv[i];
      }
      if (value.empty()) throw usageerror(arg + " needs a value");
      if (file) *file = value;
      if (arg == "--size") readsize(value, o);
      if (arg == "--min-leg") readminleg(value, o);
      continue;
    }
    if (arg == "--" && i + 1 < argc)
      arg = argv[++i];  // what follows is the card or log, whatever its name
    else if (arg.size() > 1 && arg[0] == '-')
      throw usageerror("unknown option '" + vestrel::shownfield(arg) + "'");
    if (!o.input.empty()) throw usageerror("one card or log at a time: '" + arg + "'");
    o.input = arg;
  }
  if (o.input.empty()) throw usageerror("no card or log given");
  if (!o.plot.empty() && !picture(o.plot))
    throw usageerror("--plot writes a .svg or a .png file: '" + o.plot + "'");
  if (!o.legsplot.empty() && !picture(o.legsplot))
    throw usageerror("--legs-plot writes a .svg or a .png file: '" + o.legsplot + "'");
  if (o.sized && o.plot.empty() && o.legsplot.empty())
    throw usageerror("--size sizes a --plot or a --legs-plot");
  return o;
}

// Where an output goes. A regular file (or none yet) is written beside its place and
// renamed onto it; a FIFO or a character device is written directly, since renaming over
// it would put a regular file in its place (a regular /dev/null).
struct Output {
  const char* option;  // "--csv", "--plot", "--legs" or "--legs-plot"
  std::string path;
  bool exists;
  struct stat status;  // of what the path names, through symbolic links
  bool direct;
};

bool samefile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The place a path names for comparing two that do not exist yet: its folder as the system
// finds it, and its name.
QString placeof(const std::string& path) {
  const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

Output outputof(const char* option, const std::string& path) {
  Output o{option, path, false, {}, false};
  o.exists = ::stat(path.c_str(), &o.status) == 0;
  if (!o.exists) return o;  // a new file: the write says why, if it cannot be made
  const mode_t type = o.status.st_mode & S_IFMT;
  if (type == S_IFDIR) throw refusal(std::string(option) + " '" + path + "' is a folder");
  o.direct = type == S_IFIFO || type == S_IFCHR;
  if (type != S_IFREG && !o.direct)
    throw refusal(std::string(option) + " '" + path +
                  "' is neither a regular file, a FIFO nor a character device");
  return o;
}

// A device, such as a terminal, may be read and written at once: only another kind of file
// can be one that an output would replace.
bool replaceable(const struct stat& s) { return !S_ISCHR(s.st_mode); }

// The outputs asked for, refused before the input is read when one would replace another
// output or the file of standard output, or would not be a file at all.
std::vector<Output> checkoutputs(const Options& o) {
  std::vector<Output> outputs;
  const std::pair<const char*, const std::string*> asked[] = {
      {"--csv", &o.csv}, {"--plot", &o.plot}, {"--legs", &o.legs}, {"--legs-plot", &o.legsplot}};
  for (const auto& [option, path] : asked)
    if (!path->empty()) outputs.push_back(outputof(option, *path));
  for (std::size_t j = 1; j < outputs.size(); ++j)
    for (std::size_t i = 0; i < j; ++i) {
      const Output &a = outputs[i], &b = outputs[j];
      const bool same = a.exists && b.exists ? replaceable(a.status) && samefile(a.status, b.status)
                                             : placeof(a.path) == placeof(b.path);
      if (same)
        throw refusal(std::string(a.option) + " and " + b.option + " name one file: '" + b.path +
                      "'");
    }
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) == 0 && replaceable(out))
    for (const Output& o : outputs)  // renamed onto, its file would no longer be the table's
      if (o.exists && !o.direct && samefile(out, o.status))
        throw refusal(std::string("standard output is the file of ") + o.option +
                      ": the table would be lost");
  return outputs;
}

// The card or log, open to be read; nothing is read from it yet.
std::ifstream openinput(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    throw std::runtime_error(name + ": cannot read: " + std::strerror(EISDIR));
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": cannot read: " + std::strerror(errno));
  return in;
}

// A data log, not a test card: told from its first line, which is left to be read again.
bool islog(vestrel::LineReader& lines, const std::string& name) {
  std::string_view first;
  errno = 0;
  const vestrel::LineRead got = vestrel::peekline(lines, first);
  if (got == vestrel::LineRead::error)
    throw std::runtime_error(
        name + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "read error"));
  return got != vestrel::LineRead::end && vestrel::logfamily(first) != vestrel::LogFamily::none;
}

// The input is neither an output's file nor standard output's, and a card is given no option
// that only a log takes.
void checkinput(const Options& o, const std::vector<Output>& outputs, bool log) {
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
  struct stat input {};
  if (::stat(o.input.c_str(), &input) != 0) return;
  for (const Output& out : outputs)
    if (out.exists && replaceable(out.status) && samefile(out.status, input))
      throw refusal(std::string(out.option) + " '" + out.path + "' is " + what +
                    " itself: it would replace " + what);
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) == 0 && replaceable(out) && samefile(out, input))
    throw refusal("standard output is " + what + " itself: the table would replace it");
}

// The rows of reducecard, saying how far a long run is: on standard error, when that is a
// terminal, on one line that it clears at the end.
std::vector<vestrel::CardRow> reduceall(const std::vector<vestrel::CardPoint>& points) {
  const bool show = points.size() >= progressfrom && isatty(STDERR_FILENO);
  int shown = 0;
  std::vector<vestrel::CardRow> rows = vestrel::reducecard(points, [&](std::size_t done) {
    if (show && (done % progressstep == 0 || done == points.size()))
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, points.size());
  });
  if (show && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
  return rows;
}

// A picture as the bytes of an SVG or PNG file, by the name's extension, painted by paint on
// a device of size px. Needs the application object.
QByteArray picturebytes(const std::string& path, const QSize& size, const QString& title,
                        const QString& description,
                        const std::function<void(QPainter&, const QSizeF&)>& paint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  if (endswith(path, ".svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // px per inch of CSS, so that viewers show it at its size in px
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (painter.begin(&svg)) {
      paint(painter, size);
      painted = painter.end();
    }
  } else {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter;
    if (!image.isNull() && painter.begin(&image)) {
      paint(painter, size);
      painted = painter.end() && image.save(&buffer, "PNG");
    }
  }
  if (!painted)
    throw std::runtime_error(std::string(program) + ": " + path +
                             ": cannot write: the plot could not be drawn");
  return buffer.data();
}

[[noreturn]] void writefailure(const std::string& path, const std::string& why) {
  throw std::runtime_error(std::string(program) + ": " + path + ": cannot write: " + why);
}

// All of bytes to the open file fd; false with errno on a failure.
bool writeall(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A FIFO or a device, written where it is. A FIFO that nothing reads is refused rather
// than waited on.
void writedirect(const Output& out, const QByteArray& bytes) {
  const bool fifo = S_ISFIFO(out.status.st_mode);
  const int fd =
      ::open(out.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0)
    writefailure(out.path,
                 fifo && errno == ENXIO ? "a FIFO that nothing reads" : std::strerror(errno));
  struct stat now {};
  const bool same = ::fstat(fd, &now) == 0 && samefile(now, out.status) &&
                    (now.st_mode & S_IFMT) == (out.status.st_mode & S_IFMT);
  const bool written = same &&
                       (!fifo || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) &&
                       writeall(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const int failure = errno;
  const bool closed = ::close(fd) == 0;
  if (!same) writefailure(out.path, "replaced since it was looked at");
  if (!written) writefailure(out.path, std::strerror(failure));
  if (!closed) writefailure(out.path, std::strerror(errno));
}

// Why the file failed: the system's own word where it left one.
std::string whyfailed(const QSaveFile& file, int error) {
  return error != 0 ? std::strerror(error) : file.errorString().toLocal8Bit().toStdString();
}

// A regular file, written beside its place and synced; commit() renames it onto its place.
std::unique_ptr<QSaveFile> writebeside(const Output& out, const QByteArray& bytes) {
  auto file = std::make_unique<QSaveFile>(QString::fromLocal8Bit(out.path.c_str()));
  // Unbuffered, so that a failed write shows in the write's result and not only in a flush
  // whose failure a commit would not see.
  errno = 0;
  if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    writefailure(out.path, whyfailed(*file, errno));
  if (file->write(bytes) != bytes.size()) writefailure(out.path, whyfailed(*file, errno));
  // A file system may report a full disk only when the data reach it.
  if (::fsync(file->handle()) != 0 && errno != EINVAL) writefailure(out.path, std::strerror(errno));
  return file;
}

// Every output, or on a failure none of the regular files: those are committed last, after
// the direct ones are written.
void writeoutputs(const std::vector<Output>& outputs, const std::vector<QByteArray>& contents) {
  std::vector<std::pair<const Output*, std::unique_ptr<QSaveFile>>> pending;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (!outputs[i].direct) pending.emplace_back(&outputs[i], writebeside(outputs[i], contents[i]));
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].direct) writedirect(outputs[i], contents[i]);
  for (auto& [out, file] : pending)
    if (errno = 0; !file->commit()) writefailure(out->path, whyfailed(*file, errno));
}

// Standard output, all of it; false with errno when it could not be written.
bool writeout(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

int outfailure() {
  std::fprintf(stderr, "%s: standard output: cannot write: %s\n", program, std::strerror(errno));
  return cannotwrite;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard stream would hand its number to the next file opened, and the
  // table or a message would go into that file: each is held on /dev/null instead.
  const bool outclosed = ::fcntl(STDOUT_FILENO, F_GETFD) < 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd) return cannotwrite;
  // A reader gone or a file size limit is a failed write to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  Options o;
  std::vector<Output> outputs;
  std::optional<vestrel::FlightLog> log;
  std::vector<vestrel::CardRow> rows;
  try {
    o = readoptions(argc, argv);
    if (outclosed) {
      errno = EBADF;
      return outfailure();
    }
    if (o.help) return writeout(std::string(usage) + help) ? 0 : outfailure();
    outputs = checkoutputs(o);
    std::ifstream in = openinput(o.input);
    vestrel::LineReader lines = vestrel::linereader(in, vestrel::cardlinelimit);
    const bool islogfile = islog(lines, o.input);
    checkinput(o, outputs, islogfile);
    if (islogfile) {
      log = vestrel::readflightlog(lines, o.input, {o.minleg});
      rows = reduceall(vestrel::tocardpoints(*log));
    } else {
      rows = reduceall(vestrel::parsecard(lines, o.input));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return badinput;
  }
  const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);

  // Painting needs the application object, not a display: without a platform of the
  // caller's choice it paints off-screen, so the command runs on a server too.
  int qtargc = 1;  // our own arguments are not the toolkit's
  char* qtargv[] = {argv[0], nullptr};
  std::optional<QGuiApplication> app;
  if (!o.plot.empty() || !o.legsplot.empty()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Starting off-screen, the toolkit warns of its own set-up (no runtime folder of a
    // desktop session, say): nothing of the card's, so not the user's business.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
          if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        });
    app.emplace(qtargc, qtargv);
    qInstallMessageHandler(previous);
    std::setlocale(LC_NUMERIC, "C");  // the toolkit takes the user's; our texts are C's
  }

  try {
    std::vector<QByteArray> contents;
    for (const Output& out : outputs) {
      const std::string_view option = out.option;
      if (option == "--csv") {
        contents.push_back(QByteArray::fromStdString(vestrel::cardcsv(rows)));
      } else if (option == "--plot") {
        const QSize size = o.sized ? QSize(o.width, o.height) : QSize(defaultwidth, defaultheight);
        contents.push_back(picturebytes(
            out.path, size, QStringLiteral("Airspeed calibration"),
            QString::fromStdString(vestrel::fitequation(fit)),
            [&](QPainter& p, const QSizeF& at) { vestrel::paintcalibration(p, at, rows, fit); }));
      } else if (option == "--legs") {
        contents.push_back(QByteArray::fromStdString(vestrel::flightlogcard(*log, o.input)));
      } else {
        const QSize size = o.sized ? QSize(o.width, o.height) : QSize(stripwidth, stripheight);
        contents.push_back(picturebytes(
            out.path, size, QStringLiteral("Flight log"),
            QStringLiteral("The legs and speed points found in ") +
                QString::fromLocal8Bit(o.input.c_str()),
            [&](QPainter& p, const QSizeF& at) { vestrel::paintflightlog(p, at, *log); }));
      }
    }
    writeoutputs(outputs, contents);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return cannotwrite;
  }
  if (!log) return writeout(vestrel::cardtable(rows, fit)) ? 0 : outfailure();
  // The legs and points found, then, where there are points, their calibration.
  std::string text = vestrel::flightlogtext(*log);
  if (!log->points.empty())
    text += "\n" + vestrel::cardtable(rows, fit) + vestrel::flightlogwindtext(log->format);
  if (!writeout(text)) return outfailure();
  return log->points.empty() ? nopoint : 0;
}
