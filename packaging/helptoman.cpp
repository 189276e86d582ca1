#include "packaging/helptoman.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vestrel {
namespace {

constexpr std::string_view placeholder = ".\\\" --help";  // a roff comment
constexpr std::string_view usagelabel = "Usage:";
constexpr std::string_view alsolabel = "or:";
constexpr std::string_view optionsline = "Options:";
constexpr std::string_view exitlabel = "Exit status:";
constexpr std::string_view gap = "  ";  // between a list item's tag and its text

using Paragraph = std::vector<std::string>;

std::vector<std::string> splitlines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool isblank(char ch) { return ch == ' ' || ch == '\t'; }

std::size_t indentof(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && isblank(line[n])) ++n;
  return n;
}

std::string_view trimmed(std::string_view s) {
  s.remove_prefix(indentof(s));
  while (!s.empty() && isblank(s.back())) s.remove_suffix(1);
  return s;
}

bool startswith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

// Text as roff prints it: a backslash is roff's escape and "-" a hyphen, so both are
// spelled out (the minus sign, so that options copied from the page work).
std::string escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\\')
      out += "\\e";
    else if (ch == '-')
      out += "\\-";
    else
      out += ch;
  }
  return out;
}

// One line of roff text: one that starts with a control character would be a request.
std::string textline(const std::string& text) {
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) return "\\&" + text + "\n";
  return text + "\n";
}

// Usage and tags: literal words bold, words to replace in italics, punctuation roman; no
// word broken at a hyphen (\%).
std::string fonted(std::string_view text) {
  constexpr std::string_view separators = " []|=,";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of(separators, i);
    if (end == i) {
      out += escaped(text.substr(i, 1));
      ++i;
      continue;
    }
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(i, end - i);
    const char first = word[0];
    if (first == '-' || (first >= 'a' && first <= 'z'))
      out += "\\fB\\%" + escaped(word) + "\\fR";
    else if (first >= 'A' && first <= 'Z')
      out += "\\fI\\%" + escaped(word) + "\\fR";
    else
      out += escaped(word);
    i = end;
  }
  return out;
}

// A paragraph of prose, list items and lines shown as they stand, in roff.
std::string rendered(const Paragraph& lines) {
  enum class Mode { none, prose, item, asis };
  std::string out;
  Mode mode = Mode::none;
  std::size_t itemindent = 0, asisindent = 0;
  for (const std::string& line : lines) {
    const std::size_t indent = indentof(line);
    const std::string_view text = trimmed(line);
    const std::size_t tagend = text.find(gap);
    const bool continues = mode == Mode::item && indent > itemindent;
    if (mode == Mode::asis && (indent == 0 || tagend != std::string_view::npos)) out += ".fi\n";
    if (indent == 0) {
      if (mode != Mode::prose) out += ".PP\n";
      out += textline(escaped(text));
      mode = Mode::prose;
    } else if (continues) {
      out += textline(escaped(text));
    } else if (tagend != std::string_view::npos) {
      out += ".TP\n" + textline(fonted(text.substr(0, tagend))) +
             textline(escaped(trimmed(text.substr(tagend))));
      mode = Mode::item;
      itemindent = indent;
    } else {
      if (mode != Mode::asis) {
        out += ".IP\n.nf\n";
        asisindent = indent;
      }
      // As it stands, less the block's own indent: roff indents the block.
      out += textline(escaped(std::string_view(line).substr(std::min(indent, asisindent))));
      mode = Mode::asis;
    }
  }
  if (mode == Mode::asis) out += ".fi\n";
  return out;
}

std::string section(const std::string& title, const std::vector<Paragraph>& paragraphs) {
  std::string body;
  for (const Paragraph& p : paragraphs) body += rendered(p);
  if (body.empty()) return "";
  if (startswith(body, ".PP\n")) body.erase(0, 4);  // the heading opens a paragraph
  const bool spaced = title.find(' ') != std::string::npos;
  return ".SH " + (spaced ? "\"" + title + "\"" : title) + "\n" + body;
}

}  // namespace

std::string helptoman(const std::string& help) {
  const std::vector<std::string> lines = splitlines(help);
  std::size_t i = 0;
  while (i < lines.size() && trimmed(lines[i]).empty()) ++i;
  if (i == lines.size() || !startswith(trimmed(lines[i]), usagelabel))
    throw std::runtime_error("the help text does not begin with \"Usage:\"");

  std::string synopsis;
  for (; i < lines.size() && !trimmed(lines[i]).empty(); ++i) {
    std::string_view way = trimmed(lines[i]);
    if (startswith(way, usagelabel)) way.remove_prefix(usagelabel.size());
    if (startswith(way, alsolabel)) way.remove_prefix(alsolabel.size());
    if (!synopsis.empty()) synopsis += ".br\n";
    synopsis += textline(fonted(trimmed(way)));
  }

  std::vector<Paragraph> description, options, exitstatus;
  std::vector<Paragraph>* target = &description;
  Paragraph paragraph;
  const auto flush = [&] {
    if (!paragraph.empty()) target->push_back(std::move(paragraph));
    paragraph.clear();
  };
  for (; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (trimmed(line).empty()) {
      flush();
      if (target == &exitstatus) target = &description;  // the options go on past a blank
      continue;
    }
    if (indentof(line) == 0) {
      if (target == &options) {
        flush();
        target = &description;
      }
      if (trimmed(line) == optionsline) {
        flush();
        target = &options;
        continue;
      }
      if (paragraph.empty() && startswith(line, exitlabel)) {
        target = &exitstatus;
        line = std::string(trimmed(std::string_view(line).substr(exitlabel.size())));
        if (line.empty()) continue;
      }
    }
    paragraph.push_back(line);
  }
  flush();

  // The usage ragged right, as written, rather than spread to the margin.
  return ".SH SYNOPSIS\n.na\n" + synopsis + ".ad\n" + section("DESCRIPTION", description) +
         section("OPTIONS", options) + section("EXIT STATUS", exitstatus);
}

std::string manpage(const std::string& page, const std::string& help) {
  std::size_t at = 0;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    if (std::string_view(page).substr(at, end - at) == placeholder)
      return page.substr(0, at) + helptoman(help) + page.substr(std::min(end + 1, page.size()));
    at = end + 1;
  }
  throw std::runtime_error("the page has no line \"" + std::string(placeholder) + "\"");
}

}  // namespace vestrel
