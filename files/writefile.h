// Writing a file whole or not at all, and never over what must not be replaced: every
// output of the project (the command's tables and pictures, the window's Save, the help
// page's picture) goes through here.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <string>
#include <vector>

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
};

// The identity of path: stat through links, and the name a write would reach.
FileIdentity identify(const std::string& path);

// The identity of an open descriptor (standard output, an input being read).
FileIdentity identify(int fd);

// Two names for one file: by device and inode when both exist, by the name a write would
// reach when neither does (two dangling links to one place). A character device is never
// one file with anything: a terminal may be read and written at once.
bool samefile(const FileIdentity& a, const FileIdentity& b);

struct OutputFile {
  std::string path;
  std::string shown;  // how messages name it: the path, or the file's name alone
  FileIdentity identity;
};

// Every output in outputs, or on a failure none of the regular ones: each is written beside
// its place and synced, the streams are written where they are, and only then are the
// regular ones renamed onto their places, so that a failure leaves every old file as it
// was. A FIFO that nothing reads is refused rather than waited on. Folders and other kinds
// must have been refused by the caller. Throws std::runtime_error "shown: cannot write: why".
void writefiles(const std::vector<OutputFile>& outputs, const std::vector<QByteArray>& contents);

// One regular file (or none yet) at path, written whole or not at all; a path that names
// anything else (a FIFO, a device, a folder) is refused. Messages name it as shown.
void writewhole(const std::string& path, const std::string& shown, const QByteArray& bytes);

}  // namespace vestrel
