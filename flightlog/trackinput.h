// What the track readers share: UTC times and the days of dates, the clock's text, the root
// element of an XML file's head, and XML read a block at a time within bounds.
#pragma once

#include <QXmlStreamReader>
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

constexpr int xmlentitymax = 1024;         // characters an entity expands to, at most
constexpr std::size_t tracktextmax = 128;  // characters of a value kept (a time, a number)

// An element's name without its prefix.
QStringRef localname(const QXmlStreamReader& xml);

// The element's text taken into to, ASCII only, at most tracktextmax characters: past that,
// or with a character beyond ASCII, to holds what no reader reads.
void appendtext(std::string& to, const QStringRef& text);

// The number of an attribute; nan where there is none.
double attributenumber(const QXmlStreamReader& xml, const char* name);

// Reads the XML of in, handing each start and end of an element and each text to token
// with the depth of the element (1 for the root) it starts, ends or lies in. A NUL byte ends
// the file, as a power loss leaves it. Throws trackfault on a document type declaration
// (and so on every entity but XML's own), a token over xmltokenmax bytes, elements nested
// over xmldepthmax, XML that is not well-formed, a file that cannot be read on. Returns
// whether the document was whole: false where the file ends inside it, cut short. rootline:
// the line of the root element, for what the file as a whole lacks.
bool readxml(std::istream& in, const std::string& name,
             const std::function<void(const QXmlStreamReader&, int)>& token, long long& rootline);

}  // namespace vestrel
