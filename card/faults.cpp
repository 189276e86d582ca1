#include "card/faults.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "files/textinput.h"

namespace vestrel {

namespace {

// The order of the file: by line, then left to right, a fault of the whole line last.
bool before(const Fault& a, const Fault& b) {
  const auto place = [](const Fault& f) {
    return std::pair(f.line, f.column > 0 ? f.column : std::numeric_limits<int>::max());
  };
  return place(a) < place(b);
}

}  // namespace

void Faults::add(int column, const std::string& what) { ofline.push_back({line, column, what}); }

void Faults::endline() {
  std::stable_sort(ofline.begin(), ofline.end(), before);
  for (Fault& f : ofline) {
    if (listed.size() < cardfaultlimit)
      listed.push_back(std::move(f));
    else
      ++more;
  }
  ofline.clear();
}

void Faults::addlate(std::vector<Fault> late) {
  listed.insert(listed.end(), late.begin(), late.end());
  std::stable_sort(listed.begin(), listed.end(), before);
  if (listed.size() > cardfaultlimit) {
    more += listed.size() - cardfaultlimit;
    listed.resize(cardfaultlimit);
  }
}

bool Faults::any() const { return !listed.empty() || !ofline.empty(); }

std::runtime_error Faults::error() const {
  std::string text;
  for (const Fault& f : listed) {
    if (!text.empty()) text += "\n";
    text += name + ":" + std::to_string(f.line) +
            (f.column > 0 ? ":" + std::to_string(f.column) : "") + ": " + f.what;
  }
  if (more > 0)
    text += "\n" + name + ": " + std::to_string(more) +
            (more == 1 ? " more fault" : " more faults") + " not listed";
  return std::runtime_error(text);
}

std::runtime_error Faults::filefault(const std::string& what) const {
  return std::runtime_error(name + ": " + what);
}

std::string quoted(std::string_view field) { return "'" + shownfield(field) + "'"; }

std::string listof(const std::vector<std::string_view>& names, const char* conjunction) {
  std::string text(names.front());
  for (std::size_t i = 1; i < names.size(); ++i)
    text += (i + 1 == names.size() ? conjunction : ", ") + std::string(names[i]);
  return text;
}

}  // namespace vestrel
