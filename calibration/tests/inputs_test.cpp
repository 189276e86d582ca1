// The files of a calibration read on the cores: each in its own slot in the order given,
// its points given their configuration and source, a failure its own; and the pool beneath.
#include "calibration/inputs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calibration/parallel.h"
#include "calibration/tests/folder.h"
#include "card/tests/flowncard.h"

namespace vestrel {
namespace {

const std::string examples = VESTREL_EXAMPLES;
constexpr InputLimits anysize{0, true};

std::vector<InputRead> lookedat(const std::vector<std::string>& paths) {
  std::vector<InputRead> inputs;
  for (const std::string& path : paths) inputs.push_back(lookat(path, anysize));
  return inputs;
}

// What a progress hears, in the order it hears it.
struct Heard {
  std::mutex lock;
  std::vector<std::pair<std::size_t, std::size_t>> points, files;
  ReadProgress progress() {
    return {[this](std::size_t done, std::size_t count) {
              const std::lock_guard<std::mutex> hold(lock);
              points.emplace_back(done, count);
            },
            [this](std::size_t done, std::size_t count) {
              const std::lock_guard<std::mutex> hold(lock);
              files.emplace_back(done, count);
            }};
  }
};

std::vector<std::pair<std::size_t, std::size_t>> counted(std::size_t count) {
  std::vector<std::pair<std::size_t, std::size_t>> said;
  for (std::size_t done = 1; done <= count; ++done) said.emplace_back(done, count);
  return said;
}

// Cards of 1 to 16 points, more than the cores of most machines, each read into its own slot
// whatever order they finish in; a card's heading gives its title and date, and among several
// files each row is given its file, by name, and point.
TEST(Reading, SeveralFilesEachInItsOwnSlotInTheOrderGiven) {
  const Folder folder;
  ASSERT_FALSE(folder.path.empty());
  std::vector<std::string> paths;
  for (std::size_t n = 1; n <= 16; ++n) {
    Flight flight = exampleflight();
    flight.speeds.clear();
    for (std::size_t p = 0; p < n; ++p) flight.speeds.push_back(60 + 4.0 * static_cast<double>(p));
    paths.push_back(folder.write("c" + std::to_string(n) + ".csv",
                                 "# title: card " + std::to_string(n) + "\n# date: 2024-05-" +
                                     std::to_string(10 + n) + "\n" + flowncard(flight, true)));
  }
  std::vector<InputRead> inputs = lookedat(paths);
  std::optional<InputFile> notes;
  Heard heard;
  readinputs(inputs, notes, {}, heard.progress());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const InputRead& in = inputs[i];
    const std::size_t n = i + 1;
    SCOPED_TRACE(in.path);
    EXPECT_EQ(in.failure, "");
    EXPECT_EQ(in.title, "card " + std::to_string(n));
    EXPECT_EQ(in.date, "2024-05-" + std::to_string(10 + n));
    EXPECT_EQ(in.line, in.path + ": test card, " + std::to_string(n) +
                           (n == 1 ? " speed point" : " speed points"));
    ASSERT_EQ(in.rows.size(), n);
    for (const CardRow& r : in.rows) {
      EXPECT_EQ(r.source, "c" + std::to_string(n) + ".csv point " + std::to_string(r.point));
      EXPECT_EQ(r.config, "");  // a card names its own
    }
    EXPECT_NEAR(in.rows.back().kias, 60 + 4.0 * static_cast<double>(n - 1), 1e-9);
    EXPECT_FALSE(in.log);
  }
  EXPECT_EQ(heard.files, counted(16));
  EXPECT_TRUE(heard.points.empty());
}

// A log's and a track's points take the configuration given where they name none (the notes
// name the track's first), a card's never; among several files a log's row is given the time
// its point began, each of its legs the time it began, and neither keeps its log.
TEST(Reading, LogsAndTracksTakeTheConfigurationWhereTheyNameNone) {
  const Folder folder;
  ASSERT_FALSE(folder.path.empty());
  std::string noted = contents(examples + "/notes.csv");
  for (const char* start : {"10:09", "10:14", "10:19", "10:24"}) {
    const std::size_t row = noted.find(std::string("\n") + start);
    ASSERT_NE(row, std::string::npos);
    noted.erase(noted.find(",flaps up", row), 9);
  }
  const std::string notespath = folder.write("notes.csv", noted);
  std::vector<InputRead> inputs =
      lookedat({folder.write("card.csv", contents(examples + "/card.csv")),
                folder.write("flight.csv", contents(examples + "/flight.csv")),
                folder.write("track.gpx", contents(examples + "/track.gpx"))});
  std::optional<InputFile> notes = lookatnotes(notespath);
  readinputs(inputs, notes, {{}, "flaps 20", 0});
  for (const InputRead& in : inputs) {
    EXPECT_EQ(in.failure, "") << in.path;
    EXPECT_FALSE(in.log) << in.path;
  }
  const InputRead &card = inputs[0], &log = inputs[1], &track = inputs[2];
  ASSERT_EQ(card.rows.size(), 8u);
  for (const CardRow& r : card.rows) {
    EXPECT_EQ(r.config, "");
    ASSERT_EQ(r.flown.size(), 4u);
    for (const RowLeg& leg : r.flown) EXPECT_EQ(leg.start, "");  // a card keeps no clock
  }
  EXPECT_EQ(log.line, log.path + ": Garmin data log (GDU 1040), 16 steady legs, 5 speed points");
  EXPECT_EQ(log.date, "2024-05-04");
  ASSERT_EQ(log.rows.size(), 5u);
  const char* logstarts[] = {"10:04:00", "10:09:00", "10:14:00", "10:19:00", "10:24:00"};
  for (const CardRow& r : log.rows) {
    EXPECT_EQ(r.config, "flaps 20");
    EXPECT_EQ(r.source, std::string("flight.csv ") + logstarts[r.point - 1]);
    EXPECT_FALSE(r.magnetic);  // made true with the log's variation
    // Its legs began each after the one before, the first when the point did.
    ASSERT_GE(r.flown.size(), 3u);
    EXPECT_EQ(r.flown.front().start, logstarts[r.point - 1]);
    for (std::size_t k = 1; k < r.flown.size(); ++k)
      EXPECT_LT(r.flown[k - 1].start, r.flown[k].start) << r.point;
  }
  EXPECT_EQ(track.line, track.path + ": GPX track by the notes " + notespath +
                            ", 16 steady legs, 5 speed points");
  ASSERT_EQ(track.rows.size(), 5u);
  for (const CardRow& r : track.rows)
    EXPECT_EQ(r.config, r.point == 1 ? "flaps up" : "flaps 20") << r.point;
  EXPECT_EQ(track.rows.front().source, "track.gpx 10:03:55");
  EXPECT_EQ(track.rows.front().flown.front().start, "10:03:55");
}

// Two files of one name in different folders are told apart by their paths as given; a log
// of magnetic tracks without a variation gives winds from magnetic north.
TEST(Reading, FilesOfOneNameAndMagneticWinds) {
  const Folder folder;
  ASSERT_FALSE(folder.path.empty());
  ASSERT_TRUE(std::filesystem::create_directory(folder.path + "/may4"));
  ASSERT_TRUE(std::filesystem::create_directory(folder.path + "/may9"));
  std::string novariation = contents(examples + "/flight.csv");
  for (std::size_t at = 0; (at = novariation.find(",  13.0\n", at)) != std::string::npos;)
    novariation.replace(at, 8, ",  1e300\n");
  std::vector<InputRead> inputs =
      lookedat({folder.write("may4/flight.csv", contents(examples + "/flight.csv")),
                folder.write("may9/flight.csv", novariation),
                folder.write("card.csv", contents(examples + "/card.csv"))});
  std::optional<InputFile> notes;
  readinputs(inputs, notes, {});
  for (const InputRead& in : inputs) ASSERT_EQ(in.failure, "") << in.path;
  EXPECT_EQ(inputs[0].rows.front().source, inputs[0].path + " 10:04:00");
  EXPECT_EQ(inputs[2].rows.front().source, "card.csv point 1");
  for (const CardRow& r : inputs[0].rows) EXPECT_FALSE(r.magnetic);
  ASSERT_FALSE(inputs[1].rows.empty());
  for (const CardRow& r : inputs[1].rows) EXPECT_TRUE(r.magnetic);
  for (const CardRow& r : inputs[2].rows) EXPECT_FALSE(r.magnetic);
}

// A file alone keeps its log, its rows no source, and says how far its points are.
TEST(Reading, OneFileKeepsItsLog) {
  std::vector<InputRead> inputs = lookedat({examples + "/flight.csv"});
  std::optional<InputFile> notes;
  Heard heard;
  readinputs(inputs, notes, {}, heard.progress());
  const InputRead& in = inputs.front();
  ASSERT_EQ(in.failure, "");
  ASSERT_TRUE(in.log);
  EXPECT_EQ(in.log->points.size(), 5u);
  ASSERT_EQ(in.rows.size(), 5u);
  for (const CardRow& r : in.rows) {
    EXPECT_EQ(r.source, "");
    EXPECT_EQ(r.config, "");
  }
  EXPECT_EQ(heard.points, counted(5));
  EXPECT_TRUE(heard.files.empty());
}

// A file that fails at its look, at its read, or because it was replaced in between, is marked
// so in its own lines, without rows, and the others are read on; the progress counts it.
TEST(Reading, AFileThatFailsFailsAlone) {
  const Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string card = contents(examples + "/card.csv");
  std::string bad = card;
  bad.replace(bad.find("\n1,1,60,76,"), 11, "\n1,1,60,7S,");  // the first leg's ground speed
  const std::string replaced = folder.write("replaced.csv", card);
  const std::string linked = folder.write("linked.csv", card);
  std::vector<InputRead> inputs =
      lookedat({folder.write("good.csv", card), folder.path + "/missing.csv",
                folder.write("bad.csv", bad), replaced, linked});
  ASSERT_EQ(std::rename(folder.write("other.csv", card).c_str(), replaced.c_str()), 0);
  // Swapped for a link to a file no reader knows: neither read nor quoted.
  const std::string secret = folder.write("secret", "root:$6$hash:19000:0:99999:7:::\n");
  ASSERT_EQ(std::remove(linked.c_str()), 0);
  ASSERT_EQ(::symlink(secret.c_str(), linked.c_str()), 0);
  std::optional<InputFile> notes;
  Heard heard;
  readinputs(inputs, notes, {}, heard.progress());
  EXPECT_EQ(inputs[0].failure, "");
  EXPECT_EQ(inputs[0].rows.size(), 8u);
  const std::string failures[] = {
      folder.path + "/missing.csv: cannot read: No such file or directory",
      folder.path + "/bad.csv:3:8: gs '7S' is not a number",
      replaced + ": cannot read: replaced since it was looked at",
      linked + ": cannot read: replaced since it was looked at"};
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    EXPECT_EQ(inputs[i].failure, failures[i - 1]);
    EXPECT_TRUE(inputs[i].rows.empty()) << inputs[i].path;
  }
  EXPECT_EQ(heard.files, counted(4));
}

// Every piece once, on no more threads than the cores, the first on the caller's.
TEST(Parallel, EachPieceOnceOnTheCores) {
  EXPECT_GE(cores(), 1u);
  for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(1000)}) {
    std::vector<std::atomic<int>> done(count);
    std::mutex lock;
    std::set<std::thread::id> threads;
    inparallel(count, [&](std::size_t i) {
      ++done[i];
      const std::lock_guard<std::mutex> hold(lock);
      threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i], 1) << i << " of " << count;
    EXPECT_LE(threads.size(), std::max<std::size_t>(std::min(cores(), count), 1));
    if (count == 1) {
      EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    }
  }
}

}  // namespace
}  // namespace vestrel
