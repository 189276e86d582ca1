#include "files/fileidentity.h"

#include <limits.h>
#include <unistd.h>

#include <QFileInfo>

namespace vestrel {

namespace {

constexpr int linkhops = 40;  // as the kernel follows at most, so that a loop ends

FileKind kindof(const struct stat& s) {
  switch (s.st_mode & S_IFMT) {
    case S_IFREG:
      return FileKind::regular;
    case S_IFIFO:
    case S_IFCHR:
      return FileKind::stream;
    case S_IFDIR:
      return FileKind::folder;
    default:
      return FileKind::other;
  }
}

// The folder of a path as written, "." for a bare name.
std::string folderof(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a write to path reaches: its links followed one by one, a dangling one to the
// place it names, then its folder as the system finds it.
std::string resolvedname(std::string path) {
  for (int hop = 0; hop < linkhops; ++hop) {
    struct stat s {};
    if (::lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) break;
    char target[PATH_MAX];
    const ssize_t got = ::readlink(path.c_str(), target, sizeof target);
    if (got <= 0 || static_cast<std::size_t>(got) == sizeof target) break;
    std::string next(target, static_cast<std::size_t>(got));
    path = next.front() == '/' ? next : folderof(path) + "/" + next;
  }
  const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return ((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName())
      .toLocal8Bit()
      .toStdString();
}

}  // namespace

FileIdentity identify(const std::string& path) {
  FileIdentity id;
  id.resolved = resolvedname(path);
  struct stat named {};
  id.link = ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  if (::stat(path.c_str(), &id.status) == 0) id.kind = kindof(id.status);
  return id;
}

FileIdentity identify(int fd) {
  FileIdentity id;
  if (::fstat(fd, &id.status) == 0) id.kind = kindof(id.status);
  return id;
}

bool samefile(const FileIdentity& a, const FileIdentity& b) {
  const bool aexists = a.kind != FileKind::absent, bexists = b.kind != FileKind::absent;
  if (aexists && bexists)
    return !S_ISCHR(a.status.st_mode) && a.status.st_dev == b.status.st_dev &&
           a.status.st_ino == b.status.st_ino;
  return !aexists && !bexists && !a.resolved.empty() && a.resolved == b.resolved;
}

}  // namespace vestrel
