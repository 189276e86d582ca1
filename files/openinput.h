// Opening an input (a test card, a flight's log, a track) and telling its kind from its
// first bytes, as the `file` command tells a file by its magic: each reader says whether it
// knows the bytes, and a file no reader knows is refused in one line that says what it
// looks like. The readers and their table live with the readers; this is the mechanism.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "files/fileidentity.h"

namespace vestrel {

// Bytes of a file's start that its kind is told from: a whole first line of a log or a
// card, and the opening elements of an XML file.
constexpr std::size_t headbytes = 1 << 16;

// A reader's mark in the table of kinds: its name as a message lists it ("a test card") and
// whether it knows the first bytes of a file. A format that learns something while looking
// (which of its layouts the file opens on, say) gives learns in the place of knows: whether it
// knows them, and in learned a number of its own, handed to its reader so that the reader
// need not tell it again.
struct InputFormat {
  const char* name;
  bool (*knows)(std::string_view head);
  bool (*learns)(std::string_view head, int& learned) = nullptr;
};

// Whether format knows head, and what it learned while looking in learned.
bool knowsof(const InputFormat& format, std::string_view head, int& learned);

struct InputLimits {
  long long bytes = 0;   // at most this many bytes read; 0 for no limit
  bool streams = false;  // a FIFO or a character device is read as a stream; else refused
};

// An open file's bytes as a stream: the head first, then the rest, at most a limit of them.
// A failed read, or the limit reached, throws out of the reader, which the stream reports
// as a read error.
struct InputBytes : std::streambuf {
  InputBytes(int fd, long long limit);
  ~InputBytes() override;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;
  int_type underflow() override;

  int fd;
  long long limit;  // bytes read at most; 0 for no limit
  long long left;   // bytes that may still be read; negative for no limit
  bool overlimit = false;
  std::string head;    // the first bytes, read before the kind is told
  std::size_t served;  // of head, handed to the stream
  char block[1 << 16];
};

struct InputFile {
  std::string shown;  // how messages name it
  FileIdentity identity;
  int format = -1;  // index of the first format of the table that knows it
  int learned = 0;  // what that format learned of it while looking; 0 where it learns nothing
  std::unique_ptr<InputBytes> bytes;
  std::unique_ptr<std::istream> stream;  // every byte, from the first

  const std::string& head() const { return bytes->head; }
  bool overlimit() const { return bytes->overlimit; }
};

// Opens path to be read, bounded by limits, reads its first headbytes and tells its kind
// by the first format in formats that knows them, keeping what it learned. Throws
// std::runtime_error, one line starting with shown: "cannot read: why" (missing, a folder,
// a FIFO or device where streams are not allowed, larger than the limit), "the file is
// empty", or "not FORMAT, FORMAT or FORMAT: it looks like WHAT" when no format knows the
// bytes, each name of the formats once.
InputFile openinput(const std::string& path, const std::string& shown, const InputLimits& limits,
                    const std::vector<InputFormat>& formats);

// Opens path again to be read, the regular file that openinput looked at as looked, and
// tells its kind as openinput does. Nothing is opened unless the name still names that file
// by device and inode; it is opened without waiting (a FIFO put in its place would hold the
// open) and, where the name was no link when looked at, without following one (to a
// device, say); and the file opened must be that one before a byte of it is read. Throws
// std::runtime_error "shown: cannot read: replaced since it was looked at", nothing of what
// the name names now read or quoted, or as openinput throws.
InputFile openinputagain(const std::string& path, const std::string& shown,
                         const FileIdentity& looked, const InputLimits& limits,
                         const std::vector<InputFormat>& formats);

// Opens path for reading, without blocking, only if it is a regular file: a FIFO or a
// device is never opened, since the open alone could block or act on it, and the open file
// is checked again, so that one swapped for something else in between is caught as well.
// Returns the descriptor, or -1 with the reason in why.
int openregular(const std::string& path, std::string& why);

// What bytes that no reader knows look like, for the one line that refuses them: "UTF-16
// text", "XML of another kind (<svg>)", "a spreadsheet or another ZIP archive", "binary
// data", "text whose lines end in CR alone", "comma-separated text whose first row is ...".
std::string lookslike(std::string_view head);

// The first line of text in head (a byte-order mark dropped, its end cut at LF), or the
// whole head when it holds no LF.
std::string_view firstline(std::string_view head);

// Text whose lines end in CR alone (an old Mac file): no LF in head, and a CR before its end.
bool crlineends(std::string_view head);

}  // namespace vestrel
