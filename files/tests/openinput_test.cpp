#include "files/openinput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace vestrel {
namespace {

TEST(LooksLike, SaysWhatAFileNoReaderKnowsIs) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string head;
    std::string said;
  } cases[] = {
      {"empty", "", "an empty file"},
      {"UTF-16 with its mark", "\xFF\xFEp\0o\0i\0n\0t\0"s, "UTF-16 text: save it as UTF-8"},
      {"UTF-16 without a mark", "p\0o\0i\0n\0t\0,\0l\0e\0g\0"s, "UTF-16 text: save it as UTF-8"},
      {"big-endian UTF-16", "\xFE\xFF\0p\0o"s, "UTF-16 text: save it as UTF-8"},
      {"a spreadsheet", "PK\x03\x04\x14\0\0\0"s,
       "a spreadsheet or another ZIP archive: save it as CSV text"},
      {"an old spreadsheet", "\xD0\xCF\x11\xE0\xA1\xB1"s,
       "an old Office document: save it as CSV text"},
      {"a PDF", "%PDF-1.7\n", "a PDF document"},
      {"a picture", "\x89PNG\r\n\x1a\n"s, "a PNG image"},
      {"gzip", "\x1F\x8B\x08\0"s, "gzip-compressed data: uncompress it first"},
      {"XML", "<?xml version=\"1.0\"?>\n<!-- a track -->\n<svg width=\"10\">",
       "XML of another kind (<svg>)"},
      {"XML after a mark", "\xEF\xBB\xBF<kml xmlns=\"x\">", "XML of another kind (<kml>)"},
      {"a web page", "<!DOCTYPE html>\n<HTML lang=\"en\">", "a web page (HTML)"},
      {"JSON", "  {\"legs\": []}", "JSON text"},
      {"binary",
       "\x7f"
       "ELF\x02\x01\x01",
       "binary data"},
      {"CR line ends", "point,leg,kias\r1,1,90\r",
       "text whose lines end in CR alone (an old Mac file): save it with LF line ends"},
      {"other columns", "Time,Lat,Lon\n10:00:00,1,2\n",
       "comma-separated text whose first row is 'Time,Lat,Lon'"},
      {"prose", "Flew the legs at 4500 ft\n",
       "text whose first line is 'Flew the legs at 4500 ft'"},
      {"a long line, quoted short", std::string(100, 'x') + ",y\n",
       "comma-separated text whose first row is '" + std::string(40, 'x') +
           "... (102 characters)'"},
  };
  for (const auto& c : cases) EXPECT_EQ(lookslike(c.head), c.said) << c.name;
}

bool knowsab(std::string_view head) { return head.substr(0, 2) == "ab"; }
bool knowsa(std::string_view head) { return head.substr(0, 1) == "a"; }
const std::vector<InputFormat> formats{{"an ab file", knowsab}, {"an a file", knowsa}};

// A format that learns while looking: its mark's second letter, even where it does not know
// the bytes.
bool learnsb(std::string_view head, int& learned) {
  learned = head.size() > 1 ? head[1] : -1;
  return head.substr(0, 2) == "bb";
}

// What the stream gives, up to its end or a failed read.
std::string readall(InputFile& f) {
  std::string text;
  char block[4096];
  while (f.stream->read(block, sizeof block) || f.stream->gcount() > 0)
    text.append(block, static_cast<std::size_t>(f.stream->gcount()));
  return text;
}

struct OpenInput : ::testing::Test {
  QTemporaryDir dir;
  std::string path(const char* name) const { return (dir.path() + '/' + name).toStdString(); }
  std::string write(const char* name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
};

TEST_F(OpenInput, TellsTheKindByTheFirstFormatThatKnowsIt) {
  EXPECT_EQ(openinput(write("x", "abc"), "x", {}, formats).format, 0);
  EXPECT_EQ(openinput(write("y", "acb"), "y", {}, formats).format, 1);
  try {
    openinput(write("z", "Time,Lat\n"), "z", {}, formats);
    FAIL() << "known";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "z: not an ab file or an a file: it looks like comma-separated text whose first "
                 "row is 'Time,Lat'");
  }
  // Two readers of one name, as the formats of one kind have: the name once in the list.
  std::vector<InputFormat> more = formats;
  more.insert(more.begin() + 1, {"an a file", knowsab});
  more.push_back({"an ab file", knowsa});
  EXPECT_EQ(openinput(write("w", "ax"), "w", {}, more).format, 2);
  try {
    openinput(write("v", "Time,Lat\n"), "v", {}, more);
    FAIL() << "known";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "v: not an ab file or an a file: it looks like comma-separated text whose first "
                 "row is 'Time,Lat'");
  }
  // What a format learned while looking is handed on with the file it knows, and only then.
  std::vector<InputFormat> learning = formats;
  learning.insert(learning.begin(), {"a bb file", nullptr, learnsb});
  const InputFile bb = openinput(write("u", "bbc"), "u", {}, learning);
  EXPECT_EQ(bb.format, 0);
  EXPECT_EQ(bb.learned, 'b');
  const InputFile ac = openinput(write("t", "acb"), "t", {}, learning);
  EXPECT_EQ(ac.format, 2);
  EXPECT_EQ(ac.learned, 0);
}

TEST_F(OpenInput, StreamsEveryByteFromTheFirst) {
  std::string text = "ab";
  for (int i = 0; i < 300000; ++i) text += static_cast<char>('0' + i % 10);
  InputFile f = openinput(write("big", text), "big", {}, formats);
  EXPECT_EQ(f.head().size(), headbytes);
  EXPECT_EQ(readall(f), text);
}

TEST_F(OpenInput, RefusesWhatItMustNotReadInOneLine) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ::mkdir(path("folder").c_str(), 0700);
  const std::string big = write("big", "ab" + std::string(3 << 20, 'x'));
  const struct {
    const char* name;
    std::string path;
    InputLimits limits;
    std::string said;
  } cases[] = {
      {"missing", path("missing"), {}, "f: cannot read: No such file or directory"},
      {"a folder", path("folder"), {}, "f: cannot read: not a regular file"},
      {"a folder, streams read", path("folder"), {0, true}, "f: cannot read: Is a directory"},
      {"a FIFO", path("fifo"), {}, "f: cannot read: not a regular file"},
      {"a device", "/dev/zero", {}, "f: cannot read: not a regular file"},
      {"over the limit", big, {2 << 20, false}, "f: cannot read: larger than 2 MiB"},
      {"empty", write("empty", ""), {}, "f: the file is empty"},
      {"a device of no bytes", "/dev/null", {0, true}, "f: the file is empty"},
      {"a device's bytes",
       "/dev/zero",
       {0, true},
       "f: not an ab file or an a file: it looks like binary data"},
  };
  for (const auto& c : cases) {
    try {
      openinput(c.path, "f", c.limits, formats);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.said) << c.name;
    }
  }
}

TEST_F(OpenInput, ReadsAFifoAsAStreamWhereAllowed) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::thread writer([this] { std::ofstream(path("fifo")) << "abc\ndef\n"; });
  InputFile f = openinput(path("fifo"), "fifo", {0, true}, formats);
  EXPECT_EQ(readall(f), "abc\ndef\n");
  writer.join();
}

TEST_F(OpenInput, AStreamPastItsLimitStopsTheReader) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const std::string text = "ab" + std::string(headbytes + 100, 'x');
  std::thread writer([this, &text] { std::ofstream(path("fifo")) << text; });
  InputFile f =
      openinput(path("fifo"), "fifo", {static_cast<long long>(headbytes) + 10, true}, formats);
  EXPECT_LE(readall(f).size(), headbytes + 10);
  EXPECT_TRUE(f.overlimit());
  writer.join();
}

TEST_F(OpenInput, KnowsTheFileBehindALink) {
  const std::string target = write("card", "ab");
  ASSERT_EQ(::symlink(target.c_str(), path("link").c_str()), 0);
  const InputFile f = openinput(path("link"), "link", {}, formats);
  EXPECT_TRUE(samefile(f.identity, identify(target)));
}

// A file looked at, then swapped for something else before it is opened again to be read:
// whatever it became, nothing of it is read or quoted, and nothing blocks; the same file, by
// the name or the link it was looked at by, is read again.
TEST_F(OpenInput, OpensAgainOnlyTheFileLookedAt) {
  const std::string secret = write("secret", "root:$6$hash:19000:0:99999:7:::\n");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // Each swap puts something in the place of the name at, and says whether it could.
  const auto linkto = [](const std::string& target) {
    return [target](const std::string& at) {
      return ::unlink(at.c_str()) == 0 && ::symlink(target.c_str(), at.c_str()) == 0;
    };
  };
  const struct {
    const char* name;
    bool link;  // looked at through a link to it
    std::function<bool(const std::string&)> swap;
    std::string read;  // what it reads; empty: refused as replaced
  } cases[] = {
      {"written again in place", false,
       [](const std::string& at) { return bool(std::ofstream(at, std::ios::binary) << "ab new"); },
       "ab new"},
      {"as it was, through its link", true, [](const std::string&) { return true; }, "ab"},
      {"another file renamed onto it", false,
       [this](const std::string& at) {
         return ::rename(write("other", "ab other").c_str(), at.c_str()) == 0;
       },
       ""},
      {"a link to another file", false, linkto(secret), ""},
      {"its link turned to another file", true, linkto(secret), ""},
      {"a link to a device", false, linkto("/dev/zero"), ""},
      {"a FIFO with no writer", false,
       [this](const std::string& at) {
         return ::unlink(at.c_str()) == 0 && ::rename(path("fifo").c_str(), at.c_str()) == 0;
       },
       ""},
      {"a folder", false,
       [](const std::string& at) {
         return ::unlink(at.c_str()) == 0 && ::mkdir(at.c_str(), 0700) == 0;
       },
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "looked" + std::to_string(++n);
    const std::string file = write(name.c_str(), "ab");
    std::string at = file;
    if (c.link) {
      at = path((name + ".link").c_str());
      ASSERT_EQ(::symlink(file.c_str(), at.c_str()), 0);
    }
    const FileIdentity looked = openinput(at, "f", {}, formats).identity;
    EXPECT_EQ(looked.link, c.link);
    ASSERT_TRUE(c.swap(at));
    try {
      InputFile f = openinputagain(at, "f", looked, {0, true}, formats);
      EXPECT_EQ(readall(f), c.read);
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(c.read, "") << e.what();
      EXPECT_STREQ(e.what(), "f: cannot read: replaced since it was looked at");
    }
  }
}

}  // namespace
}  // namespace vestrel
