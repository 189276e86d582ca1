// The verdict on a speed point as the window says it: the two result lines and the details
// under them, in the pilot's units. A renderer of the verdict, as the card's report is: the
// warnings' sentences are those of their table (solver/warnings.h), and it adds no rule of
// its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/units.h"
#include "solver/verdict.h"

namespace vestrel {

// The two result lines, "Wind @ 2500 ft: ..." and "Calibration @  87 kts: ...", in u. In
// kt the K of KCAS and KIAS names the unit; in another, it follows the correction.
std::pair<std::string, std::string> resultlines(const PointVerdict& v, const Units& u);

// The true airspeeds, then the warnings, the one that matters most first; a point without
// warnings then gives the one sigma of its correction and wind, four legs reported the
// mean and spread of their three-leg combinations as a published sheet prints them, and
// four legs that disagree each combination's c. Speeds, altitudes and temperatures in u.
std::string detailstext(const PointVerdict& v, const Units& u);

// The sentences of one warning: one, or one for each combination that did not solve.
std::vector<std::string> warninglines(const Warning& w, const PointVerdict& v, const Units& u);

// "three" for 3: how many other legs a leg is held against.
std::string countword(int n);

}  // namespace vestrel
