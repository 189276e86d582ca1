#include "atmosphere/atmosphere.h"

#include <cmath>
#include <cstdio>

#include "core/checkedmath.h"

namespace vestrel {

namespace {

// Lower breakpoint of the layer holding h (layers 2 to 5); a not-a-number lands in layer 5.
double layerbase(double h) {
  if (h <= layer2top) return layer1top;
  if (h <= layer3top) return layer2top;
  if (h <= layer4top) return layer3top;
  return layer4top;
}

// Not-a-number ends compare equal too, so a bracket stuck on them counts as unchanged.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

double failedsearch(double mid) {
  std::puts("failed");
  std::fflush(stdout);
  return mid;
}

}  // namespace

double lapserate(double h) {
  if (h <= layer1top) return lapse1;
  if (h <= layer2top) return 0.0;
  if (h <= layer3top) return lapse3;
  if (h <= layer4top) return lapse4;
  return 0.0;
}

// Each layer above the first starts from the layer below evaluated at its breakpoint,
// so layer 5 nests evaluations down to sea level.
double temperature(double h) {
  if (h <= layer1top) return T0 + lapserate(h) * (h - 0.0);
  const double hb = layerbase(h);
  return temperature(hb) + lapserate(h) * (h - hb);
}

double pressureratio(double h) {
  if (h <= layer1top)
    return pressureratio_linearlapse(checkeddiv(temperature(h), T0), g0, R, lapserate(h));
  const double hb = layerbase(h);
  const double lapse = lapserate(h);
  // Gradient layers take the temperature ratio to their own base, not to T0.
  const double across =
      lapse == 0.0
          ? pressureratio_zerolapse(temperature(hb), h - hb, g0, R)
          : pressureratio_linearlapse(checkeddiv(temperature(h), temperature(hb)), g0, R, lapse);
  return across * pressureratio(hb);
}

double density(double h) {
  // 144 converts psi to lbf/ft^2; evaluated left to right.
  return checkeddiv(144.0 * pressureratio(h) * P0 / R, temperature(h));
}

double pressureratio_linearlapse(double tempratio, double g0, double R, double lapse) {
  return checkedpow(tempratio, checkeddiv(checkeddiv(-g0, R), lapse));
}

double pressureratio_zerolapse(double Tbegin, double deltah, double g0, double R) {
  return checkedexp(checkeddiv(checkeddiv(-g0 * deltah, R), Tbegin));
}

double findval(const std::function<double(double)>& func, double val, double low, double high) {
  constexpr double tolerance = 1e-10;  // on |func(mid) - val|, not on the argument
  double mid = (high + low) / 2.0;
  double residual = std::fabs(func(mid) - val);
  // A not-a-number residual is no convergence: it cannot fall to the tolerance either.
  while (!(residual <= tolerance)) {
    const double fhigh = func(high);
    const double flow = func(low);
    mid = (high + low) / 2.0;
    const double fmid = func(mid);
    residual = std::fabs(fmid - val);
    // A not-a-number at the midpoint (or as the target) has no side to move an end by.
    if (std::isnan(residual)) return failedsearch(mid);
    // The side of the target by copy-sign: a zero difference counts as above.
    const double side = std::copysign(1.0, fmid - val);
    const double oldhigh = high;
    const double oldlow = low;
    if (std::copysign(1.0, fhigh - val) == side)
      high = mid;
    else if (std::copysign(1.0, flow - val) == side)
      low = mid;
    else
      return failedsearch(mid);
    // The bracket has stopped moving: every further pass would repeat this one.
    if (residual > tolerance && same(high, oldhigh) && same(low, oldlow)) return failedsearch(mid);
  }
  return mid;
}

}  // namespace vestrel
