#include "airspeed/airspeed.h"

#include "atmosphere/atmosphere.h"
#include "core/checkedmath.h"

namespace vestrel {

double speedsound(double temperatureR) { return checkedsqrt((gamma * R) * temperatureR); }

double deltaPcalFromAirspeed(double vcal, double temperatureR) {
  const double mach = checkeddiv(vcal, speedsound(temperatureR));
  const double base = (gamma - 1.0) / 2.0 * checkedpow(mach, 2.0) + 1.0;
  const double exponent = gamma / (gamma - 1.0);
  return P0 * (checkedpow(base, exponent) - 1.0);
}

double velocityTrue(double deltaPcal, double pdeltaRatio, double speedsound) {
  const double ratio = checkeddiv(deltaPcal / P0, pdeltaRatio) + 1;
  const double exponent = (gamma - 1.0) / gamma;
  const double s = checkedpow(ratio, exponent) - 1.0;
  return checkedsqrt(2 * checkedpow(speedsound, 2.0) / (gamma - 1.0) * s);
}

double KCAStoKTAS(double kcas, double pressAlt, double tempF) {
  const double vcal = kcas * KTtoFPS;
  const double measured = tempF + FtoR;
  // Calibrated airspeed is defined on the sea-level standard day: its impact pressure is
  // formed with the speed of sound at T0, whatever the altitude.
  const double impact = deltaPcalFromAirspeed(vcal, T0);
  const double ratio = pressureratio(pressAlt);
  const double sound = speedsound(measured);
  return velocityTrue(impact, ratio, sound) / KTtoFPS;
}

double KCAStoKTASStdAtmo(double kcas, double pressAlt) {
  return KCAStoKTAS(kcas, pressAlt, temperature(pressAlt) - FtoR);
}

double machfromKCAS(double kcas, double pressAlt) {
  // The true airspeed is proportional to the speed of sound it is given: with 1, the Mach number.
  return velocityTrue(deltaPcalFromAirspeed(kcas * KTtoFPS, T0), pressureratio(pressAlt), 1.0);
}

namespace {

// The probe's reading over the air's temperature, both absolute.
double proberatio(double kcas, double pressAlt, double recovery) {
  return 1 + recovery * (gamma - 1.0) / 2.0 * checkedpow(machfromKCAS(kcas, pressAlt), 2.0);
}

}  // namespace

double indicatedtemperature(double staticF, double kcas, double pressAlt, double recovery) {
  return (staticF + FtoR) * proberatio(kcas, pressAlt, recovery) - FtoR;
}

double statictemperature(double indicatedF, double kcas, double pressAlt, double recovery) {
  return (indicatedF + FtoR) / proberatio(kcas, pressAlt, recovery) - FtoR;
}

double findKCAS(double KTAS, double low, double high, double pressAlt, double tempF) {
  return findval([=](double kcas) { return KCAStoKTAS(kcas, pressAlt, tempF); }, KTAS, low, high);
}

}  // namespace vestrel
