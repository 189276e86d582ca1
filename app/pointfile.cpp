#include "pointfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string_view>

#include "flightlog/flightlog.h"
#include "formloader.h"

namespace vestrel {

namespace {

// An open file's bytes as a stream, at most limit of them: a file that grows while it is
// read, or a kernel file that gives more than its size says, costs no more than that. A
// failed read, or the limit reached, throws out of the reader, which the stream reports
// as a read error.
struct FileBuffer : std::streambuf {
  FileBuffer(int fd, qint64 limit) : fd(fd), left(limit) {}
  ~FileBuffer() override { ::close(fd); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t got;
    do got = ::read(fd, block, sizeof block);
    while (got < 0 && errno == EINTR);
    if (got < 0) throw std::runtime_error(std::strerror(errno));
    if (got == 0) return traits_type::eof();
    if (got > left) {
      toolarge = true;
      throw std::runtime_error("too large");
    }
    left -= got;
    setg(block, block, block + got);
    return traits_type::to_int_type(block[0]);
  }

  int fd;
  qint64 left;  // bytes that may still be read
  bool toolarge = false;
  char block[1 << 16];
};

[[noreturn]] void cannot(const std::string& name, const std::string& why) {
  throw std::runtime_error(name + ": cannot read: " + why);
}

// A card's faults in one line: the first, and how many more. The list ends, past its
// limit, in a line "name: N more faults not listed".
std::string firstfault(const std::string& faults, const std::string& name) {
  const std::size_t end = faults.find('\n');
  if (end == std::string::npos) return faults;
  long long more = 0;
  for (std::size_t at = end; at != std::string::npos; at = faults.find('\n', at + 1)) ++more;
  const std::string_view last = std::string_view(faults).substr(faults.rfind('\n') + 1);
  const std::string_view count = last.substr(std::min(last.size(), name.size() + 2));
  long long notlisted = 0;
  const auto [stop, error] = std::from_chars(count.data(), count.data() + count.size(), notlisted);
  if (last.substr(0, name.size() + 2) == name + ": " && error == std::errc() &&
      std::string_view(stop, count.data() + count.size() - stop).substr(0, 11) == " more fault")
    more += notlisted - 1;
  return faults.substr(0, end) + " (and " + std::to_string(more) +
         (more == 1 ? " more fault)" : " more faults)");
}

}  // namespace

PointsFile readpointsfile(const QString& path) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  std::string why;
  const int fd = openregular(path, why);
  if (fd < 0) cannot(name, why);
  FileBuffer buffer(fd, pointfilelimit);
  const std::string toolarge = "larger than " + std::to_string(pointfilelimit >> 20) +
                               " MiB, more than a test card or a flight log holds";
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size > pointfilelimit) cannot(name, toolarge);
  // Told from the first line, as vestrel-card tells a log from a card.
  std::string head(loglinelimit, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  if (got < 0) cannot(name, std::strerror(errno));
  head.resize(static_cast<std::size_t>(got));

  std::istream in(&buffer);
  PointsFile file;
  try {
    if (logfamily(head) == LogFamily::none) {
      file.points = parsecard(in, name);
    } else {
      const FlightLog log = readflightlog(in, name);
      if (buffer.toolarge) cannot(name, toolarge);
      file.points = tocardpoints(log);
      if (file.points.empty())
        throw std::runtime_error(name + ": no speed point in the log, " +
                                 std::to_string(log.legs.size()) +
                                 (log.legs.size() == 1 ? " steady leg" : " steady legs"));
      for (const SpeedPointFound& p : log.points)
        file.times.push_back(log.legs[p.legs.front()].starttext + " to " +
                             log.legs[p.legs.back()].endtext);
      if (log.format.magnetic && std::isnan(log.format.variation))
        file.note = "its tracks are magnetic, and so is the wind's direction";
    }
  } catch (const std::runtime_error& e) {
    if (buffer.toolarge) cannot(name, toolarge);
    throw std::runtime_error(firstfault(e.what(), name));
  }
  return file;
}

void writewhole(const QString& path, const QByteArray& bytes) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  const auto failed = [&name](const std::string& why) {
    throw std::runtime_error(name + ": cannot write: " + why);
  };
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
    failed("not a regular file");
  QSaveFile file(path);
  // Unbuffered, so that a failed write shows in its result, not only in a later flush.
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    failed(errno != 0 ? std::strerror(errno) : file.errorString().toStdString());
  if (file.write(bytes) != bytes.size())
    failed(errno != 0 ? std::strerror(errno) : file.errorString().toStdString());
  // A file system may report a full disk only when the data reach it.
  if (::fsync(file.handle()) != 0 && errno != EINVAL) failed(std::strerror(errno));
  errno = 0;
  if (!file.commit()) failed(errno != 0 ? std::strerror(errno) : file.errorString().toStdString());
}

}  // namespace vestrel
