// Compressible-flow airspeed conversions: calibrated to true airspeed through the
// impact pressure, using the subsonic isentropic relation at every speed.
//
// Temperatures in deg R (temperatureR) or deg F (tempF), pressure altitude in ft,
// impact pressure in psi, speeds in ft/s inside and knots at the conversions.
#pragma once

namespace vestrel {

constexpr double gamma = 1.4;       // ratio of specific heats of air
constexpr double KTtoFPS = 1.6878;  // ft/s in one knot

// Speed of sound sqrt((gamma * R) * temperatureR), ft/s. Throws std::domain_error below 0 deg R.
double speedsound(double temperatureR);

// Impact pressure of the calibrated airspeed vcal (ft/s), with the speed of sound of
// temperatureR as reference: P0 * ((1 + (gamma - 1) / 2 * (vcal / a)^2)^(gamma / (gamma - 1)) - 1).
double deltaPcalFromAirspeed(double vcal, double temperatureR);

// True airspeed (ft/s) from impact pressure deltaPcal (psi), static pressure ratio and
// the speed of sound at the measured temperature:
// sqrt(2 a^2 / (gamma - 1) * ((deltaPcal / P0 / pdeltaRatio + 1)^((gamma - 1) / gamma) - 1)).
double velocityTrue(double deltaPcal, double pdeltaRatio, double speedsound);

// True airspeed, knots, of kcas at pressAlt ft and outside air temperature tempF.
// Calibrated airspeed is by definition the speed that gives its impact pressure on the
// sea-level standard day, so the impact pressure takes the speed of sound at T0 (the
// standard temperature at pressAlt would read 120 kt true for 100 kt at 10000 ft, not the
// 116 kt of every published table); the measured temperature enters only through the
// speed of sound of the true airspeed.
double KCAStoKTAS(double kcas, double pressAlt, double tempF);

// KCAStoKTAS on a standard day: tempF is the standard temperature of pressAlt.
double KCAStoKTASStdAtmo(double kcas, double pressAlt);

// A temperature probe in the airstream reads warmer than the air: the air brought to rest on it
// gains the ram rise, V^2 / (2 cp), and the probe recovers its share recovery of that. A bare or
// streamlined probe outside the cabin, as a panel gauge has, recovers about 0.8 of it: the
// figure the pilots' references give for such probes, which are met from 0.7 to 0.95. It lies
// between a bare wire's across the flow (about 0.68) and along it (about 0.86), and below the
// boundary layer of a flat plate (0.85 laminar, 0.89 turbulent: the square and cube roots of
// air's Prandtl number, 0.72); a shielded total-temperature probe of an air-data system
// recovers 0.95 to 1.
constexpr double proberecovery = 0.8;

// The Mach number of the calibrated airspeed kcas (kt) at pressAlt (ft): from its impact
// pressure and the static pressure alone, the true airspeed in speeds of sound, whatever the
// temperature.
double machfromKCAS(double kcas, double pressAlt);

// What a probe of recovery (0 to 1) reads, deg F, in air of staticF at kcas and pressAlt: in deg
// R, T_static (1 + recovery (gamma - 1) / 2 M^2), T_static + recovery V^2 / (2 cp).
double indicatedtemperature(double staticF, double kcas, double pressAlt, double recovery);

// The air's (static) temperature, deg F, under a probe of recovery that reads indicatedF at kcas
// and pressAlt: in deg R, T_indicated / (1 + recovery (gamma - 1) / 2 M^2). The Mach number
// follows from the pressures, so the static temperature needs no iteration with the true
// airspeed (M = V / a(T_static)), which comes to the same.
double statictemperature(double indicatedF, double kcas, double pressAlt, double recovery);

// Calibrated airspeed, knots, whose true airspeed is KTAS, by the bisection of findval
// between the calibrated airspeeds low and high.
double findKCAS(double KTAS, double low, double high, double pressAlt, double tempF);

}  // namespace vestrel
