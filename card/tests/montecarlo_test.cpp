// Does the stated sigma cover the truth as often as it claims? Speed points flown in the
// forward model with reading errors drawn from the reading model, written to a hundredth as
// a card holds them, read and reduced as any card is, and each correction held against the
// one the airplane was flown with, by its readings' part of the +/- (only reading errors are
// drawn here; curvemontecarlo_test.cpp draws the error budget's too). A fixed seed makes
// every run the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/reduce.h"
#include "core/angles.h"
#include "core/tests/draw.h"
#include "solver/solver.h"

namespace vestrel {
namespace {

// One gross error, on one leg of every point.
enum class Gross { none, groundspeed, swappedtrack };

struct Case {
  const char* name;
  int legs;
  Gross gross;
  double gssd;  // the ground speed's sigma the legs are read with, kt, and written as gs_sd
  int points;
};

struct Flown {
  double c;  // the airplane's correction, kt
  int bad;   // the leg with the gross error, 1 to legs; 0 for none
};

std::string hundredth(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// A track as written, its whole degrees with two neighbouring digits swapped: 117.25 as
// 171.25. Empty when no swap gives another track a card takes.
std::string swapped(const std::string& written, Draw& draw) {
  const std::size_t point = written.find('.');
  std::vector<std::string> choices;
  for (std::size_t i = 0; i + 1 < point; ++i) {
    std::string s = written;
    std::swap(s[i], s[i + 1]);
    if (s != written && s[0] != '0' && std::stod(s) <= cardtrackmax) choices.push_back(s);
  }
  if (choices.empty()) return "";
  return choices[static_cast<std::size_t>(draw.uniform(0, 1) * choices.size())];
}

// The cards of a case, its points flown at random speeds, corrections, winds, altitudes and
// temperatures on legs evenly round the compass (from a random heading, each within 5 deg),
// as read and with the case's gross error on one leg, and what each point was flown with.
struct Cards {
  std::string clean, gross;
};

Cards flowncards(const Case& k, Draw& draw, std::vector<Flown>& flown) {
  const std::string header = "point,leg,kias,gs,track,oat_f,alt_ft" +
                             std::string(k.gssd != gssigma ? ",gs_sd" : "") + "\n";
  Cards cards{header, header};
  for (int p = 1; p <= k.points; ++p) {
    const double kias = draw.uniform(70, 150), c = draw.uniform(-5, 5);
    const double windfrom = draw.uniform(0, 360), windspeed = draw.uniform(0, 25);
    const double alt = std::round(draw.uniform(1000, 10000)),
                 tempF = std::round(draw.uniform(0, 80));
    const double start = draw.uniform(0, 360);
    int bad = k.gross == Gross::none ? 0 : 1 + static_cast<int>(draw.uniform(0, 1) * k.legs);
    std::vector<std::vector<std::string>> rows;
    for (int leg = 1; leg <= k.legs; ++leg) {
      const double heading = start + 360.0 * leg / k.legs + draw.uniform(-5, 5);
      const auto [gs, track] = gndspeedtrack(kias + c, heading, alt, tempF, windfrom, windspeed);
      const double readgs = gs + draw.normal(k.gssd);
      const double readtrack = std::fmod(track + draw.normal(tracksigma) + 360, 360);
      const double readkias = kias + draw.normal(iassigma);
      rows.push_back({hundredth(readkias), hundredth(readgs), hundredth(readtrack)});
    }
    const std::vector<std::vector<std::string>> clean = rows;
    if (k.gross == Gross::groundspeed) {
      std::string& gs = rows[bad - 1][1];
      gs = hundredth(std::stod(gs) + (draw.uniform(0, 1) < 0.5 ? -10 : 10));
    } else if (k.gross == Gross::swappedtrack) {
      // On a leg whose track has digits to swap, from the one drawn on.
      for (int tries = 0; tries < k.legs; ++tries, bad = bad % k.legs + 1) {
        const std::string other = swapped(rows[bad - 1][2], draw);
        if (other.empty()) continue;
        rows[bad - 1][2] = other;
        break;
      }
    }
    for (int leg = 1; leg <= k.legs; ++leg) {
      const std::string rest = "," + hundredth(tempF) + "," + hundredth(alt) +
                               (k.gssd != gssigma ? "," + hundredth(k.gssd) : "") + "\n";
      const auto line = [&](const std::vector<std::string>& r) {
        return std::to_string(p) + "," + std::to_string(leg) + "," + r[0] + "," + r[1] + "," +
               r[2] + rest;
      };
      cards.clean += line(clean[leg - 1]);
      cards.gross += line(rows[leg - 1]);
    }
    flown.push_back({c, bad});
  }
  return cards;
}

// A confident wrong correction: one given (the legs not called disagreeing) and off the
// airplane's by more than twice its sigma and half a knot, unless it stands on the others
// once the leg the error is on was named suspect. A wrong leg named does not excuse it.
bool confidentlywrong(const CardRow& r, const Flown& truth) {
  const double off = std::fabs(r.c - truth.c);
  const bool pinned =
      r.warning.find("leg " + std::to_string(truth.bad) + " suspect") != std::string::npos;
  return off > 2 * r.csigmareadings && off > 0.5 && !(truth.bad > 0 && pinned);
}

struct Figures {
  int points = 0, reported = 0;
  int within1 = 0, within2 = 0;  // reported points whose c is within 1 or 2 sigma of the truth
  int flagged = 0;               // called disagreeing or given a suspect leg
  int confidentwrong = 0;        // points with a confident wrong c
  int madewrong = 0;             // of them, those read without the gross error whose c is not one
  double share(int n, int of) const { return of > 0 ? static_cast<double>(n) / of : NAN; }
};

Figures run(const Case& k) {
  Draw draw;
  for (char ch : std::string(k.name)) draw.bits.discard(static_cast<unsigned char>(ch));
  std::vector<Flown> flown;
  const Cards cards = flowncards(k, draw, flown);
  std::vector<bool> wrongwithout(flown.size());
  if (k.gross != Gross::none)
    for (const CardRow& r : reducecard(parsecard(cards.clean, "clean.csv")))
      wrongwithout[static_cast<std::size_t>(r.point) - 1] =
          confidentlywrong(r, flown[static_cast<std::size_t>(r.point) - 1]);
  Figures f;
  for (const CardRow& r : reducecard(parsecard(cards.gross, "montecarlo.csv"))) {
    const std::size_t i = static_cast<std::size_t>(r.point) - 1;
    const Flown& truth = flown[i];
    ++f.points;
    const bool disagree = r.warning.find("legs disagree") != std::string::npos;
    const bool suspect = r.warning.find("suspect") != std::string::npos;
    if (disagree || suspect) ++f.flagged;
    if (!std::isfinite(r.c)) continue;
    ++f.reported;
    const double off = std::fabs(r.c - truth.c);
    if (off <= r.csigmareadings) ++f.within1;
    if (off <= 2 * r.csigmareadings) ++f.within2;
    if (confidentlywrong(r, truth)) {
      ++f.confidentwrong;
      if (!wrongwithout[i]) ++f.madewrong;
    }
  }
  std::printf(
      "%-22s %d points, %d with c: within 1 sigma %.1f%%, 2 sigma %.1f%%; flagged "
      "%.1f%%",
      k.name, f.points, f.reported, 100 * f.share(f.within1, f.reported),
      100 * f.share(f.within2, f.reported), 100 * f.share(f.flagged, f.points));
  if (k.gross != Gross::none)
    std::printf("; a confident wrong c %.1f%%, made so by the error %.1f%%",
                100 * f.share(f.confidentwrong, f.points), 100 * f.share(f.madewrong, f.points));
  std::printf("\n");
  return f;
}

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

std::string nameof(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class CleanPoints : public testing::TestWithParam<Case> {};

// One sigma covers the truth in 62 to 80% of points and two in 91 to 99%, round the 68 and
// 95% a sigma claims, and at most 3% are called disagreeing or suspect.
TEST_P(CleanPoints, AreCoveredAsTheSigmaClaims) {
  const Figures f = run(GetParam());
  EXPECT_GE(f.share(f.within1, f.reported), 0.62);
  EXPECT_LE(f.share(f.within1, f.reported), 0.80);
  EXPECT_GE(f.share(f.within2, f.reported), 0.91);
  EXPECT_LE(f.share(f.within2, f.reported), 0.99);
  EXPECT_LE(f.share(f.flagged, f.points), 0.03);
}

const Case clean[] = {
    {"ThreeLegs", 3, Gross::none, gssigma, 400},
    {"FourLegs", 4, Gross::none, gssigma, 400},
    {"FiveLegs", 5, Gross::none, gssigma, 400},
    {"EightLegs", 8, Gross::none, gssigma, 400},
    // Ground speeds read to a knot, and the card says so.
    {"FiveLegsReadToAKnot", 5, Gross::none, 1.0, 400},
};

INSTANTIATE_TEST_SUITE_P(MonteCarlo, CleanPoints, testing::ValuesIn(clean), nameof);

class OneGrossError : public testing::TestWithParam<Case> {};

// A ground speed 10 kt off leaves a confident wrong c in at most 1% of points; two digits of
// a track swapped, in at most 6% of four-leg points and 4% of five-leg ones (a swap that
// moves a tip along the wind's circle, as on a leg flown nearly along the wind, no test can
// see: the one-wind chi-square on two degrees of freedom sees only how far the tip leaves the
// circle, and five legs measure 3.2%). Counted are the points the error makes so: the
// reading errors alone leave a confident wrong c in the few points two sigma does not cover.
TEST_P(OneGrossError, SeldomLeavesAConfidentWrongCorrection) {
  const Case& k = GetParam();
  const Figures f = run(k);
  const double most = k.gross == Gross::groundspeed ? 0.01 : k.legs == 4 ? 0.06 : 0.04;
  EXPECT_LE(f.share(f.madewrong, f.points), most);
}

const Case gross[] = {
    {"FourLegsGroundSpeed", 4, Gross::groundspeed, gssigma, 400},
    {"FiveLegsGroundSpeed", 5, Gross::groundspeed, gssigma, 400},
    {"EightLegsGroundSpeed", 8, Gross::groundspeed, gssigma, 400},
    {"FourLegsSwappedTrack", 4, Gross::swappedtrack, gssigma, 400},
    {"FiveLegsSwappedTrack", 5, Gross::swappedtrack, gssigma, 400},
};

INSTANTIATE_TEST_SUITE_P(MonteCarlo, OneGrossError, testing::ValuesIn(gross), nameof);

}  // namespace
}  // namespace vestrel
