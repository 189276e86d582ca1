#include "helpcheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <algorithm>
#include <string_view>

#include "formloader.h"
#include "helpview.h"

namespace vestrel {

namespace {

// Elements of text, lists, tables, links and images: none loads, runs, embeds or submits
// anything. Their names as a browser reads them, in lower case.
const std::string_view elements[] = {
    "a",      "abbr",    "address", "article", "aside",  "b",     "big",    "blockquote",
    "body",   "br",      "caption", "center",  "cite",   "code",  "col",    "colgroup",
    "dd",     "dfn",     "div",     "dl",      "dt",     "em",    "figure", "figcaption",
    "footer", "h1",      "h2",      "h3",      "h4",     "h5",    "h6",     "head",
    "header", "hr",      "html",    "i",       "img",    "kbd",   "li",     "main",
    "meta",   "nav",     "nobr",    "ol",      "p",      "pre",   "q",      "s",
    "samp",   "section", "small",   "span",    "strong", "style", "sub",    "sup",
    "table",  "tbody",   "td",      "tfoot",   "th",     "thead", "title",  "tr",
    "tt",     "u",       "ul",      "var"};

// Attributes of layout and naming, and the four whose values are checked: href (of a
// link), src (of an image), style, and charset (of meta, the only one meta may have).
const std::string_view attributes[] = {
    "align",   "alt", "bgcolor", "border", "cellpadding", "cellspacing", "charset", "class",
    "colspan", "dir", "height",  "href",   "id",          "lang",        "name",    "rowspan",
    "span",    "src", "start",   "style",  "title",       "type",        "valign",  "width"};

template <std::size_t n>
bool listed(const std::string_view (&list)[n], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Where an end tag "</name" starts at or after from, in any case; npos when nowhere.
std::size_t endtag(std::string_view text, std::string_view name, std::size_t from) {
  for (std::size_t at = text.find("</", from); at != std::string_view::npos;
       at = text.find("</", at + 2))
    if (lower(text.substr(at + 2, name.size())) == name) return at;
  return std::string_view::npos;
}

// A style sheet names a file only by url(...), image-set(...), @import or @font-face, or by
// an escape that spells them: none of "(", "@" or a backslash, and no character reference
// ("&") in an attribute, where a browser would undo it.
bool plainstyle(std::string_view css) {
  return css.find_first_of("(@\\&") == std::string_view::npos;
}

struct Page {
  std::string_view text;
  QString folder;
  QSet<QString> images;  // the PNG files shown so far, by their names
};

// What is wrong with one attribute of an element; empty when nothing.
std::string attributefault(Page& page, const std::string& element, const std::string& attribute,
                           std::string_view value) {
  if (!listed(attributes, attribute) || (element == "meta" && attribute != "charset"))
    return "the attribute " + attribute + " of <" + element + ">";
  const QString text = QString::fromUtf8(value.data(), static_cast<int>(value.size()));
  if (attribute == "href") {
    static const QRegularExpression fragment(QStringLiteral("^#[A-Za-z0-9_.:-]*$"));
    static const QRegularExpression web(QStringLiteral("^https://[^\\s\"'<>\\\\&]+$"));
    if (element != "a" || !(fragment.match(text).hasMatch() || web.match(text).hasMatch()))
      return "a link to " + std::string(value) + " (links go within the page or to https)";
  }
  if (attribute == "src") {
    static const QRegularExpression beside(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*\\.png$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const std::string image = "the image " + std::string(value);
    if (element != "img" || !beside.match(text).hasMatch())
      return image + " (images are PNG files beside the page)";
    const QSize size = pngsize(page.folder + QLatin1Char('/') + text);
    if (!size.isValid()) return image + ", not a PNG file that can be read";
    if (size.width() > iconlimit || size.height() > iconlimit)
      return image + " of " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
             " pixels (at most " + std::to_string(iconlimit) + " a side)";
    page.images.insert(text);
    if (page.images.size() > helpimagelimit)
      return "more than " + std::to_string(helpimagelimit) + " images";
  }
  if (attribute == "style" && !plainstyle(value))
    return "a style that may name a file (with \"(\", \"@\", \"\\\" or \"&\")";
  if (attribute == "charset" && lower(value) != "utf-8")
    return "the character set " + std::string(value) + " (only UTF-8)";
  return "";
}

std::string atline(std::string_view text, std::size_t at) {
  return " at line " +
         std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
}

}  // namespace

std::string markupfault(const QByteArray& bytes, const QString& folder) {
  Page page{
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), folder, {}};
  const std::string_view text = page.text;
  constexpr auto none = std::string_view::npos;
  if (text.substr(0, 2) == "\xFE\xFF" || text.substr(0, 2) == "\xFF\xFE")
    return "UTF-16 text (only UTF-8)";
  if (const std::size_t nul = text.find('\0'); nul != none) return "a NUL byte" + atline(text, nul);
  const std::size_t size = text.size();
  std::size_t at = 0;
  while ((at = text.find('<', at)) != none) {
    const std::size_t start = at;
    const auto fault = [&](const std::string& what) { return what + atline(text, start); };
    const std::string unreadable = "markup that cannot be read as plain";
    if (text.substr(at, 4) == "<!--") {
      // A browser ends a comment at "-->" or "--!>", counted from its own "--".
      const std::size_t end = std::min(text.find("-->", at + 2), text.find("--!>", at + 2));
      if (end == none) return fault("a comment not closed");
      at = text.find('>', end) + 1;
      continue;
    }
    if (lower(text.substr(at, 9)) == "<!doctype") {
      const std::size_t end = text.find('>', at);
      if (end == none) return fault(unreadable);
      at = end + 1;
      continue;
    }
    const bool closing = at + 1 < size && text[at + 1] == '/';
    std::size_t i = at + 1 + (closing ? 1 : 0);
    if (i >= size || !letter(text[i])) {
      // "<!", "<?" and "</" start markup of other kinds; any other "<" is text.
      if (closing || (at + 1 < size && (text[at + 1] == '!' || text[at + 1] == '?')))
        return fault(unreadable);
      ++at;
      continue;
    }
    std::size_t j = i;
    while (j < size && (letter(text[j]) || digit(text[j]))) ++j;
    const std::string element = lower(text.substr(i, j - i));
    if (!listed(elements, element)) return fault("a <" + element + "> element");
    const auto skipspace = [&] {
      while (j < size && space(text[j])) ++j;
    };
    const auto ends = [&](std::size_t k) {  // where a name or value may end
      return k >= size || space(text[k]) || text[k] == '>' || text[k] == '/';
    };
    if (!ends(j)) return fault(unreadable);
    if (closing) {
      skipspace();
      if (j >= size || text[j] != '>') return fault(unreadable);
      at = j + 1;
      continue;
    }
    for (;;) {
      skipspace();
      if (j >= size) return fault(unreadable);
      if (text[j] == '>') {
        ++j;
        break;
      }
      if (text.substr(j, 2) == "/>") {
        j += 2;
        break;
      }
      if (!letter(text[j])) return fault(unreadable);
      std::size_t k = j;
      while (k < size && (letter(text[k]) || digit(text[k]) || text[k] == '-')) ++k;
      const std::string attribute = lower(text.substr(j, k - j));
      if (!ends(k) && text[k] != '=') return fault(unreadable);
      j = k;
      skipspace();
      std::string_view value;
      if (j < size && text[j] == '=') {
        ++j;
        skipspace();
        if (j < size && (text[j] == '"' || text[j] == '\'')) {
          const std::size_t close = text.find(text[j], j + 1);
          if (close == none) return fault(unreadable);
          value = text.substr(j + 1, close - j - 1);
          j = close + 1;
        } else {
          k = j;
          while (k < size && !space(text[k]) && text[k] != '>') {
            if (std::string_view("\"'=<`").find(text[k]) != none) return fault(unreadable);
            ++k;
          }
          if (k == j) return fault(unreadable);
          value = text.substr(j, k - j);
          j = k;
        }
        if (!ends(j)) return fault(unreadable);
      }
      const std::string why = attributefault(page, element, attribute, value);
      if (!why.empty()) return fault(why);
    }
    at = j;
    if (element == "style" || element == "title") {
      // Their text is not markup: it runs to their end tag.
      const std::size_t end = endtag(text, element, at);
      if (end == none) return fault("a <" + element + "> not closed");
      if (element == "style" && !plainstyle(text.substr(at, end - at)))
        return fault("a style sheet that may name a file (with \"(\", \"@\", \"\\\" or \"&\")");
      at = end;
    }
  }
  return "";
}

}  // namespace vestrel
