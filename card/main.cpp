// vestrel-card: a whole flight's airspeed calibration from one test card.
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

namespace {

constexpr char program[] = "vestrel-card";
constexpr int badinput = 2;  // a bad card or bad options: nothing written
constexpr int cannotwrite = 1;
constexpr int defaultwidth = 800, defaultheight = 500;  // px
constexpr int leastwidth = 240, leastheight = 160;      // px: room for the axes and legend
constexpr int largestside = 8000;  // px: a PNG of 8000 x 8000 paints 256 MB in a few seconds

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

constexpr char usage[] =
    "Usage: vestrel-card [--csv OUT.csv] [--plot OUT.svg|OUT.png] "
    "[--size WIDTHxHEIGHT] CARD.csv\n";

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

Options:
  --csv FILE    also write the table as CSV, every number in full
  --plot FILE   draw c against KIAS, error bars and the fit: FILE.svg or FILE.png
  --size WxH    size of the plot, px, from 240x160 to 8000x8000 (default 800x500)
  --help        show this text

An output file is written beside its place and renamed onto it only when all of it is
written, so a failure leaves the file as it was. A FIFO or a character device (a pipe,
a terminal, /dev/null) is written directly; a folder, the card itself, or one file for
both outputs is refused.

Warnings in a row: "no fit" (the legs fit no one wind), "implausible" (no instrument
errs that much), "flat tips" or "close tracks" (weak geometry), "strong wind",
"leg N suspect" (one leg spoils three of the four combinations: the point is reduced
from the other three), "N of 4 solved", "solver error". Points that do not fit, are
implausible or fail are left out of the curve.

Exit status: 0 on success; 2 on a bad card or bad options, with nothing written; 1 when
an output file or standard output cannot be written.
)";

struct Options {
  std::string card;
  std::string csv;
  std::string plot;
  int width = defaultwidth, height = defaultheight;
  bool help = false;
};

// An output that would replace what it must not: refused before anything is read.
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
}

Options readoptions(int argc, char** argv) {
  Options o;
  bool sized = false;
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
      const bool takesvalue = arg == "--csv" || arg == "--plot" || arg == "--size";
      if (!takesvalue) throw usageerror("unknown option '" + vestrel::shownfield(arg) + "'");
      if (equals == std::string::npos) {
        if (++i == argc) throw usageerror(arg + " needs a value");
        value = argv[i];
      }
      if (value.empty()) throw usageerror(arg + " needs a value");
      if (arg == "--csv") o.csv = value;
      if (arg == "--plot") o.plot = value;
      if (arg == "--size") {
        readsize(value, o);
        sized = true;
      }
      continue;
    }
    if (arg == "--" && i + 1 < argc)
      arg = argv[++i];  // what follows is the card, whatever its name
    else if (arg.size() > 1 && arg[0] == '-')
      throw usageerror("unknown option '" + vestrel::shownfield(arg) + "'");
    if (!o.card.empty()) throw usageerror("one card at a time: '" + arg + "'");
    o.card = arg;
  }
  if (o.card.empty()) throw usageerror("no card given");
  if (!o.plot.empty() && !endswith(o.plot, ".svg") && !endswith(o.plot, ".png"))
    throw usageerror("--plot writes a .svg or a .png file: '" + o.plot + "'");
  if (sized && o.plot.empty()) throw usageerror("--size sizes a --plot");
  return o;
}

// Where an output goes. A regular file (or none yet) is written beside its place and
// renamed onto it; a FIFO or a character device is written directly, since renaming over
// it would put a regular file in its place (a regular /dev/null).
struct Output {
  const char* option;  // "--csv" or "--plot"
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

// The outputs asked for, refused before anything is read when one would replace the card
// or another output, or would not be a file at all.
std::vector<Output> checkoutputs(const Options& o) {
  std::vector<Output> outputs;
  if (!o.csv.empty()) outputs.push_back(outputof("--csv", o.csv));
  if (!o.plot.empty()) outputs.push_back(outputof("--plot", o.plot));
  struct stat card {};
  const bool cardexists = ::stat(o.card.c_str(), &card) == 0;
  // A device, such as a terminal, may be read and written at once.
  const auto file = [](const struct stat& s) { return !S_ISCHR(s.st_mode); };
  for (const Output& out : outputs)
    if (cardexists && out.exists && file(out.status) && samefile(out.status, card))
      throw refusal(std::string(out.option) + " '" + out.path +
                    "' is the card itself: it would replace the card");
  if (outputs.size() == 2) {
    const Output &a = outputs[0], &b = outputs[1];
    const bool same = a.exists && b.exists ? file(a.status) && samefile(a.status, b.status)
                                           : placeof(a.path) == placeof(b.path);
    if (same) throw refusal("--csv and --plot name one file: '" + b.path + "'");
  }
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) == 0 && file(out)) {
    if (cardexists && samefile(out, card))
      throw refusal("standard output is the card itself: the table would replace it");
    for (const Output& o : outputs)  // renamed onto, its file would no longer be the table's
      if (o.exists && !o.direct && samefile(out, o.status))
        throw refusal(std::string("standard output is the file of ") + o.option +
                      ": the table would be lost");
  }
  return outputs;
}

std::vector<vestrel::CardPoint> readcard(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    throw std::runtime_error(name + ": cannot read: " + std::strerror(EISDIR));
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": cannot read: " + std::strerror(errno));
  return vestrel::parsecard(in, name);
}

// The rows of reducecard, a part of the card at a time so that a long run can say how far
// it is: on standard error, when that is a terminal, on one line that it clears at the end.
std::vector<vestrel::CardRow> reduceall(const std::vector<vestrel::CardPoint>& points) {
  const bool show = points.size() >= progressfrom && isatty(STDERR_FILENO);
  std::vector<vestrel::CardRow> rows;
  rows.reserve(points.size());
  int shown = 0;
  for (std::size_t done = 0; done < points.size();) {
    const std::size_t next = std::min(done + progressstep, points.size());
    const std::vector<vestrel::CardRow> part =
        vestrel::reducecard({points.begin() + done, points.begin() + next});
    rows.insert(rows.end(), part.begin(), part.end());
    done = next;
    if (show)
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, points.size());
  }
  if (show && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
  // reducecard's order over the whole card: each part is in it, and a stable sort keeps
  // the parts' order, the card's, among equal speeds.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const vestrel::CardRow& a, const vestrel::CardRow& b) { return a.kias < b.kias; });
  return rows;
}

// The plot as the bytes of an SVG or PNG file, by the name's extension. Needs the
// application object.
QByteArray plotbytes(const Options& o, const std::vector<vestrel::CardRow>& rows,
                     const vestrel::CorrectionFit& fit) {
  const QSize size(o.width, o.height);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  if (endswith(o.plot, ".svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // px per inch of CSS, so that viewers show it at its size in px
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Airspeed calibration"));
    svg.setDescription(QString::fromStdString(vestrel::fitequation(fit)));
    QPainter painter;
    if (painter.begin(&svg)) {
      vestrel::paintcalibration(painter, size, rows, fit);
      painted = painter.end();
    }
  } else {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter;
    if (!image.isNull() && painter.begin(&image)) {
      vestrel::paintcalibration(painter, size, rows, fit);
      painted = painter.end() && image.save(&buffer, "PNG");
    }
  }
  if (!painted)
    throw std::runtime_error(std::string(program) + ": " + o.plot +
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
  std::vector<vestrel::CardRow> rows;
  try {
    o = readoptions(argc, argv);
    if (outclosed) {
      errno = EBADF;
      return outfailure();
    }
    if (o.help) return writeout(std::string(usage) + help) ? 0 : outfailure();
    outputs = checkoutputs(o);
    rows = reduceall(readcard(o.card));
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
  if (!o.plot.empty()) {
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
    for (const Output& out : outputs)
      contents.push_back(out.option == std::string_view("--csv")
                             ? QByteArray::fromStdString(vestrel::cardcsv(rows))
                             : plotbytes(o, rows, fit));
    writeoutputs(outputs, contents);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return cannotwrite;
  }
  return writeout(vestrel::cardtable(rows, fit)) ? 0 : outfailure();
}
