// Writing a file whole or not at all, and never over what must not be replaced: every
// output of the project (the command's tables and pictures, the window's Save, the help
// page's picture) goes through here.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "files/fileidentity.h"

namespace vestrel {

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
