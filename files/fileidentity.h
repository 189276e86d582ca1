// What a name points at, told by device and inode through every link: so that an output
// never lands on an input or on another output, and a file read is the one looked at.
#pragma once

#include <sys/stat.h>

#include <string>

namespace vestrel {

// What a path names, looked at before anything is written.
enum class FileKind {
  absent,   // nothing yet: the write makes a regular file
  regular,  // written beside its place, then renamed onto it
  stream,   // a FIFO or a character device: written where it is, since a rename would put a
            // regular file in its place (a regular /dev/null)
  folder,
  other,  // a socket, a block device: no place for an output
};

// A file as two names may share it: through every symbolic link, dangling ones too.
struct FileIdentity {
  FileKind kind = FileKind::absent;
  struct stat status {};  // of the file the path names, when it exists
  std::string resolved;   // the path with every link followed and its folder made canonical
  bool link = false;      // the name itself a symbolic link, when it was looked at
};

// The identity of path: stat through links, and the name a write would reach.
FileIdentity identify(const std::string& path);

// The identity of an open descriptor (standard output, an input being read).
FileIdentity identify(int fd);

// Two names for one file: by device and inode when both exist, by the name a write would
// reach when neither does (two dangling links to one place). A character device is never
// one file with anything: a terminal may be read and written at once.
bool samefile(const FileIdentity& a, const FileIdentity& b);

}  // namespace vestrel
