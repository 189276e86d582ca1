// What the track readers share: UTC times and the days of dates, the clock's text, the root
// element of an XML file's head, and XML read a block at a time within bounds (trackxml.cpp).
#pragma once

#include <functional>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "flightlog/track.h"

namespace vestrel {

constexpr double secondsaday = 86400;

// The failure of a track, "name:line: what is wrong".
std::runtime_error trackfault(const std::string& name, long long line, const std::string& what);

// Days from 1970-01-01 to a date of the Gregorian calendar.
long long daynumber(int year, int month, int day);

// A daynumber as its date, "YYYY-MM-DD".
std::string datetext(long long day);

// An ISO 8601 time, "YYYY-MM-DDThh:mm:ss" with an optional fraction of a second and a "Z"
// or an offset from UTC (none is UTC, as GPX and KML write): its UTC date as a daynumber,
// and the UTC seconds from that day's midnight. A date the calendar has not (2023-02-31) is
// no time, as a card's "# date:" is none (calendardate, files/textinput.h).
bool readisotime(std::string_view text, long long& day, double& seconds);

// Times of a track, s from midnight of its first day: the day of the first time read.
struct TrackDays {
  bool started = false;
  long long first = 0;
};
double tracktime(TrackDays& days, long long day, double seconds);

// The time of day of a track's time, "hh:mm:ss", the fraction of a second dropped.
std::string clocktext(double time);

// The text without blanks or line ends at either end.
std::string_view stripped(std::string_view text);

// The number the whole text holds, blanks around it allowed; nan where it holds none.
double numberof(std::string_view text);

// The name of the first element of an XML file's head, past a byte-order mark, the XML
// declaration, comments and a document type, without its prefix; empty where the head holds
// none.
std::string_view rootelement(std::string_view head);

constexpr std::size_t tracktextmax = 128;  // characters of a value kept (a time, a number)

// What the XML of a track may hold, beside xmltokenmax bytes a token and xmldepthmax
// elements nested (track.h). The parser does work for each attribute of an element against
// every other, and keeps every name it meets: bounded here, a file of any size is read in
// time linear in its bytes.
constexpr std::size_t xmlattributesmax = 64;      // attributes of one element
constexpr std::size_t xmlnamesmax = 4096;         // names of elements and attributes, each once
constexpr std::size_t xmlnamebytesmax = 1 << 18;  // bytes of those names

// One token of a track's XML as its reader sees it: an element's start or end, or a piece of
// the text within one (an element's text may come in several pieces).
enum class XmlKind { start, end, text };
struct XmlToken {
  XmlKind kind;
  int depth;              // of the element it starts, ends or lies in; 1 for the root
  long long line;         // of the file, where the token ends
  std::string_view name;  // of a start or an end: the element's name without its prefix
  std::string_view text;  // of a text: its bytes, UTF-8, the references replaced
  const unsigned char* const* attributes = nullptr;  // of a start: name, value, ..., nullptr
};

// The value of a start's attribute of that name, as written (a prefix is part of the name);
// empty where there is none.
std::string_view attribute(const XmlToken& token, std::string_view name);

// The text taken into to, ASCII only, at most tracktextmax characters: past that, or with a
// byte beyond ASCII, to holds what no reader reads.
void appendtext(std::string& to, std::string_view text);

// The number of an attribute; nan where there is none.
double attributenumber(const XmlToken& token, const char* name);

// Reads the XML of in with libxml2's SAX parser, handing each start and end of an element
// and each piece of text to token, in the file's order, and stops at the root's end. The bytes
// are looked at before the parser is given them, and it is given whole tags only. Throws
// trackfault on a document type declaration (and so on every entity but XML's own; nothing
// the file names is ever read), a token over xmltokenmax bytes, elements nested over
// xmldepthmax, an element of more than xmlattributesmax attributes, more names than
// xmlnamesmax or xmlnamebytesmax, an encoding that is not a superset of ASCII (one in which
// "<" could be written otherwise), a NUL byte with more of the file after it, XML that is not
// well-formed, a file that cannot be read on. NUL bytes to the end of the file, as a power
// loss leaves it, end it there. Returns whether the document was whole: false where the file
// ends inside it, cut short. rootline: the line of the root element, for what the file as a
// whole lacks. A reading may be called on any thread, each its own.
bool readxml(std::istream& in, const std::string& name,
             const std::function<void(const XmlToken&)>& token, long long& rootline);

}  // namespace vestrel
