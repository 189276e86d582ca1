#include "mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formloader.h"
#include "groundvelocity.h"
#include "helpview.h"
#include "solver/quality.h"
#include "solver/solver.h"
#include "solver/verdict.h"

namespace {

constexpr char formfile[] = "UIvestrel.ui";
constexpr int copiedtime = 2000;  // ms that "Copied" stays in the status bar

constexpr int quantitycount = 5;
const char* const quantities[quantitycount] = {"IAS", "GS", "Trk", "T", "Alt"};
const char* const nouns[quantitycount] = {"indicated airspeed", "ground speed", "track",
                                          "outside air temperature", "pressure altitude"};
const char* const units[quantitycount] = {"kt", "kt", "deg", "F", "ft"};

// A leg value as typed. A point and a comma are both the decimal point, whatever the
// locale, and no digit-group separator is read: "98,5" is 98.5, never 985. A value outside
// the form's range is kept and shown as invalid, never cut to the range, so the box always
// holds what the pilot typed.
class LegBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

  // Takes the range the form gave as the valid one and lets the box itself hold any number
  // of sensible size; the size hint stays that of the valid range.
  void keeprange() {
    low = minimum();
    high = maximum();
    hint = QDoubleSpinBox::sizeHint();
    minimumhint = QDoubleSpinBox::minimumSizeHint();
    setProperty("validminimum", low);  // for whoever looks the range up, tests included
    setProperty("validmaximum", high);
    setRange(-widest, widest);
    formpalette = palette();
    formtooltip = toolTip();
    setProperty("invalid", false);
    // Typing changes the editor's text; a value set from outside only the box's own.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { showvalidity(); });
    connect(this, &QDoubleSpinBox::textChanged, this, [this] { showvalidity(); });
  }

  // The number in the box's text, if it holds one.
  std::optional<double> number() const { return parse(cleantext(text())); }
  bool inrange(double v) const { return v >= low && v <= high; }
  double lowest() const { return low; }
  double highest() const { return high; }

  QValidator::State validate(QString& input, int&) const override {
    const QString t = cleantext(input);
    static const QRegularExpression partial(QStringLiteral("^[+-]?[.,]?$"));
    if (partial.match(t).hasMatch()) return QValidator::Intermediate;
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch() || m.captured(2).size() > decimals()) return QValidator::Invalid;
    const std::optional<double> v = parse(t);
    if (!v || std::fabs(*v) > widest) return QValidator::Invalid;
    return QValidator::Acceptable;
  }
  double valueFromText(const QString& input) const override {
    return parse(cleantext(input)).value_or(value());
  }
  QString textFromValue(double v) const override {
    // Shown with the locale's decimal point and never with group separators; both read back.
    return locale().toString(v, 'f', decimals()).remove(locale().groupSeparator());
  }
  void fixup(QString&) const override {}  // an unfinished number stays as typed, not reverted

  // The arrows step within the valid range, round it when the box wraps (a track).
  void stepBy(int steps) override {
    const double from = number().value_or(value());
    double to = from + steps * singleStep();
    if (wrapping() && high > low)
      to = low + std::fmod(std::fmod(to - low, high - low) + (high - low), high - low);
    else
      to = std::clamp(to, low, high);
    setValue(to);
    selectAll();
  }
  StepEnabled stepEnabled() const override {
    if (isReadOnly()) return StepNone;
    if (wrapping()) return StepUpEnabled | StepDownEnabled;
    const double v = number().value_or(value());
    StepEnabled e = StepNone;
    if (v < high) e |= StepUpEnabled;
    if (v > low) e |= StepDownEnabled;
    return e;
  }
  QLineEdit* edit() const { return lineEdit(); }
  QSize sizeHint() const override { return hint.isValid() ? hint : QDoubleSpinBox::sizeHint(); }
  QSize minimumSizeHint() const override {
    return minimumhint.isValid() ? minimumhint : QDoubleSpinBox::minimumSizeHint();
  }

 protected:
  // Leaving a box, or Return in it, makes a spin box put its last value back where the
  // text holds no number. The box keeps what it shows instead, nothing or an unfinished
  // number, so that the solve refuses it by name. Leaving changes no value, so nobody is
  // told: the window loses its focus while it is being destroyed, too late to hear of it.
  void focusOutEvent(QFocusEvent* event) override {
    const QString shown = lineEdit()->text();
    const bool keep = !number();
    const QSignalBlocker quietbox(this), quietedit(lineEdit());
    QDoubleSpinBox::focusOutEvent(event);
    if (keep && lineEdit()->text() != shown) lineEdit()->setText(shown);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || number()) return QDoubleSpinBox::keyPressEvent(event);
    // What the spin box does on Return, but for putting its last value back.
    event->ignore();
    emit editingFinished();
    emit lineEdit()->returnPressed();
  }

 private:
  static constexpr double widest = 1e9;  // beyond any leg value; keeps the digits printable

  QString cleantext(QString t) const {
    if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
  }
  static std::optional<double> parse(QString t) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+[.,]?\\d*|[.,]\\d+)$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  }
  // Red text and the range in the tooltip while the box holds no number or one outside its
  // range; the form's own colours and tooltip otherwise. Touched only on a change.
  void showvalidity() {
    const std::optional<double> v = number();
    const bool nowvalid = v && inrange(*v);
    if (nowvalid == valid) return;
    valid = nowvalid;
    QPalette p = formpalette;
    if (!valid) p.setColor(QPalette::Text, Qt::red);
    setPalette(p);
    setToolTip(
        valid ? formtooltip
              : QStringLiteral("Allowed: %1 to %2").arg(textFromValue(low), textFromValue(high)));
    setProperty("invalid", !valid);
  }

  double low = 0, high = 0;
  QSize hint, minimumhint;
  bool valid = true;  // the form's value always lies in the form's range
  QPalette formpalette;
  QString formtooltip;
};

// The method's picture of the last result: ground velocities, wind and true-airspeed circle.
class GroundVelocityView : public QWidget {
 public:
  using QWidget::QWidget;

  void setpicture(const vestrel::GroundVelocityPicture& p) {
    picture = p;
    setAccessibleDescription(vestrel::groundvelocitycaption(picture).join(QLatin1Char('\n')));
    update();
  }
  void showstale(bool stale) {
    if (picture.stale == stale) return;
    picture.stale = stale;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    vestrel::paintgroundvelocity(painter, rect(), picture, palette(), font());
  }

 private:
  vestrel::GroundVelocityPicture picture;
};

// Makes the window's own widgets where the form has the standard ones: every leg value
// box a LegBox, the picture's placeholder the picture.
QWidget* windowwidget(const QString& className, QWidget* parent, const QString& name) {
  if ((className == QLatin1String("QDoubleSpinBox") || className == QLatin1String("QSpinBox")) &&
      name.startsWith(QLatin1String("box"))) {
    auto* box = new LegBox(parent);
    if (className == QLatin1String("QSpinBox")) box->setDecimals(0);  // whole numbers
    return box;
  }
  if (className == QLatin1String("QWidget") && name == QLatin1String("groundvelocity_view"))
    return new GroundVelocityView(parent);
  return nullptr;
}

std::runtime_error formerror(const std::string& what) {
  return std::runtime_error(std::string(formfile) + ": " + what);
}

QWidget* namedwidget(QMainWindow* window, const QString& name) {
  QWidget* widget = window->findChild<QWidget*>(name);
  if (widget == nullptr) throw formerror("no widget named " + name.toStdString());
  return widget;
}

std::runtime_error wrongkind(const QWidget* widget, const char* kind) {
  return formerror("widget " + widget->objectName().toStdString() + " is a " +
                   widget->metaObject()->className() + ", not a " + kind);
}

template <typename Kind>
Kind* formwidget(QMainWindow* window, const char* name, const char* kind) {
  QWidget* widget = namedwidget(window, QLatin1String(name));
  if (Kind* typed = qobject_cast<Kind*>(widget)) return typed;
  throw wrongkind(widget, kind);
}

// A leg value box: whole-number and decimal spin boxes of the form are both made LegBoxes.
QDoubleSpinBox* numberbox(QMainWindow* window, const QString& name) {
  QWidget* widget = namedwidget(window, name);
  if (auto* box = dynamic_cast<LegBox*>(widget)) return box;
  throw wrongkind(widget, "numeric spin box");
}

LegBox* legbox(QDoubleSpinBox* box) { return static_cast<LegBox*>(box); }

QString boxname(int leg, int q) {
  return QStringLiteral("Leg %1 %2").arg(leg + 1).arg(QLatin1String(nouns[q]));
}

std::string signedtext(double v, int decimals) {
  return (v < 0 ? "-" : "+") + vestrel::fixedtext(std::fabs(v), 0, decimals);
}

// One true airspeed where every leg's prints the same, else each leg's.
std::string tastext(const std::vector<double>& tas) {
  std::vector<std::string> shown;
  for (const double v : tas) shown.push_back(vestrel::fixedtext(v, 0, 1));
  if (std::adjacent_find(shown.begin(), shown.end(), std::not_equal_to<>()) == shown.end())
    return "True airspeed " + (shown.empty() ? std::string() : shown.front()) + " kt.";
  std::string text = "True airspeeds ";
  for (std::size_t i = 0; i < shown.size(); ++i) text += (i > 0 ? " / " : "") + shown[i];
  return text + " kt.";
}

// "three" for 3: how many other legs a leg is held against.
std::string countword(int n) {
  const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven"};
  return n >= 0 && n < 8 ? words[n] : std::to_string(n);
}

std::string aparttext(const vestrel::Warning& w, const char* noun, const char* unit, int decimals) {
  return "Leg " + std::to_string(w.legs[0]) + " " + noun + " " +
         vestrel::fixedtext(w.value, 0, decimals) + " " + unit + " is far from the other legs' " +
         vestrel::fixedtext(w.reference, 0, decimals) + " " + unit + ": mistyped?";
}

// The sentences of one warning: one, or one for each combination that did not solve.
std::vector<std::string> warninglines(const vestrel::Warning& w, const vestrel::PointVerdict& v) {
  using vestrel::fixedtext;
  using Kind = vestrel::WarningKind;
  switch (w.kind) {
    case Kind::legsdisagree:
      return {"The legs disagree: " +
              (v.legcount == 4
                   ? "c spreads +/- " + fixedtext(w.value, 0, 1) + " kt between the combinations"
                   : "they miss one wind by +/- " + fixedtext(w.value, 0, 1) + " kt") +
              ". A leg is mistyped or the wind changed: check the numbers, or fly the point "
              "again."};
    case Kind::suspectleg:
      return {"Leg " + std::to_string(w.legs[0]) + " does not fit the other " +
              countword(v.legcount - 1) + ": check its numbers"};
    case Kind::unsolved: {
      std::vector<std::string> lines;
      for (std::size_t i = 0; i + 2 < w.legs.size(); i += 3)
        lines.push_back("Legs " + std::to_string(w.legs[i]) + ", " + std::to_string(w.legs[i + 1]) +
                        " and " + std::to_string(w.legs[i + 2]) +
                        " could not be solved together: check their numbers");
      return lines;
    }
    case Kind::nofit:
      return {"The legs do not agree with one wind: check the numbers"};
    case Kind::implausible:
      return {"A correction of " + signedtext(w.value, 1) +
              " kt is implausible: check the numbers"};
    case Kind::flattips:
      return {
          "The ground-velocity tips lie nearly on a line, so no circle fits them well: check the "
          "ground speeds and tracks"};
    case Kind::apartaltitude:
      return {aparttext(w, "pressure altitude", "ft", 0)};
    case Kind::aparttemperature:
      return {aparttext(w, "outside air temperature", "F", 0)};
    case Kind::apartairspeed:
      return {aparttext(w, "indicated airspeed", "kt", 1)};
    case Kind::closetracks:
      return {"Legs " + std::to_string(w.legs[0]) + " and " + std::to_string(w.legs[1]) +
              " are only " + fixedtext(w.value, 0, 0) + " deg apart: fly tracks further apart"};
    case Kind::strongwind:
      return {"The wind is " + fixedtext(100 * w.value, 0, 0) +
              "% of the true airspeed: fly faster or in calmer air"};
  }
  return {};
}

// The true airspeeds, then the warnings, the one that matters most first; four legs
// reported by their combinations then give their spread, a point without warnings the
// spread that GPS resolution alone gives.
std::string detailstext(const vestrel::PointVerdict& v) {
  using vestrel::fixedtext;
  std::vector<std::string> lines;
  if (v.reported) lines.push_back(tastext(v.tas));
  for (const vestrel::Warning& w : v.warnings)
    for (std::string& line : warninglines(w, v)) lines.push_back(std::move(line));
  if (v.reported && v.legcount == 4 && v.legsused.size() == 4) {
    if (v.four.solvedcount >= 2)
      lines.push_back("Four legs: c " + signedtext(v.state[2], 1) + " +/- " +
                      fixedtext(v.csigma, 0, 1) + " kt, true airspeed " +
                      fixedtext(v.four.tasmean, 0, 1) + " +/- " + fixedtext(v.four.tassd, 0, 1) +
                      " kt");
  } else if (v.reported && v.warnings.empty()) {
    if (std::isnan(v.csigma) || std::isnan(v.windspeedsigma))
      lines.push_back("The spread from GPS resolution could not be worked out.");
    else  // beyond half a turn a direction spread says only that the direction is unknown
      lines.push_back("From GPS resolution alone: correction +/-" + fixedtext(v.csigma, 0, 1) +
                      " kt, wind +/-" + fixedtext(v.windspeedsigma, 0, 1) + " kt from +/-" +
                      fixedtext(std::min(v.winddirectionsigma, 180.0), 0, 0) + " deg.");
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  const QString form = vestrel::findform();
  vestrel::loadform(this, form, windowwidget);
  statusBar();  // the form's, or one of the window's own: says what Copy and help did
  // At a large scale on a small screen the whole form stays reachable by scrolling; a
  // screen that holds it gets it as it is.
  if (const QScreen* where = screen()) {
    const QSize available = where->availableGeometry().size();
    const QSize need = minimumSizeHint();
    if (need.width() > available.width() || need.height() > available.height())
      if (QWidget* content = takeCentralWidget()) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        setCentralWidget(scroll);
      }
    resize(size().boundedTo(available));
  }

  useleg4 = findChild<QCheckBox*>(QStringLiteral("useleg4"));
  const int legs = useleg4 != nullptr ? 4 : 3;  // without its switch a fourth leg is ignored
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q)
      boxes[leg][q] = numberbox(this, QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1));
  solvebutton = formwidget<QPushButton>(this, "solvebutton", "QPushButton");
  advertise = formwidget<QLabel>(this, "advertise", "QLabel");
  wind_output = formwidget<QLabel>(this, "wind_output", "QLabel");
  cal_output = formwidget<QLabel>(this, "cal_output", "QLabel");
  details_output = findChild<QLabel*>(QStringLiteral("details_output"));
  copybutton = findChild<QPushButton*>(QStringLiteral("copybutton"));
  if (QWidget* view = findChild<QWidget*>(QStringLiteral("groundvelocity_view"))) {
    // Only the loader's own picture will do; another kind under that name is the form's fault.
    if (dynamic_cast<GroundVelocityView*>(view) == nullptr) throw wrongkind(view, "QWidget");
    groundvelocity_view = view;
  }
  freshpalette = wind_output->palette();
  // The result is reached by Tab and selected from the keyboard, to be read or copied.
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr) {
      label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
      label->setFocusPolicy(Qt::StrongFocus);
    }

  setWindowIcon(vestrel::loadicon(vestrel::iconbeside(form)));  // or the default icon
  setWindowTitle(QStringLiteral("Vestrel Airspeed Calibration"));
  // The link says what the help holds; its address (the page beside the form, or the web
  // site when that is missing) is in the tooltip, escaped, since a folder may be named
  // anything.
  helppage = vestrel::helppage(form);
  const QString address = helppage.isLocalFile() ? helppage.toLocalFile() : helppage.toString();
  advertise->setText(
      QStringLiteral("<a href=\"%1\">Help: the method, flying the legs, every warning (F1)</a>")
          .arg(QString::fromLatin1(helppage.toEncoded()).toHtmlEscaped()));
  advertise->setToolTip(
      QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(address.toHtmlEscaped()));
  advertise->setOpenExternalLinks(false);
  advertise->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
  connect(advertise, &QLabel::linkActivated, this, &MainWindow::showhelp);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
          &MainWindow::showhelp);
  // On press, not on release: a press released outside the button still solves.
  connect(solvebutton, &QPushButton::pressed, this, &MainWindow::solveit);
  solvebutton->setAutoDefault(true);  // Return or Enter on the focused button presses it
  if (copybutton != nullptr) connect(copybutton, &QPushButton::clicked, this, &MainWindow::copyit);
  connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_C), this),
          &QShortcut::activated, this, &MainWindow::copyit);
  connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
          &QMainWindow::close);
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = legbox(boxes[leg][q]);
      box->keeprange();
      // Every Return or Enter solves with what is typed, however quickly they follow.
      connect(box->edit(), &QLineEdit::returnPressed, this, &MainWindow::solveit);
      connect(box->edit(), &QLineEdit::textChanged, this, [this] { showstale(true); });
      connect(box, &QDoubleSpinBox::textChanged, this, [this] { showstale(true); });
    }
  if (useleg4 != nullptr) {
    const auto enableleg4 = [this](bool on) {
      for (QDoubleSpinBox* box : boxes[3]) box->setEnabled(on);
    };
    enableleg4(useleg4->isChecked());
    connect(useleg4, &QCheckBox::toggled, this, enableleg4);
    connect(useleg4, &QCheckBox::toggled, this, [this] { showstale(true); });
  }
}

void MainWindow::copyit() {
  const int legcount = fourlegs() ? 4 : 3;
  QString text = windowTitle() + QLatin1Char('\n');
  for (int leg = 0; leg < legcount; ++leg) {
    text += QStringLiteral("Leg %1:").arg(leg + 1);
    for (int q = 0; q < quantitycount; ++q)
      text += QStringLiteral("%1 %2 %3 %4")
                  .arg(q == 0 ? QString() : QStringLiteral(","), QLatin1String(nouns[q]),
                       legbox(boxes[leg][q])->cleanText(), QLatin1String(units[q]));
    text += QLatin1Char('\n');
  }
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr && !label->text().isEmpty()) text += label->text() + QLatin1Char('\n');
  if (stale) text += QStringLiteral("(The result above was solved from earlier inputs.)\n");
  QApplication::clipboard()->setText(text);
  statusBar()->showMessage(QStringLiteral("Copied"), copiedtime);
}

void MainWindow::showhelp() {
  if (vestrel::opendesktop(helppage)) return;
  QString why = QStringLiteral("No web browser to open ") + helppage.toString();
  if (helppage.isLocalFile()) {
    try {
      if (helpwindow == nullptr) {
        helpimages = 0;
        helpwindow = vestrel::helpwindow(helppage, this, this);
      }
      helpwindow->show();
      helpwindow->raise();
      helpwindow->activateWindow();
      return;
    } catch (const std::exception& e) {
      why = QStringLiteral("The help page %1 cannot be shown: %2")
                .arg(helppage.toLocalFile(), QString::fromStdString(e.what()));
    }
  }
  statusBar()->showMessage(why);
}

QVariant MainWindow::loadResource(int type, const QUrl& name) {
  return vestrel::helpresource(type, name, helppage, helpimages);
}

bool MainWindow::fourlegs() const { return useleg4 != nullptr && useleg4->isChecked(); }

void MainWindow::showstale(bool now) {
  stale = now;
  QPalette p = freshpalette;
  if (stale)
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, QPalette::WindowText,
                 freshpalette.color(QPalette::Disabled, QPalette::WindowText));
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr) label->setPalette(p);
  if (groundvelocity_view != nullptr)
    static_cast<GroundVelocityView*>(groundvelocity_view)->showstale(stale);
}

void MainWindow::solveit() {
  const int legcount = fourlegs() ? 4 : 3;
  // Each box's pending text counts, and a box that holds no number or one outside its range
  // refuses the solve: a result is never made from numbers other than those shown.
  double v[4][quantitycount];  // per leg: ias, gs, track, temperature, altitude
  for (int leg = 0; leg < legcount; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = legbox(boxes[leg][q]);
      const std::optional<double> typed = box->number();
      std::string refusal;
      if (!typed)
        refusal = boxname(leg, q).toStdString() + " holds no number: type one to solve";
      else if (!box->inrange(*typed))
        refusal = boxname(leg, q).toStdString() + " " + box->cleanText().toStdString() + " " +
                  units[q] + " is outside " + box->textFromValue(box->lowest()).toStdString() +
                  " to " + box->textFromValue(box->highest()).toStdString() + " " + units[q] +
                  ": correct it to solve";
      if (!refusal.empty()) {
        showstale(true);
        QLabel* where = details_output != nullptr ? details_output : cal_output;
        where->setText(QString::fromStdString(refusal));
        where->setPalette(freshpalette);
        return;
      }
      box->interpretText();
      v[leg][q] = *typed;
    }

  std::vector<vestrel::LegObservation> legs;
  for (int leg = 0; leg < legcount; ++leg)
    legs.push_back({v[leg][1], v[leg][0], v[leg][2], v[leg][4], v[leg][3]});
  std::string details;
  try {
    const vestrel::PointVerdict verdict = vestrel::pointverdict(legs);
    // With legs that disagree there is no wind and no correction to show, only why.
    const std::string unknown = " unknown: the legs disagree";
    const auto [windtext, caltext] = verdict.reported
                                         ? vestrel::solvestateToWindCorrection(verdict.state)
                                         : std::pair<std::string, std::string>{unknown, unknown};
    wind_output->setText(QString::fromStdString("Wind @ " + vestrel::fixedtext(verdict.alt, 4, 0) +
                                                " ft: " + windtext + " "));
    cal_output->setText(QString::fromStdString(
        "Calibration @ " + vestrel::fixedtext(verdict.kias, 3, 0) + " kts: " + caltext + " "));
    showstale(false);
    if (groundvelocity_view != nullptr) {
      // The result already stands: a failure here only leaves the picture empty.
      vestrel::GroundVelocityPicture picture;
      try {
        if (verdict.reported) picture = vestrel::groundvelocitypicture(legs, verdict.state);
      } catch (const std::exception&) {
        picture = {};
      }
      static_cast<GroundVelocityView*>(groundvelocity_view)->setpicture(picture);
    }
    details = detailstext(verdict);
  } catch (const std::exception&) {
    cal_output->setText(QStringLiteral("Solver Error."));
    vestrel::diagnosticline("Solver Error");  // at once, and never stopping the window
    showstale(true);                          // the kept wind line belongs to earlier inputs
    cal_output->setPalette(freshpalette);
    if (details_output != nullptr) details_output->setPalette(freshpalette);
    details = vestrel::solvefailurereason(legs);
    if (groundvelocity_view != nullptr)
      static_cast<GroundVelocityView*>(groundvelocity_view)->setpicture({});
  }
  if (details_output != nullptr) details_output->setText(QString::fromStdString(details));
}
