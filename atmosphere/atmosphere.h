// Standard atmosphere in English units, by pressure altitude h in feet.
//
// Five layers; each breakpoint belongs to the layer below it. Layer bases above
// sea level follow from T0 and the lapse rates by evaluating the layer below at
// the breakpoint, so temperature and pressure ratio are continuous.
#pragma once

#include <functional>

namespace vestrel {

constexpr double FtoR = 459.7;    // added to deg F to give deg R (not 459.67)
constexpr double T0 = 59 + FtoR;  // sea-level standard temperature, deg R
constexpr double P0 = 14.69;      // sea-level standard static pressure, psi (not 14.696)
constexpr double g0 = 32.174;     // standard gravity, ft/s^2
constexpr double R = 1716.5;      // gas constant of air, ft lbf/(slug deg R)

// Layer tops, ft (11, 20, 32 and 47 km); layer 1 has no lower bound, layer 5 no upper.
constexpr double layer1top = 36089;
constexpr double layer2top = 65617;
constexpr double layer3top = 104987;
constexpr double layer4top = 154199;

// Lapse rates of the gradient layers, deg R per ft (layers 2 and 5 are isothermal).
constexpr double lapse1 = -0.003566;
constexpr double lapse3 = 0.000549;
constexpr double lapse4 = 0.001536;

// Change of standard temperature per foot of climb in the layer holding h, deg R/ft.
double lapserate(double h);

// Standard temperature at h, deg R.
double temperature(double h);

// Standard static pressure at h over P0; exactly 1 at 0 ft. Throws std::overflow_error
// only absurdly far below sea level; underflows to 0 far above 154199 ft.
double pressureratio(double h);

// Standard density at h, slug/ft^3: 144 * pressureratio * P0 / R / temperature.
double density(double h);

// Pressure ratio across part of a gradient layer: tempratio^((-g0 / R) / lapse),
// tempratio being upper-end over lower-end temperature.
double pressureratio_linearlapse(double tempratio, double g0, double R, double lapse);

// Pressure ratio across deltah ft of an isothermal layer at Tbegin deg R:
// exp(((-g0 * deltah) / R) / Tbegin). Note the argument order.
double pressureratio_zerolapse(double Tbegin, double deltah, double g0, double R);

// Bisection for the x between low and high with |func(x) - val| <= 1e-10. Each pass
// evaluates func at high, low, then the midpoint, and moves the end whose side of val
// (by copy-sign, high end first) matches the midpoint's. If neither end does, a pass
// leaves the bracket unchanged, or the residual is not a number (a not-a-number target or
// function value), writes "failed" to standard output and returns the midpoint. Failures
// thrown by func pass through.
double findval(const std::function<double(double)>& func, double val, double low, double high);

}  // namespace vestrel
