// A leg value box: what the pilot typed, kept as typed and held to the form's range, in the
// chosen unit. A spin box of Qt's own would put its last value back or cut a number to its
// range: this one overrides how the box reads, shows and steps its text.
#pragma once

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "core/text.h"
#include "solver/solver.h"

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
    low = formlow = minimum();
    high = formhigh = maximum();
    formdecimals = decimals();
    formname = accessibleName();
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
    // Any other text than setquantity's, typed or set, is a quantity of its own.
    const auto changed = [this] {
      if (held && lineEdit()->text() != heldtext) held.reset();
    };
    connect(lineEdit(), &QLineEdit::textChanged, this, changed);
    connect(this, &QDoubleSpinBox::textChanged, this, changed);
  }

  // The number in the box's text, if it holds one.
  std::optional<double> number() const { return parse(cleantext(text())); }
  bool inrange(double v) const { return v >= low && v <= high; }
  double lowest() const { return low; }
  double highest() const { return high; }
  // The form's range, decimals and accessible name, of its unit (kt, deg F, ft, deg).
  double formlowest() const { return formlow; }
  double formhighest() const { return formhigh; }
  int formplaces() const { return formdecimals; }
  const QString& formaccessiblename() const { return formname; }

  // The box in another unit: valid from lowest to highest, numbers to places decimals.
  // What it shows stays as it is; setquantity shows a number in the new unit.
  void setunit(double lowest, double highest, int places) {
    const QString shown = lineEdit()->text();
    setDecimals(places);  // which puts the last value back into the text
    if (lineEdit()->text() != shown) lineEdit()->setText(shown);
    low = lowest;
    high = highest;
    setProperty("validminimum", low);
    setProperty("validmaximum", high);
    showvalidity(true);
  }
  // Shows a quantity, shown in the box's unit (rounded as printf rounds) and kept exactly,
  // base in the form's unit: shown in another unit and back, it comes back unchanged.
  void setquantity(double base, double shown) {
    setValue(
        QLocale::c().toDouble(QString::fromStdString(vestrel::fixedtext(shown, 0, decimals()))));
    held = base;
    heldtext = lineEdit()->text();
    // A value equal to the box's last one puts its text back without a signal: an emptied
    // box filled so would stay red.
    showvalidity();
  }
  // The quantity in the box, in the form's unit: the one setquantity kept while the text is
  // as it left it, else the number typed, converted by tobase; none without a number.
  std::optional<double> quantity(const std::function<double(double)>& tobase) const {
    if (held) return held;
    const std::optional<double> v = number();
    return v ? std::optional<double>(tobase(*v)) : std::nullopt;
  }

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
  void showvalidity(bool anew = false) {
    const std::optional<double> v = number();
    const bool nowvalid = v && inrange(*v);
    if (nowvalid == valid && !anew) return;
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
  double formlow = 0, formhigh = 0;
  int formdecimals = 0;
  QString formname;
  std::optional<double> held;  // the quantity setquantity showed, in the form's unit
  QString heldtext;            // the text it showed it as
  QSize hint, minimumhint;
  bool valid = true;  // the form's value always lies in the form's range
  QPalette formpalette;
  QString formtooltip;
};
