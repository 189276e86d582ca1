#include "files/openinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "files/textinput.h"

namespace vestrel {

namespace {

constexpr std::size_t looked = 4096;  // bytes of the head looked at for what it looks like

bool startswith(std::string_view s, std::string_view start) {
  return s.substr(0, start.size()) == start;
}

// The name of the first element of an XML text, "" when none shows in it.
std::string_view rootelement(std::string_view xml) {
  // Passes over declarations and comments: in an XML declaration, a comment and then an svg
  // element, the first two '<' are followed by '?' and '!', so the third gives "svg".
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    const std::string_view rest = xml.substr(at + 1);
    if (rest.empty() || rest.front() == '?' || rest.front() == '!') continue;
    const std::size_t end = rest.find_first_of(" \t\r\n/>");
    return rest.substr(0, std::min(end, shownlength));
  }
  return {};
}

// UTF-16 without a byte-order mark: most of the first bytes in every other place are NUL.
bool utf16(std::string_view head) {
  const std::size_t n = std::min<std::size_t>(head.size(), 64) & ~std::size_t{1};
  if (n < 2) return false;
  std::size_t even = 0, odd = 0;
  for (std::size_t i = 0; i < n; ++i) (i % 2 == 0 ? even : odd) += head[i] == '\0';
  // At least three quarters of the places of one parity must be NUL, and none of the other: 18
  // bytes holding 9 ASCII characters have 9 NULs, and 36 >= 27. Bytes that are all zero fail,
  // having NULs in both.
  return std::max(even, odd) * 4 >= n * 3 / 2 && std::min(even, odd) == 0;
}

// Bytes from 0x80 up pass, so UTF-8 text is not called binary; without the cast a signed char
// would make them negative, hence below 0x20.
bool controlbytes(std::string_view head) {
  return std::any_of(head.begin(), head.begin() + std::min(head.size(), looked), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || u == 0x7f;
  });
}

// The first bytes read from fd into bytes's head: up to headbytes, fewer at the end or at
// the limit.
void readhead(InputBytes& bytes) {
  bytes.head.resize(headbytes);
  std::size_t got = 0;
  // A FIFO may give fewer bytes than asked for, so only a read of 0 is taken as the end.
  while (got < headbytes) {
    const ssize_t n = ::read(bytes.fd, bytes.head.data() + got, headbytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(std::strerror(errno));
    if (n == 0) break;
    // A file of exactly the limit is not over it: left falls to 0 and the next read gives 0. With
    // 10 left and 12 read, 10 are kept and overlimit is set, for underflow to report after the
    // head.
    if (bytes.left >= 0 && n > bytes.left) {
      bytes.overlimit = true;
      got += static_cast<std::size_t>(bytes.left);
      bytes.left = 0;
      break;
    }
    got += static_cast<std::size_t>(n);
    if (bytes.left >= 0) bytes.left -= n;
  }
  bytes.head.resize(got);
}

constexpr char replaced[] = "replaced since it was looked at";

// Opens path to be read: a regular file without waiting; where streams are allowed, a FIFO
// (waiting for its writer, as a shell's reader does) or a character device. Where looked
// is given, only the regular file it is, by device and inode, looked at again before the
// open and again after it. A name that is no link is opened without following one, so that
// one put in its place between the look and the open is not followed (to a device, say).
// Returns the descriptor, its status and whether the name is a link, or -1 with why.
int openchecked(const std::string& path, bool streams, const FileIdentity* looked,
                struct stat& status, bool& link, std::string& why) {
  struct stat named {};
  link = ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  if (::stat(path.c_str(), &status) != 0) {
    why = std::strerror(errno);
    return -1;
  }
  const bool regular = S_ISREG(status.st_mode);
  const auto same = [looked](const struct stat& s) {
    return S_ISREG(s.st_mode) && s.st_dev == looked->status.st_dev &&
           s.st_ino == looked->status.st_ino;
  };
  if (looked && (!same(status) || (link && !looked->link))) {
    why = replaced;
    return -1;
  }
  const bool stream = S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode);
  if (!regular && !(streams && stream)) {
    why = streams && S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_NONBLOCK : 0) |
                                          (link ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    why = looked && errno == ELOOP ? replaced : std::strerror(errno);
    return -1;
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_dev != status.st_dev || now.st_ino != status.st_ino ||
      (now.st_mode & S_IFMT) != (status.st_mode & S_IFMT) || (looked && !same(now))) {
    ::close(fd);
    why = looked || !regular ? replaced : "not a regular file";
    return -1;
  }
  return fd;
}

// "A, B or C": each name once, in the order of the formats.
std::string formatlist(const std::vector<InputFormat>& formats) {
  std::vector<std::string_view> names;
  for (const InputFormat& f : formats)
    if (std::find(names.begin(), names.end(), std::string_view(f.name)) == names.end())
      names.push_back(f.name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  return text;
}

}  // namespace

bool knowsof(const InputFormat& format, std::string_view head, int& learned) {
  return format.learns ? format.learns(head, learned) : format.knows(head);
}

// No limit is kept as left = -1, because 0 in left means that the limit is used up.
InputBytes::InputBytes(int fd, long long limit)
    : fd(fd), limit(limit > 0 ? limit : 0), left(limit > 0 ? limit : -1), served(0) {}

// Owns the descriptor, so a throw in openinput once InputBytes is built still closes it.
InputBytes::~InputBytes() { ::close(fd); }

InputBytes::int_type InputBytes::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // The head is handed over whole, as the stream's own buffer, so it must not be resized
  // afterwards: the pointers set here would dangle.
  if (served < head.size()) {
    setg(head.data() + served, head.data() + served, head.data() + head.size());
    served = head.size();
    return traits_type::to_int_type(*gptr());
  }
  if (overlimit) throw std::runtime_error("too large");
  ssize_t got;
  do got = ::read(fd, block, sizeof block);
  while (got < 0 && errno == EINTR);
  if (got < 0) throw std::runtime_error(std::strerror(errno));
  if (got == 0) return traits_type::eof();
  // Unlike in readhead, a block that passes the limit is dropped whole: with 10 left, a read of
  // 102 gives the reader none of it.
  if (left >= 0) {
    if (got > left) {
      overlimit = true;
      throw std::runtime_error("too large");
    }
    left -= got;
  }
  setg(block, block, block + got);
  return traits_type::to_int_type(block[0]);
}

namespace {

// The file at path opened (as looked at, where looked is given), its head read and its kind
// told.
InputFile openandtell(const std::string& path, const std::string& shown, const FileIdentity* looked,
                      const InputLimits& limits, const std::vector<InputFormat>& formats) {
  const auto cannot = [&shown](const std::string& why) {
    throw std::runtime_error(shown + ": cannot read: " + why);
  };
  struct stat status {};
  bool link = false;
  std::string why;
  const int fd = openchecked(path, limits.streams, looked, status, link, why);
  if (fd < 0) cannot(why);
  InputFile file;
  file.shown = shown;
  file.bytes = std::make_unique<InputBytes>(fd, limits.bytes);
  file.identity = identify(fd);
  file.identity.resolved = identify(path).resolved;
  file.identity.link = link;
  if (S_ISREG(status.st_mode) && limits.bytes > 0 && status.st_size > limits.bytes)
    cannot("larger than " + std::to_string(limits.bytes >> 20) + " MiB");
  try {
    readhead(*file.bytes);
  } catch (const std::runtime_error& e) {
    cannot(e.what());
  }
  file.stream = std::make_unique<std::istream>(file.bytes.get());
  const std::string_view head = file.bytes->head;
  // Nothing to tell a kind by: said so, where a card's reader would miss its header row.
  if (head.empty()) throw std::runtime_error(shown + ": the file is empty");
  for (std::size_t i = 0; i < formats.size() && file.format < 0; ++i) {
    int learned = 0;  // what a format that does not know the bytes learned is no one's
    if (knowsof(formats[i], head, learned)) {
      file.format = static_cast<int>(i);
      file.learned = learned;
    }
  }
  if (file.format < 0)
    throw std::runtime_error(shown + ": not " + formatlist(formats) + ": it looks like " +
                             lookslike(head));
  return file;
}

}  // namespace

InputFile openinput(const std::string& path, const std::string& shown, const InputLimits& limits,
                    const std::vector<InputFormat>& formats) {
  return openandtell(path, shown, nullptr, limits, formats);
}

InputFile openinputagain(const std::string& path, const std::string& shown,
                         const FileIdentity& looked, const InputLimits& limits,
                         const std::vector<InputFormat>& formats) {
  return openandtell(path, shown, &looked, limits, formats);
}

int openregular(const std::string& path, std::string& why) {
  struct stat status {};
  bool link = false;
  return openchecked(path, false, nullptr, status, link, why);
}

std::string_view firstline(std::string_view head) {
  head = withoutbyteordermark(head);
  return head.substr(0, head.find('\n'));
}

// A CR as the last byte does not count, since its LF may lie just past the head: "a\rb" passes,
// "ab\r" does not.
bool crlineends(std::string_view head) {
  const std::size_t cr = head.find('\r');
  return head.find('\n') == std::string_view::npos && cr != std::string_view::npos &&
         cr + 1 < head.size();
}

std::string lookslike(std::string_view head) {
  if (head.empty()) return "an empty file";
  if (startswith(head, "\xFF\xFE") || startswith(head, "\xFE\xFF") || utf16(head))
    return "UTF-16 text: save it as UTF-8";
  head = withoutbyteordermark(head);
  const std::pair<std::string_view, const char*> magic[] = {
      {"PK\x03\x04", "a spreadsheet or another ZIP archive: save it as CSV text"},
      {"\xD0\xCF\x11\xE0", "an old Office document: save it as CSV text"},
      {"%PDF", "a PDF document"},
      {"\x89PNG", "a PNG image"},
      {"\xFF\xD8\xFF", "a JPEG image"},
      {"GIF8", "a GIF image"},
      {"\x1F\x8B", "gzip-compressed data: uncompress it first"},
  };
  for (const auto& [start, what] : magic)
    if (startswith(head, start)) return what;
  const std::string_view text = trimmed(head.substr(0, looked));
  if (!text.empty() && text.front() == '<') {
    const std::string_view root = rootelement(text);
    std::string name;
    for (char c : root) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "html") return "a web page (HTML)";
    return root.empty() ? "XML" : "XML of another kind (<" + shownfield(root) + ">)";
  }
  if (!text.empty() && (text.front() == '{' || text.front() == '[')) return "JSON text";
  if (controlbytes(head)) return "binary data";
  if (crlineends(head))
    return "text whose lines end in CR alone (an old Mac file): save it with LF line ends";
  const std::string_view line = trimmed(firstline(head));
  return (line.find(',') != std::string_view::npos ? "comma-separated text whose first row is '"
                                                   : "text whose first line is '") +
         shownfield(line) + "'";
}

}  // namespace vestrel
