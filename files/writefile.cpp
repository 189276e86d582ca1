#include "files/writefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vestrel {

namespace {

[[noreturn]] void cannotwrite(const OutputFile& out, const std::string& why) {
  throw std::runtime_error(out.shown + ": cannot write: " + why);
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

// A FIFO or a device, written where it is, provided it is still what was looked at.
void writestream(const OutputFile& out, const QByteArray& bytes) {
  const struct stat& looked = out.identity.status;
  const bool fifo = S_ISFIFO(looked.st_mode);
  const int fd =
      ::open(out.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0)
    cannotwrite(out, fifo && errno == ENXIO ? "a FIFO that nothing reads" : std::strerror(errno));
  struct stat now {};
  const bool same = ::fstat(fd, &now) == 0 && now.st_dev == looked.st_dev &&
                    now.st_ino == looked.st_ino &&
                    (now.st_mode & S_IFMT) == (looked.st_mode & S_IFMT);
  const bool written = same &&
                       (!fifo || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) &&
                       writeall(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const int failure = errno;
  const bool closed = ::close(fd) == 0;
  if (!same) cannotwrite(out, "replaced since it was looked at");
  if (!written) cannotwrite(out, std::strerror(failure));
  if (!closed) cannotwrite(out, std::strerror(errno));
}

// Why a save failed: the system's own word where it left one.
std::string whyfailed(const QSaveFile& file, int error) {
  return error != 0 ? std::strerror(error) : file.errorString().toLocal8Bit().toStdString();
}

// A regular file written beside the place its links lead to, and synced; commit() renames
// it onto that place, so that the links stay links.
std::unique_ptr<QSaveFile> writebeside(const OutputFile& out, const QByteArray& bytes) {
  auto file = std::make_unique<QSaveFile>(QString::fromLocal8Bit(out.identity.resolved.c_str()));
  // Unbuffered, so that a failed write shows in the write's result and not only in a flush
  // whose failure a commit would not see.
  errno = 0;
  if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    cannotwrite(out, whyfailed(*file, errno));
  if (file->write(bytes) != bytes.size()) cannotwrite(out, whyfailed(*file, errno));
  // A file system may report a full disk only when the data reach it.
  if (::fsync(file->handle()) != 0 && errno != EINVAL) cannotwrite(out, std::strerror(errno));
  return file;
}

}  // namespace

void writefiles(const std::vector<OutputFile>& outputs, const std::vector<QByteArray>& contents) {
  std::vector<std::pair<const OutputFile*, std::unique_ptr<QSaveFile>>> pending;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].identity.kind != FileKind::stream)
      pending.emplace_back(&outputs[i], writebeside(outputs[i], contents[i]));
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].identity.kind == FileKind::stream) writestream(outputs[i], contents[i]);
  for (auto& [out, file] : pending)
    if (errno = 0; !file->commit()) cannotwrite(*out, whyfailed(*file, errno));
}

void writewhole(const std::string& path, const std::string& shown, const QByteArray& bytes) {
  OutputFile out{path, shown, identify(path)};
  if (out.identity.kind != FileKind::absent && out.identity.kind != FileKind::regular)
    cannotwrite(out, "not a regular file");
  writefiles({out}, {bytes});
}

}  // namespace vestrel
