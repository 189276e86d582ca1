#include "formcheck.h"

#include <QHash>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>
#include <QUrl>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/text.h"
#include "formloader.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

// Qt's own widgets that a form of this program may use: inputs, labels, buttons,
// containers and the parts of a main window. Left out on purpose: every plugin and custom
// widget (a QQuickWidget runs script), QTextBrowser (it opens the files its links name),
// the model views (they show nothing without a model the form cannot give) and OpenGL.
// "Line" is Designer's name for a QFrame drawn as a line.
const QLatin1String widgetclasses[] = {QLatin1String("QWidget"),
                                       QLatin1String("QMainWindow"),
                                       QLatin1String("QFrame"),
                                       QLatin1String("Line"),
                                       QLatin1String("QLabel"),
                                       QLatin1String("QPushButton"),
                                       QLatin1String("QToolButton"),
                                       QLatin1String("QRadioButton"),
                                       QLatin1String("QCheckBox"),
                                       QLatin1String("QCommandLinkButton"),
                                       QLatin1String("QDialogButtonBox"),
                                       QLatin1String("QGroupBox"),
                                       QLatin1String("QScrollArea"),
                                       QLatin1String("QToolBox"),
                                       QLatin1String("QTabWidget"),
                                       QLatin1String("QStackedWidget"),
                                       QLatin1String("QSplitter"),
                                       QLatin1String("QDockWidget"),
                                       QLatin1String("QLineEdit"),
                                       QLatin1String("QTextEdit"),
                                       QLatin1String("QPlainTextEdit"),
                                       QLatin1String("QSpinBox"),
                                       QLatin1String("QDoubleSpinBox"),
                                       QLatin1String("QComboBox"),
                                       QLatin1String("QFontComboBox"),
                                       QLatin1String("QDateEdit"),
                                       QLatin1String("QTimeEdit"),
                                       QLatin1String("QDateTimeEdit"),
                                       QLatin1String("QDial"),
                                       QLatin1String("QSlider"),
                                       QLatin1String("QScrollBar"),
                                       QLatin1String("QProgressBar"),
                                       QLatin1String("QLCDNumber"),
                                       QLatin1String("QListWidget"),
                                       QLatin1String("QTreeWidget"),
                                       QLatin1String("QTableWidget"),
                                       QLatin1String("QCalendarWidget"),
                                       QLatin1String("QKeySequenceEdit"),
                                       QLatin1String("QMenuBar"),
                                       QLatin1String("QMenu"),
                                       QLatin1String("QStatusBar"),
                                       QLatin1String("QToolBar")};
const QLatin1String layoutclasses[] = {QLatin1String("QVBoxLayout"), QLatin1String("QHBoxLayout"),
                                       QLatin1String("QGridLayout"), QLatin1String("QFormLayout")};

// Elements that make the loader read another file or run code of a plugin: refused
// wherever they stand. Connections are refused too: the window wires its own signals,
// and a form's connection could feed one widget's text into another's style sheet.
const QLatin1String forbiddenelements[] = {
    QLatin1String("customwidgets"), QLatin1String("customwidget"), QLatin1String("include"),
    QLatin1String("includes"),      QLatin1String("pixmap"),       QLatin1String("iconset"),
    QLatin1String("image"),         QLatin1String("images"),       QLatin1String("url"),
    QLatin1String("script"),        QLatin1String("connection"),   QLatin1String("slots"),
    QLatin1String("signals")};

// Elements whose name attribute names an object of the built window.
const QLatin1String namingelements[] = {QLatin1String("widget"),      QLatin1String("action"),
                                        QLatin1String("actiongroup"), QLatin1String("buttongroup"),
                                        QLatin1String("layout"),      QLatin1String("spacer")};

// Elements whose text Qt reads as a number, a truth value, or names of its own enums:
// never shown, so never read as rich text either.
const QLatin1String valueelements[] = {
    QLatin1String("number"),   QLatin1String("double"),    QLatin1String("float"),
    QLatin1String("longlong"), QLatin1String("uint"),      QLatin1String("ulonglong"),
    QLatin1String("bool"),     QLatin1String("enum"),      QLatin1String("set"),
    QLatin1String("width"),    QLatin1String("height"),    QLatin1String("x"),
    QLatin1String("y"),        QLatin1String("pointsize"), QLatin1String("weight")};

// Elements that hold a size, a rectangle or a point, in pixels.
const QLatin1String geometryelements[] = {QLatin1String("size"),  QLatin1String("sizef"),
                                          QLatin1String("rect"),  QLatin1String("rectf"),
                                          QLatin1String("point"), QLatin1String("pointf")};
const QLatin1String geometryparts[] = {QLatin1String("width"), QLatin1String("height"),
                                       QLatin1String("x"), QLatin1String("y")};

// How far a number set in a form may go.
enum class Bound {
  length,   // pixels either way
  maximum,  // a maximum size: pixels, or Qt's "no maximum"
  count,    // rows, columns, characters
  font,     // points
  icon,     // pixels of an icon's side
};
constexpr int nomaximum = 16777215;  // QWIDGETSIZE_MAX, as Designer writes "no maximum"

// Properties (and Designer's header attributes) whose numbers are lengths or counts, by
// their names in lower case. Sizes, rectangles and points are bounded wherever they stand.
struct BoundedProperty {
  QLatin1String name;
  Bound bound;
};
const BoundedProperty boundedproperties[] = {
    {QLatin1String("rowcount"), Bound::count},
    {QLatin1String("columncount"), Bound::count},
    {QLatin1String("minimumcontentslength"), Bound::count},
    {QLatin1String("margin"), Bound::length},
    {QLatin1String("leftmargin"), Bound::length},
    {QLatin1String("topmargin"), Bound::length},
    {QLatin1String("rightmargin"), Bound::length},
    {QLatin1String("bottommargin"), Bound::length},
    {QLatin1String("spacing"), Bound::length},
    {QLatin1String("horizontalspacing"), Bound::length},
    {QLatin1String("verticalspacing"), Bound::length},
    {QLatin1String("indent"), Bound::length},
    {QLatin1String("indentation"), Bound::length},
    {QLatin1String("linewidth"), Bound::length},
    {QLatin1String("midlinewidth"), Bound::length},
    {QLatin1String("handlewidth"), Bound::length},
    {QLatin1String("cursorwidth"), Bound::length},
    {QLatin1String("tabstopwidth"), Bound::length},
    {QLatin1String("tabstopdistance"), Bound::length},
    {QLatin1String("linewrapcolumnorwidth"), Bound::length},
    {QLatin1String("autoscrollmargin"), Bound::length},
    {QLatin1String("minimumwidth"), Bound::length},
    {QLatin1String("minimumheight"), Bound::length},
    {QLatin1String("maximumwidth"), Bound::maximum},
    {QLatin1String("maximumheight"), Bound::maximum},
    {QLatin1String("horizontalheaderdefaultsectionsize"), Bound::length},
    {QLatin1String("horizontalheaderminimumsectionsize"), Bound::length},
    {QLatin1String("verticalheaderdefaultsectionsize"), Bound::length},
    {QLatin1String("verticalheaderminimumsectionsize"), Bound::length},
    {QLatin1String("headerdefaultsectionsize"), Bound::length},
    {QLatin1String("headerminimumsectionsize"), Bound::length},
    {QLatin1String("font"), Bound::font},  // a <font>, or a font given as text ("Sans,12")
};

// Properties a form may not set at all. The window opens its own help link and no other;
// a floating dock widget would be a second window, with a size of its own.
struct ForbiddenProperty {
  const char* name;  // lower case
  const char* why;
};
constexpr ForbiddenProperty forbiddenproperties[] = {
    {"objectname", "an objectName property is not allowed in a form: name the object instead"},
    {"openexternallinks",
     "openExternalLinks is not allowed in a form: the window opens only its own help link"},
    {"floating", "a floating dock widget is not allowed in a form: the program has one window"},
};

// Widgets that cost Qt tens of objects or milliseconds each (heavylimit).
const QLatin1String heavyclasses[] = {
    QLatin1String("QCalendarWidget"), QLatin1String("QDockWidget"),   QLatin1String("QToolBar"),
    QLatin1String("QMainWindow"),     QLatin1String("QFontComboBox"), QLatin1String("QListWidget"),
    QLatin1String("QTreeWidget"),     QLatin1String("QTableWidget"),  QLatin1String("QTextEdit"),
    QLatin1String("QPlainTextEdit"),  QLatin1String("QDateTimeEdit"), QLatin1String("QDateEdit"),
    QLatin1String("QTimeEdit")};

template <std::size_t n>
bool listed(const QLatin1String (&list)[n], const QString& name) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](QLatin1String entry) { return name == entry; });
}

const FormName* contractname(const QString& name) {
  for (const FormName& entry : formnames)
    if (name == QLatin1String(entry.name)) return &entry;
  return nullptr;
}

bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool namechar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// A number as a form writes it.
struct Number {
  QString written;  // as in the form, sign included
  double value;
  QString unit;  // the letters after it, lower case ("px", "em"), if any
};

// The numbers in a text: the whole text when it is one number (as Qt reads a property's
// value), else each number in it as a style sheet's reader would find one: not within a
// name ("QLabel2", "border-1"), nor after a "#" (a colour, an object name).
std::vector<Number> numbersin(const QString& text) {
  const QString trimmed = text.trimmed();
  bool whole = false;
  const double value = trimmed.toDouble(&whole);
  if (whole) return {{trimmed, value, QString()}};
  std::vector<Number> numbers;
  const int n = text.size();
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (digit(c) || (c == QLatin1Char('.') && i + 1 < n && digit(text[i + 1]))) {
      int end = i;
      while (end < n && digit(text[end])) ++end;
      if (end < n && text[end] == QLatin1Char('.'))
        for (++end; end < n && digit(text[end]);) ++end;
      if (end < n && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        int exponent = end + 1;
        if (exponent < n &&
            (text[exponent] == QLatin1Char('+') || text[exponent] == QLatin1Char('-')))
          ++exponent;
        if (exponent < n && digit(text[exponent]))
          for (end = exponent; end < n && digit(text[end]);) ++end;
      }
      int unitend = end;
      while (unitend < n && (text[unitend].isLetter() || text[unitend] == QLatin1Char('%')))
        ++unitend;
      const int from = i > 0 && text[i - 1] == QLatin1Char('-') ? i - 1 : i;
      const QString written = text.mid(from, end - from);
      numbers.push_back({written, written.toDouble(), text.mid(end, unitend - end).toLower()});
      i = unitend;
    } else if (c == QLatin1Char('-') &&
               !(i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_')))) {
      ++i;  // a sign, which the number after it takes, or a "-" alone
    } else if (namechar(c) || c == QLatin1Char('#')) {
      for (++i; i < n && namechar(text[i]);) ++i;
    } else {
      ++i;
    }
  }
  return numbers;
}

// Whether value lies within a bound; a not-a-number never does.
bool within(double value, Bound bound) {
  switch (bound) {
    case Bound::length:
      return std::fabs(value) <= sizelimit;
    case Bound::maximum:
      return std::fabs(value) <= sizelimit || value == nomaximum;
    case Bound::count:
      return std::fabs(value) <= countlimit;
    case Bound::font:
      return std::fabs(value) <= fontlimit;
    case Bound::icon:
      return std::fabs(value) <= iconlimit;
  }
  return false;
}

std::string limittext(Bound bound) {
  switch (bound) {
    case Bound::length:
      return "at most " + std::to_string(sizelimit) + " pixels";
    case Bound::maximum:
      return "at most " + std::to_string(sizelimit) + " pixels, or " + std::to_string(nomaximum) +
             " for none";
    case Bound::count:
      return "at most " + std::to_string(countlimit);
    case Bound::font:
      return "at most " + std::to_string(fontlimit) + " points";
    case Bound::icon:
      return "at most " + std::to_string(iconlimit) + " pixels";
  }
  return std::string();
}

// What is wrong with the numbers of a property's text, named as the form names it: empty
// when nothing.
std::string numberfault(const QString& text, const QString& property, Bound bound) {
  for (const Number& number : numbersin(text))
    if (!within(number.value, bound))
      return shown(property) + " " + shown(number.written) +
             " is not allowed in a form: " + limittext(bound);
  return std::string();
}

// What is wrong with a widget style sheet: empty when nothing. Every reference to a file
// is a url(...), and Qt's style sheets undo backslash escapes, so both are refused;
// "qproperty-" sets any property past every check here. Its sizes are bounded as the
// form's own, an em or ex counted as 16 pixels, and in a font declaration as a font size.
std::string stylefault(const QString& sheet) {
  const QString lower = sheet.toLower();
  if (lower.contains(QLatin1String("url")) || lower.contains(QLatin1String("import")) ||
      lower.contains(QLatin1Char('\\')))
    return "a style sheet that refers to a file is not allowed in a form";
  if (lower.contains(QLatin1String("qproperty")))
    return "a style sheet that sets properties (qproperty-) is not allowed in a form";
  constexpr double em = 16;  // pixels, an ordinary font's
  int start = 0;
  for (int i = 0; i <= lower.size(); ++i) {
    const bool end = i == lower.size() || lower[i] == QLatin1Char(';') ||
                     lower[i] == QLatin1Char('{') || lower[i] == QLatin1Char('}');
    if (!end) continue;
    const QString piece = lower.mid(start, i - start);
    start = i + 1;
    const int colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;  // a selector, or nothing
    // The declaration's property is the name just before its colon, past any comment.
    int from = colon;
    while (from > 0 && namechar(piece[from - 1])) --from;
    const bool font = piece.mid(from, colon - from).startsWith(QLatin1String("font"));
    const Bound bound = font ? Bound::font : Bound::length;
    for (const Number& number : numbersin(piece.mid(colon + 1))) {
      const bool relative =
          number.unit == QLatin1String("em") || number.unit == QLatin1String("ex");
      if (!within(relative ? number.value * em : number.value, bound))
        return std::string("style sheet ") + (font ? "font size " : "size ") +
               shown(number.written + number.unit) +
               " is not allowed in a form: " + limittext(bound) + ", an em counted as 16";
    }
  }
  return std::string();
}

// A text document that only notes whether its text asks for a resource (an image or a
// style sheet, which a label or tool tip would read from a file) instead of loading it.
class ResourceProbe final : public QTextDocument {
 public:
  bool asked = false;

 protected:
  QVariant loadResource(int, const QUrl&) override {
    asked = true;
    return QVariant();
  }
};

std::string numbertext(double value) {
  return fixedtext(value, 0, value == std::floor(value) ? 0 : 2);
}

// What is too large in one of a text document's formats, a font or a length, worded for
// where the text stands ("in a form"): empty when nothing.
std::string formatsizefault(const QTextFormat& format, const char* where) {
  const QMap<int, QVariant> properties = format.properties();
  for (auto property = properties.begin(); property != properties.end(); ++property) {
    std::vector<double> values;
    const QVariant& v = property.value();
    switch (v.userType()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Double:
      case QMetaType::Float:
        values.push_back(v.toDouble());
        break;
      default:
        if (v.userType() == qMetaTypeId<QTextLength>())
          values.push_back(v.value<QTextLength>().rawValue());
        else if (v.userType() == qMetaTypeId<QVector<QTextLength>>())
          for (const QTextLength& length : v.value<QVector<QTextLength>>())
            values.push_back(length.rawValue());
    }
    const bool font = property.key() == QTextFormat::FontPointSize ||
                      property.key() == QTextFormat::FontPixelSize;
    const Bound bound = font ? Bound::font : Bound::length;
    for (const double value : values)
      if (!within(value, bound))
        return std::string("a text that sets ") + (font ? "a font size of " : "a size of ") +
               numbertext(value) + " is not allowed " + where + ": " + limittext(bound);
  }
  return std::string();
}

// What is wrong with one of a text document's formats: empty when nothing.
std::string formatfault(const QTextFormat& format) {
  if (format.isImageFormat() || !format.stringProperty(QTextFormat::BackgroundImageUrl).isEmpty())
    return "a text that loads an image or a style sheet is not allowed in a form";
  const QString href = format.stringProperty(QTextFormat::AnchorHref);
  if (!href.isEmpty() && href != QLatin1String(helpsite))
    return "a text that links anywhere but the program's help page is not allowed in a form";
  return formatsizefault(format, "in a form");
}

// The rows and columns of the tables in a frame of a text document, into entries, and how
// deep they nest below depth, into deepest.
void tablesin(const QTextFrame& frame, int depth, double& entries, int& deepest) {
  for (const QTextFrame* child : frame.childFrames()) {
    int below = depth;
    if (const auto* table = qobject_cast<const QTextTable*>(child)) {
      entries += table->rows() + table->columns();
      deepest = std::max(deepest, ++below);
    }
    tablesin(*child, below, entries, deepest);
  }
}

// What is wrong with a text that a label, tool tip or text box may show as rich text or as
// Markdown: empty when nothing. Qt's own readers decide, so that entities, escapes and odd
// spellings are read as Qt reads them; the text is short enough (textlimit) for them. A
// text needs a "<" (a tag), a "[" or "|" (a Markdown link, image or table), or a "://",
// "@" or "www." (a Markdown link by itself) to refer to anything, set a size or make a
// table. The rows and columns of its tables go into entries, as either reader makes them.
std::string richtextfault(const QString& text, double& entries) {
  entries = 0;
  const bool marked = text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('[')) ||
                      text.contains(QLatin1Char('|')) || text.contains(QLatin1String("://")) ||
                      text.contains(QLatin1Char('@')) ||
                      text.contains(QLatin1String("www."), Qt::CaseInsensitive);
  if (!marked) return std::string();
  for (const bool markdown : {false, true}) {
    ResourceProbe probe;
    if (markdown)
      probe.setMarkdown(text);
    else
      probe.setHtml(text);
    if (probe.asked) return "a text that loads an image or a style sheet is not allowed in a form";
    for (const QTextFormat& format : probe.allFormats()) {
      const std::string fault = formatfault(format);
      if (!fault.empty()) return fault;
    }
    // Laying out tables within tables takes twice as long for each level.
    double tableentries = 0;
    int deepest = 0;
    tablesin(*probe.rootFrame(), 0, tableentries, deepest);
    if (deepest > tabledepthlimit)
      return "a text of tables nested more than " + std::to_string(tabledepthlimit) +
             " deep is not allowed in a form";
    entries = std::max(entries, tableentries);
  }
  return std::string();
}

// What a slider's ticks depend on, as its properties set them (Qt's defaults first).
struct SliderSettings {
  double minimum = 0, maximum = 99, singlestep = 1, pagestep = 10, tickinterval = 0;
  bool ticks = false;
};

// The most ticks a slider's painting may draw: one a tick interval, or where there is
// none a single or a page step, whichever the style takes.
double tickcount(const SliderSettings& s) {
  double interval = s.tickinterval;
  if (!(interval > 0)) interval = std::min(std::fabs(s.singlestep), std::fabs(s.pagestep));
  if (!(interval >= 1)) interval = 1;
  return std::floor(std::fabs(s.maximum - s.minimum) / interval) + 1;
}

// An element open in the form.
struct Open {
  QString tag;          // its local name, lower case
  QString name;         // a property's or attribute's name as written
  QString widgetclass;  // a <widget>'s class
  qint64 line = 0;
  int owner = -1;         // a property's widget: its place among the open elements
  SliderSettings slider;  // a QSlider's, while it is open
  double rows = 0;        // a layout's rows and columns, as far as its items reach
  double columns = 0;
  int labeltext = 0;      // a QLabel's text, characters
  bool markdown = false;  // a QLabel's text format is Markdown
  int layouts = 0;        // a layout's depth among layouts with no widget between
};

// The state of one reading of a form, and what it has counted.
struct Reading {
  QXmlStreamReader xml;
  QString path;
  std::vector<Open> open;
  QHash<QString, qint64> firstline;  // contract name -> line where it first appears
  QString text;                      // text since the last tag
  int elements = 0;
  int objects = 0;
  int heavy = 0;       // widgets of the heavy classes
  double entries = 0;  // rows, columns and items of lists, tables, trees and grids
  int markdown = 0;    // characters of text shown as Markdown so far
  int textsize = 0;    // characters of the texts of properties so far
};

[[noreturn]] void refuse(const Reading& r, const std::string& what) {
  throw formrefusal(r.path, r.xml.lineNumber(), what);
}

// Counts characters that a widget shows as Markdown.
void countmarkdown(Reading& r, int characters, qint64 line) {
  r.markdown += characters;
  if (r.markdown > markdownbudget)
    throw formrefusal(r.path, line,
                      "more than " + std::to_string(markdownbudget) +
                          " characters of Markdown are not allowed in a form");
}

// Counts rows, columns or items that the form asks for: a table's cells, a grid's and a
// list's entries all grow with them, and a window shows only so many.
void countentries(Reading& r, double count) {
  r.entries += std::max(count, 0.0);
  if (r.entries > countlimit)
    refuse(r, "more than " + std::to_string(countlimit) +
                  " rows, columns and items in all are not allowed in a form");
}

// The innermost open property or attribute, or null.
const Open* openproperty(const Reading& r) {
  for (auto element = r.open.rbegin(); element != r.open.rend(); ++element)
    if (element->tag == QLatin1String("property") || element->tag == QLatin1String("attribute"))
      return &*element;
  return nullptr;
}

// Whether a QLabel's textFormat may be Markdown: any value but the other three formats,
// by name or by number.
bool markdownformat(QString value) {
  value = value.trimmed();
  if (value.startsWith(QLatin1String("Qt::"))) value.remove(0, 4);
  for (const char* other : {"PlainText", "RichText", "AutoText", "0", "1", "2"})
    if (value == QLatin1String(other)) return false;
  return true;
}

// What a widget's property tells of its Markdown, which is costly to show, and of its
// slider's ticks, which are costly to paint.
void noteproperty(Reading& r, const Open& property, const QString& text) {
  if (property.owner < 0) return;
  Open& widget = r.open[property.owner];
  const QString name = property.name.toLower();
  if (widget.widgetclass == QLatin1String("QLabel")) {
    if (name == QLatin1String("text")) widget.labeltext += text.size();
    if (name == QLatin1String("textformat")) widget.markdown = markdownformat(text);
  }
  if (widget.widgetclass == QLatin1String("QTextEdit") && name == QLatin1String("markdown"))
    countmarkdown(r, text.size(), r.xml.lineNumber());
  if (widget.widgetclass != QLatin1String("QSlider")) return;
  SliderSettings& s = widget.slider;
  const QString value = text.trimmed();
  if (name == QLatin1String("tickposition")) {
    s.ticks = value != QLatin1String("QSlider::NoTicks") && value != QLatin1String("NoTicks") &&
              value != QLatin1String("0");
    return;
  }
  double* field = name == QLatin1String("minimum")        ? &s.minimum
                  : name == QLatin1String("maximum")      ? &s.maximum
                  : name == QLatin1String("singlestep")   ? &s.singlestep
                  : name == QLatin1String("pagestep")     ? &s.pagestep
                  : name == QLatin1String("tickinterval") ? &s.tickinterval
                                                          : nullptr;
  if (field == nullptr) return;
  bool ok = false;
  const double number = value.toDouble(&ok);
  *field = ok ? number : 0;  // what Qt reads from a value that is no number
}

// Checks the text since the last tag, in the context of the open elements.
void checktext(Reading& r) {
  const QString text = std::move(r.text);
  r.text.clear();
  if (text.isEmpty()) return;
  if (text.size() > textlimit)
    refuse(r, "a text of more than " + std::to_string(textlimit) +
                  " characters is not allowed in a form");
  const Open* property = openproperty(r);
  if (property != nullptr) {
    r.textsize += text.size();
    if (r.textsize > textbudget)
      refuse(r, "more than " + std::to_string(textbudget) +
                    " characters of text are not allowed in a form");
  }
  // Blanks between elements, or a blank text: nothing in them to check.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) return;
  const QString name = property != nullptr ? property->name.toLower() : QString();
  if (name == QLatin1String("stylesheet")) {
    const std::string fault = stylefault(text);
    if (!fault.empty()) refuse(r, fault);
  }
  if (r.open.empty() || !listed(valueelements, r.open.back().tag)) {
    double tableentries = 0;
    const std::string fault = richtextfault(text, tableentries);
    if (!fault.empty()) refuse(r, fault);
    countentries(r, tableentries);
  }
  if (property == nullptr) return;
  // A width, height or position of a size, rectangle or point.
  const std::size_t depth = r.open.size();
  if (depth >= 2 && listed(geometryparts, r.open[depth - 1].tag) &&
      listed(geometryelements, r.open[depth - 2].tag)) {
    const Bound bound = name == QLatin1String("maximumsize") ? Bound::maximum
                        : name == QLatin1String("iconsize")  ? Bound::icon
                                                             : Bound::length;
    const std::string sizefault = numberfault(text, property->name, bound);
    if (!sizefault.empty()) refuse(r, sizefault);
  }
  static const QHash<QString, Bound> bounds = [] {
    QHash<QString, Bound> table;
    for (const BoundedProperty& bounded : boundedproperties)
      table.insert(bounded.name, bounded.bound);
    return table;
  }();
  const auto bounded = bounds.constFind(name);
  if (bounded != bounds.constEnd()) {
    const std::string boundfault = numberfault(text, property->name, bounded.value());
    if (!boundfault.empty()) refuse(r, boundfault);
  }
  if (name == QLatin1String("rowcount") || name == QLatin1String("columncount"))
    for (const Number& number : numbersin(text)) countentries(r, number.value);
  noteproperty(r, *property, text);
}

// The classes an element gives the object it names: a widget's or layout's class
// attributes, or what Designer makes of the others.
QStringList classesof(const QString& tag, const QStringList& classattributes) {
  if (tag == QLatin1String("widget") || tag == QLatin1String("layout")) return classattributes;
  if (tag == QLatin1String("action")) return {QStringLiteral("QAction")};
  if (tag == QLatin1String("actiongroup")) return {QStringLiteral("QActionGroup")};
  if (tag == QLatin1String("buttongroup")) return {QStringLiteral("QButtonGroup")};
  return {QStringLiteral("spacer")};
}

std::string classestext(const FormName& entry) {
  std::string text = entry.classes[0];
  if (entry.classes[1] != nullptr) text += std::string(" or ") + entry.classes[1];
  return text;
}

// A name the window looks up: of one of its classes, and only once.
void checkcontractname(Reading& r, const QString& tag, const QString& name,
                       const QStringList& classattributes) {
  const FormName* entry = contractname(name);
  if (entry == nullptr) return;
  for (const QString& cls : classesof(tag, classattributes)) {
    const bool allowed =
        std::any_of(entry->classes.begin(), entry->classes.end(),
                    [&](const char* c) { return c != nullptr && cls == QLatin1String(c); });
    if (!allowed)
      refuse(r, name.toStdString() + " is a " + shown(cls) + ", not a " + classestext(*entry));
  }
  const auto first = r.firstline.constFind(name);
  if (first != r.firstline.constEnd())
    refuse(r, "a second object named " + name.toStdString() + "; the first is at line " +
                  std::to_string(first.value()));
  r.firstline.insert(name, r.xml.lineNumber());
}

// Whether an attribute's value, as Qt reads an integer from it, lies in [low, high]; a
// value Qt cannot read as one is read as 0.
bool attributewithin(const QString& value, int low, int high) {
  bool ok = false;
  const double number = value.trimmed().toDouble(&ok);
  if (!ok) return 0 >= low;
  return number >= low && number <= high;
}

// One attribute of a start tag, in lower case: grid and table positions, layout stretches
// and minimum sizes, default spacings, each bounded.
void checkattribute(Reading& r, const QString& tag, const QString& key, const QString& value) {
  if (tag == QLatin1String("item")) {
    const bool position = key == QLatin1String("row") || key == QLatin1String("column");
    const bool span = key == QLatin1String("rowspan") || key == QLatin1String("colspan");
    if ((position && !attributewithin(value, 0, countlimit)) ||
        (span && !attributewithin(value, 1, countlimit)))
      refuse(r, shown(key) + " " + shown(value) + " is not allowed in a form: " +
                    (position ? "0" : "1") + " to " + std::to_string(countlimit));
  }
  // A layout's stretch factors (shares, "1,2,1"), its rows' and columns' minimum sizes, and
  // the form's default spacings.
  const bool stretch = tag == QLatin1String("layout") &&
                       (key == QLatin1String("stretch") || key == QLatin1String("rowstretch") ||
                        key == QLatin1String("columnstretch"));
  const bool length =
      (tag == QLatin1String("layout") &&
       (key == QLatin1String("rowminimumheight") || key == QLatin1String("columnminimumwidth"))) ||
      (tag == QLatin1String("layoutdefault") &&
       (key == QLatin1String("spacing") || key == QLatin1String("margin")));
  if (stretch || length) {
    const std::string fault = numberfault(value, key, stretch ? Bound::count : Bound::length);
    if (!fault.empty()) refuse(r, fault);
  }
}

void startelement(Reading& r) {
  checktext(r);
  const QString tag = r.xml.name().toString().toLower();
  if (++r.elements > elementlimit)
    refuse(r, "more than " + std::to_string(elementlimit) + " elements are not allowed in a form");
  if (static_cast<int>(r.open.size()) >= depthlimit)
    refuse(r, "elements nested more than " + std::to_string(depthlimit) +
                  " deep are not allowed in a form");
  if (r.open.empty() && tag != QLatin1String("ui"))
    refuse(r, "cannot load: the document is a <" + shown(tag) + ">, not a form's <ui>");
  if (listed(forbiddenelements, tag))
    refuse(r, "<" + tag.toStdString() + "> is not allowed in a form");
  // Attribute names too are matched without regard to case: never laxer than Qt.
  QStringList classes;
  QStringList names;
  const bool numbered = tag == QLatin1String("item") || tag == QLatin1String("layout") ||
                        tag == QLatin1String("layoutdefault");
  double place[4] = {-1, -1, 1, 1};  // an item's row, column, row span and column span
  for (const QXmlStreamAttribute& attribute : r.xml.attributes()) {
    const QString key = attribute.name().toString().toLower();
    if (key == QLatin1String("class")) classes << attribute.value().toString();
    if (key == QLatin1String("name")) names << attribute.value().toString();
    if (!numbered) continue;
    checkattribute(r, tag, key, attribute.value().toString());
    static const QLatin1String placekeys[] = {QLatin1String("row"), QLatin1String("column"),
                                              QLatin1String("rowspan"), QLatin1String("colspan")};
    for (int k = 0; k < 4; ++k)
      if (key == placekeys[k]) place[k] = attribute.value().trimmed().toDouble();
  }
  const QString parent = r.open.empty() ? QString() : r.open.back().tag;
  if (tag == QLatin1String("item") && parent == QLatin1String("layout")) {
    // How far a grid or form layout reaches: Qt makes every row and column up to there.
    Open& layout = r.open.back();
    if (place[0] >= 0) layout.rows = std::max(layout.rows, place[0] + place[2]);
    if (place[1] >= 0) layout.columns = std::max(layout.columns, place[1] + place[3]);
  }
  const bool widget = tag == QLatin1String("widget");
  if (widget || tag == QLatin1String("layout")) {
    if (classes.isEmpty())
      refuse(r, "a <" + tag.toStdString() + "> without a class is not allowed in a form");
    for (const QString& name : classes)
      if (!(widget ? allowedwidgetclass(name) : allowedlayoutclass(name)))
        refuse(r, "class " + shown(name) + " is not allowed in a form");
    if (widget && listed(heavyclasses, classes.value(0)) && ++r.heavy > heavylimit)
      refuse(r, "more than " + std::to_string(heavylimit) +
                    " calendars, docks, tool bars, main windows, item views, text boxes and "
                    "date and font choosers are not allowed in a form");
  }
  const bool entry = (tag == QLatin1String("item") &&
                      (parent == QLatin1String("widget") || parent == QLatin1String("item"))) ||
                     ((tag == QLatin1String("row") || tag == QLatin1String("column")) &&
                      parent == QLatin1String("widget"));
  if (entry) countentries(r, 1);
  Open element;
  element.tag = tag;
  element.line = r.xml.lineNumber();
  if (tag == QLatin1String("property") || tag == QLatin1String("attribute")) {
    element.name = names.value(0);
    for (const QString& name : names)
      for (const ForbiddenProperty& forbidden : forbiddenproperties)
        if (name.compare(QLatin1String(forbidden.name), Qt::CaseInsensitive) == 0 &&
            tag == QLatin1String("property"))
          refuse(r, forbidden.why);
    if (parent == QLatin1String("widget")) element.owner = static_cast<int>(r.open.size()) - 1;
  }
  if (widget) element.widgetclass = classes.value(0);
  if (tag == QLatin1String("layout")) {
    const std::size_t depth = r.open.size();
    const bool inlayout = depth >= 2 && r.open[depth - 1].tag == QLatin1String("item") &&
                          r.open[depth - 2].tag == QLatin1String("layout");
    element.layouts = inlayout ? r.open[depth - 2].layouts + 1 : 1;
    if (element.layouts > layoutdepthlimit)
      refuse(r, "layouts nested more than " + std::to_string(layoutdepthlimit) +
                    " deep with no widget between are not allowed in a form");
  }
  if (listed(namingelements, tag)) {
    if (++r.objects > objectlimit)
      refuse(r, "more than " + std::to_string(objectlimit) +
                    " widgets, layouts, actions and spacers are not allowed in a form");
    for (const QString& name : names) checkcontractname(r, tag, name, classes);
  }
  r.open.push_back(std::move(element));
}

void endelement(Reading& r) {
  checktext(r);
  if (r.open.empty()) return;
  const Open& element = r.open.back();
  if (element.tag == QLatin1String("layout")) countentries(r, element.rows + element.columns);
  if (element.markdown) countmarkdown(r, element.labeltext, element.line);
  if (element.tag == QLatin1String("widget") && element.slider.ticks) {
    const double ticks = tickcount(element.slider);
    if (!(ticks <= countlimit))
      throw formrefusal(r.path, element.line,
                        "a slider with " + numbertext(ticks) +
                            " ticks is not allowed in a form: at most " +
                            std::to_string(countlimit));
  }
  r.open.pop_back();
}

// Refuses an element of more than attributelimit attributes before the XML reader sees
// it, by a scan of the bytes that counts the "=" of each tag outside quotes and passes over
// comments, character data and processing instructions.
void checkattributecounts(const QByteArray& bytes, const QString& path) {
  const char* const begin = bytes.constData();
  const char* const end = begin + bytes.size();
  qint64 line = 1;
  // Moves from at to just past the first close after it (or to the end), counting lines.
  const auto skipto = [&](const char* at, const char* close) {
    const int found = bytes.indexOf(close, static_cast<int>(at - begin));
    const char* to = found < 0 ? end : begin + found + static_cast<int>(std::strlen(close));
    line += std::count(at, to, '\n');
    return to;
  };
  const char* at = begin;
  while (at < end) {
    const char* open = std::find(at, end, '<');
    line += std::count(at, open, '\n');
    if (open == end) return;
    const QByteArray start =
        QByteArray::fromRawData(open, static_cast<int>(std::min<std::ptrdiff_t>(end - open, 9)));
    if (start.startsWith("<!--")) {
      at = skipto(open + 4, "-->");
    } else if (start.startsWith("<![CDATA[")) {
      at = skipto(open + 9, "]]>");
    } else if (start.startsWith("<?")) {
      at = skipto(open + 2, "?>");
    } else {
      const qint64 tagline = line;
      int attributes = 0;
      char quote = 0;
      for (at = open + 1; at < end; ++at) {
        const char c = *at;
        if (c == '\n') ++line;
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=' && ++attributes > attributelimit) {
          throw formrefusal(path, tagline,
                            "an element of more than " + std::to_string(attributelimit) +
                                " attributes is not allowed in a form");
        } else if (c == '>') {
          ++at;
          break;
        }
      }
    }
  }
}

}  // namespace

bool allowedwidgetclass(const QString& name) { return listed(widgetclasses, name); }

bool allowedlayoutclass(const QString& name) { return listed(layoutclasses, name); }

std::runtime_error formrefusal(const QString& path, qint64 line, const std::string& what) {
  std::string message =
      path.toStdString() + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
  for (char& c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return std::runtime_error(message);
}

std::string documentfault(const QTextDocument& document, const char* where) {
  for (const QTextFormat& format : document.allFormats()) {
    const std::string fault = formatsizefault(format, where);
    if (!fault.empty()) return fault;
  }
  double entries = 0;
  int deepest = 0;
  tablesin(*document.rootFrame(), 0, entries, deepest);
  if (deepest > tabledepthlimit)
    return "tables nested more than " + std::to_string(tabledepthlimit) + " deep are not allowed " +
           where;
  if (entries > countlimit)
    return "more than " + std::to_string(countlimit) +
           " rows and columns of tables are not allowed " + where;
  return std::string();
}

std::string shown(const QString& name) {
  constexpr int longest = 60;
  return name.size() <= longest ? name.toStdString() : name.left(longest).toStdString() + "...";
}

// Qt's form reader matches tags without regard to case and reads only local names, and so
// does this check.
void checkform(const QByteArray& bytes, const QString& path) {
  checkattributecounts(bytes, path);
  Reading r;
  r.xml.addData(bytes);
  r.path = path;
  while (!r.xml.atEnd()) {
    switch (r.xml.readNext()) {
      case QXmlStreamReader::DTD:
        refuse(r, "a document type declaration is not allowed in a form");
      case QXmlStreamReader::Characters:
        r.text += r.xml.text();
        if (r.text.size() > textlimit) checktext(r);
        break;
      case QXmlStreamReader::EndElement:
        endelement(r);
        break;
      case QXmlStreamReader::StartElement:
        startelement(r);
        break;
      default:
        break;
    }
  }
  if (r.xml.hasError()) refuse(r, "cannot load: " + r.xml.errorString().toStdString());
}

}  // namespace vestrel
