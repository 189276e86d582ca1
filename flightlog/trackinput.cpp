#include "flightlog/trackinput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/checkedmath.h"
#include "files/textinput.h"

namespace vestrel {

namespace {

bool digit(char ch) { return ch >= '0' && ch <= '9'; }

// The whole number of exactly n digits at the front of s, taken off s.
bool digits(std::string_view& s, std::size_t n, int& value) {
  if (s.size() < n) return false;
  value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!digit(s[i])) return false;
    value = value * 10 + (s[i] - '0');
  }
  s.remove_prefix(n);
  return true;
}

bool take(std::string_view& s, char ch) {
  if (s.empty() || s.front() != ch) return false;
  s.remove_prefix(1);
  return true;
}

bool blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

}  // namespace

std::runtime_error trackfault(const std::string& name, long long line, const std::string& what) {
  return std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// Days from civil, after Howard Hinnant's algorithm: eras of 400 years of 146097 days.
long long daynumber(int year, int month, int day) {
  const long long y = year - (month <= 2 ? 1 : 0);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool readisotime(std::string_view text, long long& day, double& seconds) {
  std::string_view s = stripped(text);
  int year, month, date, hours, minutes, whole;
  if (!digits(s, 4, year) || !take(s, '-') || !digits(s, 2, month) || !take(s, '-') ||
      !digits(s, 2, date) || !calendardate(year, month, date))
    return false;
  if (!take(s, 'T') && !take(s, 't') && !take(s, ' ')) return false;
  if (!digits(s, 2, hours) || !take(s, ':') || !digits(s, 2, minutes) || !take(s, ':') ||
      !digits(s, 2, whole) || hours > 23 || minutes > 59 || whole > 60)
    return false;
  double fraction = 0, unit = 0.1;
  if (take(s, '.') || take(s, ',')) {
    if (s.empty() || !digit(s.front())) return false;
    for (; !s.empty() && digit(s.front()); s.remove_prefix(1), unit /= 10)
      fraction += (s.front() - '0') * unit;
  }
  double offset = 0;  // s east of UTC
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    const double sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
    int offsethours, offsetminutes = 0;
    if (!digits(s, 2, offsethours) || offsethours > 23) return false;
    if (!s.empty()) {
      take(s, ':');
      if (!digits(s, 2, offsetminutes) || offsetminutes > 59) return false;
    }
    offset = sign * (3600.0 * offsethours + 60.0 * offsetminutes);
  } else if (!take(s, 'Z')) {
    take(s, 'z');
  }
  if (!s.empty()) return false;
  day = daynumber(year, month, date);
  seconds = 3600.0 * hours + 60.0 * minutes + whole + fraction - offset;
  // An offset may take the time across midnight.
  const double days = std::floor(seconds / secondsaday);
  day += checkedinteger<long long>(days);
  seconds -= days * secondsaday;
  return true;
}

double tracktime(TrackDays& days, long long day, double seconds) {
  if (!days.started) {
    days.started = true;
    days.first = day;
  }
  return static_cast<double>(day - days.first) * secondsaday + seconds;
}

std::string datetext(long long day) {
  // The inverse of daynumber, by eras of 400 years.
  const long long z = day + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long date = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[80];  // room for any long long, though a track's dates have four digits
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, date);
  return text;
}

std::string clocktext(double time) {
  // The whole seconds of the time, then of its day: a time that is no clock's throws.
  const long long whole = checkedinteger<long long>(std::floor(time));
  const long long ofday = (whole % 86400 + 86400) % 86400;
  const auto two = [](long long n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return two(ofday / 3600) + ":" + two(ofday / 60 % 60) + ":" + two(ofday % 60);
}

std::string_view stripped(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

double numberof(std::string_view text) {
  double value;
  return readnumber(stripped(text), value) ? value : std::numeric_limits<double>::quiet_NaN();
}

std::string_view rootelement(std::string_view head) {
  head = withoutbyteordermark(head);
  // Skips past the first end after the opening; false where the head ends first.
  const auto skip = [&head](std::string_view end) {
    const std::size_t at = head.find(end);
    if (at == std::string_view::npos) return false;
    head.remove_prefix(at + end.size());
    return true;
  };
  for (;;) {
    while (!head.empty() && blank(head.front())) head.remove_prefix(1);
    if (head.substr(0, 2) == "<?") {
      if (!skip("?>")) return {};
    } else if (head.substr(0, 4) == "<!--") {
      if (!skip("-->")) return {};
    } else if (head.substr(0, 2) == "<!") {
      const std::size_t subset = head.find('['), close = head.find('>');
      if (!skip(subset < close ? "]>" : ">")) return {};
    } else {
      break;
    }
  }
  if (!take(head, '<')) return {};
  std::size_t n = 0;
  while (n < head.size() && !blank(head[n]) && head[n] != '>' && head[n] != '/') ++n;
  if (n == head.size()) return {};  // the name may go on past the head
  std::string_view name = head.substr(0, n);
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace vestrel
