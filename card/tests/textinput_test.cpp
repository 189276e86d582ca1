/*
 * Runs the line reader, the field splitter, the number reader and the quoting of fields on short
 * strings held in memory, and the line reader also on a directory, whose read fails. The cases of
 * line reading go through one helper that calls the reader until the text ends or a line is too
 * long, and flattens each result to a tagged string, so that a whole run compares as one vector.
 */
#include "card/textinput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace vestrel {
namespace {

// Every line of text read with the limit, as "line:<text>" or "toolong:<kept>", up to the end.
std::vector<std::string> readall(const std::string& text, std::size_t limit) {
  std::istringstream in(text);
  std::vector<std::string> out;
  // One string serves every call, so text left over from an earlier line would show in the next
  // result.
  std::string line;
  for (;;) {
    const LineRead r = readline(in, line, limit);
    if (r == LineRead::end) return out;
    if (r == LineRead::toolong) {
      out.push_back("toolong:" + line);
      return out;  // the caller stops at once
    }
    out.push_back("line:" + line);
  }
}

struct LineCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::vector<std::string> lines;
};

TEST(TextInput, ReadsLinesWithinTheirLimit) {
  // With limit 4, readline takes up to 5 bytes before it refuses, to leave room for a "\r":
  // "abcd\r" loses its last byte and passes, while "abcde" is still 5 long at its end and is cut
  // to "abcd". Texts with a NUL give their length, as a plain literal would end there.
  const LineCase cases[] = {
      {"newline ends", "ab\ncd\n", 4, {"line:ab", "line:cd"}},
      {"last line without end", "ab\ncd", 4, {"line:ab", "line:cd"}},
      {"carriage return dropped", "ab\r\ncd\r\n", 4, {"line:ab", "line:cd"}},
      {"empty lines kept", "\n\nx", 4, {"line:", "line:", "line:x"}},
      {"empty text", "", 4, {}},
      {"exactly the limit", "abcd\nef", 4, {"line:abcd", "line:ef"}},
      {"exactly the limit, last", "abcd", 4, {"line:abcd"}},
      {"exactly the limit, CRLF", "abcd\r\nef", 4, {"line:abcd", "line:ef"}},
      {"one over, CRLF", "abcde\r\nf", 4, {"toolong:abcd"}},
      {"one over, then newline", "abcde\nf", 4, {"toolong:abcd"}},
      {"one over, at the end", "abcde", 4, {"toolong:abcd"}},
      {"far over", std::string(1000, 'x') + "\n", 4, {"toolong:xxxx"}},
      {"second line over", "ok\n" + std::string(9, 'y'), 4, {"line:ok", "toolong:yyyy"}},
      {"NUL bytes kept", std::string("a\0b\n", 4), 4, {std::string("line:a\0b", 8)}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(readall(c.text, c.limit), c.lines) << c.name;
}

TEST(TextInput, ALineWithoutEndIsRefusedWithoutReadingOn) {
  // A stream that never ends a line, like /dev/zero: only the limit is read from it.
  std::istringstream in(std::string(1 << 20, '\0'));
  std::string line;
  EXPECT_EQ(readline(in, line, 64), LineRead::toolong);
  EXPECT_EQ(line.size(), 64u);
  // 65 bytes are stored, and the 66th is taken from the stream before the length check stops the
  // loop.
  EXPECT_LE(in.tellg(), 66);
}

TEST(TextInput, AFailedReadIsAnErrorNotAnEnd) {
  std::ifstream folder(".");  // opens, but cannot be read
  ASSERT_TRUE(folder.is_open());
  // Starts filled, to show that a failed read leaves nothing of the previous line.
  std::string line = "earlier";
  EXPECT_EQ(readline(folder, line, 64), LineRead::error);
  EXPECT_EQ(line, "");
}

TEST(TextInput, SplitsAndTrimsFields) {
  const std::vector<std::string_view> expected{"a", "b c", "", "d"};
  EXPECT_EQ(splitfields(" a ,\tb c,, d\t"), expected);
  // An empty line is one empty field, not none.
  EXPECT_EQ(splitfields(""), std::vector<std::string_view>{""});
}

TEST(TextInput, ReadsNumbersInEveryLocale) {
  // "98,5" and "0x10" fail because parsing stops before their end, "nan" and "inf" because they
  // are not finite, "1e999" because it is out of range. A "+" is dropped only before something
  // other than a sign, so "+-1" fails.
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

TEST(TextInput, QuotesAFieldSafely) {
  EXPECT_EQ(shownfield("3O7"), "3O7");
  EXPECT_EQ(shownfield("\x1b[2J"), "\\x1b[2J");
  EXPECT_EQ(shownfield(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(shownfield("a\\b"), "a\\\\b");
  EXPECT_EQ(shownfield("\xc3\xa9"), "\\xc3\\xa9");
  // The count given is that of the whole field, 100, not of the 60 characters left out.
  EXPECT_EQ(shownfield(std::string(100, '7')),
            std::string(shownlength, '7') + "... (100 characters)");
}

}  // namespace
}  // namespace vestrel
