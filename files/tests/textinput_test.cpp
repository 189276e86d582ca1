#include "files/textinput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vestrel {
namespace {

// Every line of text read with the limit, as "line:<text>" or "toolong:<kept>", up to the end;
// with peek, the first line peeked at before, as "peeked <what>".
std::vector<std::string> readall(const std::string& text, std::size_t limit, bool peek = false) {
  std::istringstream in(text);
  LineReader lines = linereader(in, limit);
  std::vector<std::string> out;
  std::string_view line;
  const auto shown = [&line](LineRead r) {
    return (r == LineRead::toolong ? "toolong:" : "line:") + std::string(line);
  };
  if (peek) {
    const LineRead r = peekline(lines, line);
    if (r != LineRead::end) out.push_back("peeked " + shown(r));
  }
  for (;;) {
    const LineRead r = nextline(lines, line);
    if (r == LineRead::end) return out;
    out.push_back(shown(r));
    if (r == LineRead::toolong) {
      EXPECT_EQ(nextline(lines, line), LineRead::end) << "read on after a line too long";
      return out;
    }
  }
}

struct LineCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::vector<std::string> lines;
};

TEST(TextInput, ReadsLinesWithinTheirLimit) {
  const LineCase cases[] = {
      {"newline ends", "ab\ncd\n", 4, {"line:ab", "line:cd"}},
      {"last line without end", "ab\ncd", 4, {"line:ab", "line:cd"}},
      {"carriage return dropped", "ab\r\ncd\r\n", 4, {"line:ab", "line:cd"}},
      {"carriage return dropped at the end", "ab\r", 4, {"line:ab"}},
      {"empty lines kept", "\n\nx", 4, {"line:", "line:", "line:x"}},
      {"empty text", "", 4, {}},
      {"exactly the limit", "abcd\nef", 4, {"line:abcd", "line:ef"}},
      {"exactly the limit, last", "abcd", 4, {"line:abcd"}},
      {"exactly the limit, CRLF", "abcd\r\nef", 4, {"line:abcd", "line:ef"}},
      {"exactly the limit, CR last", "abcd\r", 4, {"line:abcd"}},
      {"one over, CRLF", "abcde\r\nf", 4, {"toolong:abcd"}},
      {"one over, then newline", "abcde\nf", 4, {"toolong:abcd"}},
      {"one over, at the end", "abcde", 4, {"toolong:abcd"}},
      {"far over", std::string(1000, 'x') + "\n", 4, {"toolong:xxxx"}},
      {"second line over", "ok\n" + std::string(9, 'y'), 4, {"line:ok", "toolong:yyyy"}},
      {"NUL bytes kept", std::string("a\0b\n", 4), 4, {std::string("line:a\0b", 8)}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(readall(c.text, c.limit), c.lines) << c.name;
    // A line peeked at is the next line read, too long or not.
    std::vector<std::string> peeked = c.lines;
    if (!c.lines.empty()) peeked.insert(peeked.begin(), "peeked " + c.lines.front());
    EXPECT_EQ(readall(c.text, c.limit, true), peeked) << c.name << ", peeked";
  }
}

// Lines of every length up to the limit, ended by LF or CRLF, over many blocks of the
// reader: each line whole, wherever a block ends in it.
TEST(TextInput, ReadsLinesAcrossBlocks) {
  constexpr std::size_t limit = 300;
  std::mt19937 generator(7);
  std::string text;
  std::vector<std::string> expected;
  while (text.size() < 1000000) {
    std::string line(generator() % (limit + 1), 'a');
    for (char& ch : line) ch = static_cast<char>('a' + generator() % 26);
    expected.push_back("line:" + line);
    text += line + (generator() % 2 ? "\r\n" : "\n");
  }
  text += "last";
  expected.push_back("line:last");
  EXPECT_EQ(readall(text, limit), expected);
}

// The first block read ends after the limit, a CR and one block: a line that ends there
// is told from one too long whether its line end is read with it or after it.
TEST(TextInput, ALineAtTheEndOfABlock) {
  constexpr std::size_t limit = 4;
  std::string lines;
  std::vector<std::string> before;
  while (lines.size() < lineblock) {
    lines += "abc\n";
    before.push_back("line:abc");
  }
  const LineCase cases[] = {
      {"the limit and its CR, the LF in the next block",
       "abcd\r\nef",
       limit,
       {"line:abcd", "line:ef"}},
      {"the limit, its LF the last byte of the block", "abcd\nef", limit, {"line:abcd", "line:ef"}},
      {"the limit and a CR at the end", "abcd\r", limit, {"line:abcd"}},
      {"one over, its LF in the next block", "abcde\nf", limit, {"toolong:abcd"}},
      {"one over with a CR", "abcde\r\nf", limit, {"toolong:abcd"}},
  };
  for (const LineCase& c : cases) {
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(readall(lines + c.text, c.limit), expected) << c.name;
  }
}

TEST(TextInput, ALineWithoutEndIsRefusedWithoutReadingOn) {
  // A stream that never ends a line, like /dev/zero: the limit and one block ahead are
  // read from it, no more.
  std::istringstream in(std::string(1 << 22, '\0'));
  LineReader lines = linereader(in, 64);
  std::string_view line;
  EXPECT_EQ(nextline(lines, line), LineRead::toolong);
  EXPECT_EQ(line, std::string(64, '\0'));
  EXPECT_LE(in.tellg(), static_cast<std::streamoff>(64 + 1 + lineblock));
}

TEST(TextInput, AFailedReadIsAnErrorNotAnEnd) {
  std::ifstream folder(".");  // opens, but cannot be read
  ASSERT_TRUE(folder.is_open());
  LineReader lines = linereader(folder, 64);
  std::string_view line = "earlier";
  EXPECT_EQ(nextline(lines, line), LineRead::error);
  EXPECT_EQ(line, "");
}

TEST(TextInput, SplitsAndTrimsFields) {
  const std::vector<std::string_view> expected{"a", "b c", "", "d"};
  EXPECT_EQ(splitfields(" a ,\tb c,, d\t"), expected);
  EXPECT_EQ(splitfields(""), std::vector<std::string_view>{""});
}

TEST(TextInput, ReadsNumbersInEveryLocale) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"86.9", true, 86.9}, {"+12", true, 12},   {"-3.5", true, -3.5}, {"1e3", true, 1000},
               {"98,5", false, 0},   {"", false, 0},      {"+", false, 0},      {"+-1", false, 0},
               {"++1", false, 0},    {"12l", false, 0},   {" 1", false, 0},     {"nan", false, 0},
               {"inf", false, 0},    {"1e999", false, 0}, {"0x10", false, 0}};
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(readnumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// A clock's digits and one point, and nothing a number may hold besides.
TEST(TextInput, ReadsADecimalOfAClock) {
  const std::string nines(400, '9');  // past the largest double
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"3600.25", true, 3600.25}, {"7", true, 7},          {"7.", true, 7},
               {".5", true, 0.5},          {"007.250", true, 7.25}, {"1e3", false, 0},
               {"100000.3e138", false, 0}, {"+1", false, 0},        {"-1", false, 0},
               {"1.2.3", false, 0},        {".", false, 0},         {"", false, 0},
               {" 1", false, 0},           {"1 ", false, 0},        {"0x1", false, 0},
               {"inf", false, 0},          {"1,5", false, 0},       {nines.c_str(), false, 0}};
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(readdecimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Only a date of the calendar as ISO writes it: a log's other dates and a typo are no date.
TEST(TextInput, ReadsADateOfTheCalendar) {
  const std::pair<const char*, bool> cases[] = {
      {"2024-05-04", true},   {"2024-02-29", true},     {"2000-02-29", true},
      {"2024-12-31", true},   {"2023-02-29", false},    {"1900-02-29", false},
      {"2024-04-31", false},  {"2024-13-01", false},    {"2024-00-10", false},
      {"2024-05-00", false},  {"2024-5-04", false},     {"05/04/2024", false},
      {"2024-05-04 ", false}, {"2024-05-04T10", false}, {"+024-05-04", false},
      {"2024-+5-04", false},  {"-024-05-04", false},    {"", false}};
  for (const auto& [text, ok] : cases) EXPECT_EQ(isodate(text), ok) << text;
}

TEST(TextInput, QuotesAFieldSafely) {
  EXPECT_EQ(shownfield("3O7"), "3O7");
  EXPECT_EQ(shownfield("\x1b[2J"), "\\x1b[2J");
  EXPECT_EQ(shownfield(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(shownfield("a\\b"), "a\\\\b");
  EXPECT_EQ(shownfield("\xc3\xa9"), "\\xc3\\xa9");
  EXPECT_EQ(shownfield(std::string(100, '7')),
            std::string(shownlength, '7') + "... (100 characters)");
}

// What a table, a CSV or a report may not print: a control character, bytes that are not
// UTF-8, and the characters that turn the direction of the text around them, whose bytes lie
// among those of ordinary punctuation (the dashes and quotes of U+2010 to U+2027, the
// per-mille sign U+2030, the word joiner U+2060).
TEST(TextInput, SaysWhatATextMayNotPrint) {
  const std::pair<const char*, const char*> cases[] = {
      {"flaps 20", ""},
      {"volets \xc3\xa0 20 \xe2\x80\x94 \xe2\x80\x9c"
       "clean\xe2\x80\x9d \xe2\x80\xb0",
       ""},
      {"N12345\xe2\x81\xa0", ""},
      {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", ""},  // Hebrew letters: their own direction, no control
      {"a\tb", "holds a control character"},
      {"a\x7f", "holds a control character"},
      {"\xff", "is not UTF-8 text"},
      {"gpx\xe2\x80\xae"
       "cod.csv",
       "holds the bidirectional control U+202E"},
      {"\xe2\x80\xaaleft", "holds the bidirectional control U+202A"},
      {"x\xe2\x81\xa6y\xe2\x81\xa9", "holds the bidirectional control U+2066"},
      {"x\xe2\x81\xa9", "holds the bidirectional control U+2069"},
      {"\xe2\x80\x8f", "holds the bidirectional control U+200F"},
      {"\xe2\x80\x8e", "holds the bidirectional control U+200E"},
      {"\xd8\x9c", "holds the bidirectional control U+061C"},
  };
  for (const auto& [text, fault] : cases) EXPECT_EQ(textfault(text), fault) << shownfield(text);
}

// A file's name shown as it is where it prints as it reads, else quoted byte by byte.
TEST(TextInput, ShowsAFileNameSafely) {
  EXPECT_EQ(shownname("flights/m\xc3\xa4rz.csv"), "flights/m\xc3\xa4rz.csv");
  EXPECT_EQ(shownname("a\\b.csv"), "a\\b.csv");
  EXPECT_EQ(shownname("x\x1b[2J\x1b]0;t\x07\nfake: line.gpx"),
            "x\\x1b[2J\\x1b]0;t\\x07\\x0afake: line.gpx");
  EXPECT_EQ(shownname("ab\xe2\x80\xaelmth.gpx"), "ab\\xe2\\x80\\xaelmth.gpx");
}

}  // namespace
}  // namespace vestrel
