// Points off the curve, as a new user writes them: the example track's notes with a
// temperature in Celsius under oat_f, or an altitude in metres under alt_ft, and a card
// written in Celsius beside the example card. The calibration names the point, leaves it out
// of the curve and says what to check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/tests/folder.h"
#include "card/report.h"

namespace vestrel {
namespace {

const std::string examples = VESTREL_EXAMPLES;

// text with its first line that starts with from starting with to instead.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find("\n" + from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

// The calibration of files, the track's by the notes given.
Calibration calibrated(const std::vector<std::string>& paths, const std::string& notespath = {}) {
  std::vector<InputRead> inputs;
  for (const std::string& p : paths) inputs.push_back(lookat(p, {0, true}));
  std::optional<InputFile> notes;
  if (!notespath.empty()) notes = lookatnotes(notespath);
  readinputs(inputs, notes, {});
  for (const InputRead& in : inputs) EXPECT_EQ(in.failure, "") << in.path;
  return calibrationof(inputs);
}

const std::string check =
    " (over 3): left out of the fit. Check its temperature, pressure altitude and airspeed: one "
    "typed in another unit (deg C for F, m for ft, mph for kt) moves c so";

struct Noted {
  const char* name;
  const char* row;      // the start of the notes' row written otherwise
  const char* written;  // how it is written
  int point;            // the point off the curve
  const char* note;     // what the line under the table says of it, before check
};

void PrintTo(const Noted& k, std::ostream* os) { *os << k.name; }

class NotesOffTheCurve : public testing::TestWithParam<Noted> {};

// The example track's five points with one row of its notes in another unit: that point is
// off the curve, named and left out, and the other four hold the example curve.
TEST_P(NotesOffTheCurve, NameThePointAndLeaveItOut) {
  const Noted& k = GetParam();
  Folder folder;
  const std::string notes =
      folder.write("notes.csv", edited(contents(examples + "/notes.csv"), k.row, k.written));
  const Calibration c = calibrated({examples + "/track.gpx"}, notes);
  ASSERT_EQ(c.rows.size(), 5u);
  ASSERT_EQ(c.fits.size(), 1u);
  for (const CardRow& r : c.rows) {
    SCOPED_TRACE(r.point);
    EXPECT_EQ(r.offcurve, r.point == k.point);
    EXPECT_EQ(r.warning, r.point == k.point ? "off the curve" : "");
    EXPECT_EQ(r.note, r.point == k.point ? k.note + check : "");
  }
  const CorrectionFit& fit = c.fits.front().fit;
  EXPECT_EQ(fit.points, 4);
  EXPECT_EQ(fit.degree, 2);  // of the five points it had
  ASSERT_EQ(fit.offcurve.size(), 1u);
  // The four points left hold the airplane's curve, 0.0008 (KIAS - 60)^2 - 0.13 (KIAS - 60)
  // + 2.5, to the track's own few hundredths.
  for (const double kias : {60.0, 90.0, 130.0}) {
    const double x = kias - 60;
    EXPECT_NEAR(fitvalue(fit, kias), 0.0008 * x * x - 0.13 * x + 2.5, 0.1) << kias;
  }
  const std::string table = cardtable(c.rows, c.fits);
  EXPECT_NE(table.find("Left out of the fit (legs disagree, no fit, implausible, solver error or "
                       "off the curve): point " +
                       std::to_string(k.point) + "\nPoint " + std::to_string(k.point) + ": " +
                       k.note + check + "\n"),
            std::string::npos)
      << table;
}

const Noted noted[] = {
    {"TemperatureInCelsius", "10:09,75,45", "10:09,75,7", 2,
     "off the curve: c lies +3.02 kt from the curve of the other points, 5.9 times its 1 sigma"},
    {"AltitudeInMetres", "10:14,90,45,4500", "10:14,90,45,1372", 3,
     "off the curve: c lies +5.28 kt from the curve of the other points, 9.1 times its 1 sigma"},
};

INSTANTIATE_TEST_SUITE_P(ExampleTrack, NotesOffTheCurve, testing::ValuesIn(noted),
                         [](const testing::TestParamInfo<Noted>& info) {
                           return std::string(info.param.name);
                         });

// Both rows at once: among five points the two can hold up a quadratic between them as well
// as the other three can, so that no one point is the odd one out. None is left out, and the
// fit says its points lie off one curve and what to check.
TEST(TwoNotesOffTheCurve, AmongFiveAreNotToldApart) {
  Folder folder;
  std::string text = contents(examples + "/notes.csv");
  text = edited(edited(text, "10:09,75,45", "10:09,75,7"), "10:14,90,45,4500", "10:14,90,45,1372");
  const Calibration c = calibrated({examples + "/track.gpx"}, folder.write("notes.csv", text));
  for (const CardRow& r : c.rows) EXPECT_FALSE(r.offcurve) << r.point;
  const CorrectionFit& fit = c.fits.front().fit;
  EXPECT_EQ(fit.points, 5);
  EXPECT_GT(fit.unsettled, 3);
  EXPECT_GT(fit.sigmascale, 3);  // and its band says how far they scatter
  const std::string table = cardtable(c.rows, c.fits);
  EXPECT_NE(table.find("\nOff one curve: a point lies "), std::string::npos) << table;
  EXPECT_NE(table.find("more than one is off, or too few are left to tell.\nCheck each point's "
                       "temperature, pressure altitude and airspeed.\n"),
            std::string::npos)
      << table;
}

// A card whose every leg has its temperature in Celsius, 7 for 45 F, beside the example card:
// each of its points lies off the curve of the example's, by 3 to 4 kt, and is left out; the
// curve is the example's own.
TEST(CardOffTheCurve, ACardInCelsiusBesideTheExample) {
  Folder folder;
  const std::string celsius =
      "# The --help example's three points, their temperature written in Celsius\n"
      "point,leg,kias,gs,track,oat_f,alt_ft\n"
      "1,1,70,85,9,7,4500\n1,2,70,85,111,7,4500\n1,3,70,61,240,7,4500\n"
      "2,1,90,104,7,7,4500\n2,2,90,104,113,7,4500\n2,3,90,81,240,7,4500\n"
      "3,1,110,124,6,7,4500\n3,2,110,124,114,7,4500\n3,3,110,101,240,7,4500\n";
  const Calibration c = calibrated({examples + "/card.csv", folder.write("celsius.csv", celsius)});
  ASSERT_EQ(c.rows.size(), 11u);
  int off = 0;
  for (const CardRow& r : c.rows) {
    SCOPED_TRACE(r.source);
    const bool celsiuscard = r.source.find("celsius.csv") != std::string::npos;
    EXPECT_EQ(r.offcurve, celsiuscard);
    if (r.offcurve) {
      ++off;
      EXPECT_EQ(r.warning, "off the curve");
      EXPECT_EQ(r.note.rfind("off the curve: c lies +", 0), 0u) << r.note;
    }
  }
  EXPECT_EQ(off, 3);
  const CorrectionFit& fit = c.fits.front().fit;
  EXPECT_EQ(fit.points, 8);
  EXPECT_EQ(fit.unsettled, 0);
  for (const OffCurve& o : fit.offcurve) {
    EXPECT_GT(o.residual, 2.5);
    EXPECT_LT(o.residual, 5);
  }
}

}  // namespace
}  // namespace vestrel
