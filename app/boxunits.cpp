#include "boxunits.h"

#include <optional>

#include "legbox.h"

namespace vestrel {

const char* const quantities[quantitycount] = {"IAS", "GS", "Trk", "T", "Alt"};
const char* const nouns[quantitycount] = {"indicated airspeed", "ground speed", "track",
                                          "outside air temperature", "pressure altitude"};

// A quantity's number in the chosen units from one in kt, deg F or ft, and back; how many
// of the unit make one of those; the unit's name. Tracks are degrees in every unit.
double inunit(int q, double base, const Units& u) {
  if (q == ias || q == gs) return speedfromkt(base, u.airspeed);
  if (q == oat) return tempfromF(base, u.temperature);
  if (q == alt) return altfromft(base, u.altitude);
  return base;
}
double inbase(int q, double v, const Units& u) {
  if (q == ias || q == gs) return speedtokt(v, u.airspeed);
  if (q == oat) return temptoF(v, u.temperature);
  if (q == alt) return alttoft(v, u.altitude);
  return v;
}
double perbase(int q, const Units& u) {
  if (q == ias || q == gs) return perknot(u.airspeed);
  if (q == oat) return perdegreeF(u.temperature);
  if (q == alt) return perfoot(u.altitude);
  return 1;
}
const char* unitof(int q, const Units& u) {
  if (q == ias || q == gs) return unitname(u.airspeed);
  if (q == oat) return unitname(u.temperature);
  if (q == alt) return unitname(u.altitude);
  return "deg";
}
const char* wordsof(int q, const Units& u) {
  if (q == ias || q == gs) return unitwords(u.airspeed);
  if (q == oat) return unitwords(u.temperature);
  if (q == alt) return unitwords(u.altitude);
  return "degrees";
}
bool sameunit(int q, const Units& a, const Units& b) {
  return std::string(unitof(q, a)) == unitof(q, b);
}

LegObservation observation(const std::array<double, quantitycount>& numbers,
                           const ReadingSigmas& sigma) {
  return {numbers[gs], numbers[ias], numbers[trk], numbers[alt], numbers[oat], sigma};
}

std::array<double, quantitycount> byquantity(const LegObservation& leg) {
  std::array<double, quantitycount> numbers{};
  numbers[ias] = leg.kias;
  numbers[gs] = leg.groundspeed;
  numbers[trk] = leg.track;
  numbers[oat] = leg.tempF;
  numbers[alt] = leg.pressAlt;
  return numbers;
}

std::string boxrefusal(const LegBox& box, int leg, int q, const Units& u, const char* todo) {
  const std::string name = "Leg " + std::to_string(leg + 1) + " " + nouns[q];
  const std::optional<double> typed = box.number();
  const std::string unit = unitof(q, u);
  if (!typed) return name + " holds no number: type one to " + todo;
  if (!box.inrange(*typed))
    return name + " " + box.cleanText().toStdString() + " " + unit + " is outside " +
           box.textFromValue(box.lowest()).toStdString() + " to " +
           box.textFromValue(box.highest()).toStdString() + " " + unit + ": correct it to " + todo;
  return "";
}

void convertbox(LegBox& box, int q, const Units& before, const Units& next) {
  if (sameunit(q, before, next)) return;
  const std::optional<double> base =
      box.quantity([q, before](double v) { return inbase(q, v, before); });
  const int places = decimalsfor(perbase(q, next), box.formplaces());
  if (sameunit(q, next, Units{}))  // the form's own unit: its own range
    box.setunit(box.formlowest(), box.formhighest(), box.formplaces());
  else
    box.setunit(roundedout(inunit(q, box.formlowest(), next), places, false),
                roundedout(inunit(q, box.formhighest(), next), places, true), places);
  if (base) box.setquantity(*base, inunit(q, *base, next));
}

QString boxaccessiblename(const LegBox& box, int q, const Units& u) {
  const QString formunit = QStringLiteral(" in ") + wordsof(q, Units{});
  const QString& name = box.formaccessiblename();
  if (sameunit(q, u, Units{}) || !name.endsWith(formunit)) return name;
  return name.left(name.size() - formunit.size()) + QStringLiteral(" in ") + wordsof(q, u);
}

QString unitlabeltext(int q, const Units& u, const QString& formtext) {
  if (sameunit(q, u, Units{})) return formtext;
  return q == oat ? QStringLiteral("\u00b0") + unitof(q, u) : QLatin1String(unitof(q, u));
}

QString legtext(int leg, const std::array<LegBox*, quantitycount>& boxes, const Units& u) {
  QString text = QStringLiteral("Leg %1:").arg(leg + 1);
  for (int q = 0; q < quantitycount; ++q)
    text += QStringLiteral("%1 %2 %3 %4")
                .arg(q == 0 ? QString() : QStringLiteral(","), QLatin1String(nouns[q]),
                     boxes[q]->cleanText(), QLatin1String(unitof(q, u)));
  return text;
}

}  // namespace vestrel
