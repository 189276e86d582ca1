// vestrel-card: an airplane's airspeed calibration from test cards, from the flights' own
// data logs, or from a GPS track and the pilot's notes, one or many in one reduction.
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "cli/inputs.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/usage.h"
#include "files/textinput.h"
#include "files/writefile.h"
#include "flightlog/report.h"
#include "trend/flights.h"
#include "trend/trend.h"

namespace {

constexpr int badinput = 2;  // a bad card, log, track or notes, bad options: nothing written
constexpr int cannotwrite = 1;
constexpr int nopoint = 1;  // logs or tracks without a speed point: nothing found, as grep says

// Standard output, all of it; false with errno when it could not be written.
bool writeout(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

int outfailure() {
  std::fprintf(stderr, "%s: standard output: cannot write: %s\n", vestrel::program,
               std::strerror(errno));
  return cannotwrite;
}

// Painting needs the application object, not a display: without a platform of the caller's
// choice it paints off-screen, so the command runs on a server too.
void startpainting(std::optional<QGuiApplication>& app, char* argv0) {
  static int qtargc = 1;  // our own arguments are not the toolkit's
  static char* qtargv[] = {argv0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  // Starting off-screen, the toolkit warns of its own set-up (no runtime folder of a
  // desktop session, say): nothing of the card's, so not the user's business.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
          std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
      });
  app.emplace(qtargc, qtargv);
  qInstallMessageHandler(previous);
  std::setlocale(LC_NUMERIC, "C");  // the toolkit takes the user's; our texts are C's
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard stream would hand its number to the next file opened, and the
  // table or a message would go into that file: each is held on /dev/null instead.
  const bool outclosed = ::fcntl(STDOUT_FILENO, F_GETFD) < 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd) return cannotwrite;
  // A reader gone or a file size limit is a failed write to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  vestrel::Options o;
  std::vector<vestrel::Output> outputs;
  std::vector<vestrel::InputRead> inputs;
  vestrel::Calibration calibration;
  std::vector<vestrel::TrendFlight> flights;
  std::vector<vestrel::AirframeTrend> trends;
  try {
    o = vestrel::readoptions(argc, argv);
    if (outclosed) {
      errno = EBADF;
      return outfailure();
    }
    if (o.help) return writeout(std::string(vestrel::usage) + vestrel::help) ? 0 : outfailure();
    outputs = vestrel::checkoutputs(o);
    if (!o.plan.empty()) {  // a flight to come: no file to read
      std::optional<QGuiApplication> app;
      startpainting(app, argv[0]);
      std::vector<vestrel::OutputFile> files;
      for (const vestrel::Output& out : outputs) files.push_back(out.file);
      try {
        vestrel::writefiles(files, vestrel::outputcontents(o, outputs, calibration));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return cannotwrite;
      }
      return writeout(vestrel::plantext(o)) ? 0 : outfailure();
    }
    inputs = vestrel::lookatinputs(o, outputs);
    vestrel::checkkinds(o, inputs);
    std::optional<vestrel::InputFile> notes = vestrel::opennotes(o, outputs);
    vestrel::readwithprogress(inputs, notes, o, isatty(STDERR_FILENO));
    if (const std::string failed = vestrel::failures(inputs); !failed.empty()) {
      std::fputs(failed.c_str(), stderr);
      return badinput;
    }
    if (!o.trend.empty()) {
      flights = vestrel::trendflights(inputs, o.airframe, o.calibration);
      trends = vestrel::trendof(flights, o.trendoptions);
    } else {
      calibration = vestrel::calibrationof(inputs, o.title, o.calibration);
    }
  } catch (const vestrel::TrendRefused& e) {  // said as the command's own refusals are
    std::fprintf(stderr, "%s: %s\n", vestrel::program, e.what());
    return badinput;
  } catch (const vestrel::CalibrationRefused& e) {  // said as the command's own refusals are
    std::fprintf(stderr, "%s: %s\n", vestrel::program, e.what());
    return badinput;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return badinput;
  }

  std::optional<QGuiApplication> app;
  if (!o.plot.empty() || !o.legsplot.empty() || !o.report.empty() || !o.trendplot.empty())
    startpainting(app, argv[0]);
  try {
    std::vector<vestrel::OutputFile> files;
    for (const vestrel::Output& out : outputs) files.push_back(out.file);
    vestrel::writefiles(files, o.trend.empty() ? vestrel::outputcontents(o, outputs, calibration)
                                               : vestrel::trendcontents(outputs, flights, trends));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return cannotwrite;
  }
  if (!o.trend.empty()) {
    if (!writeout(vestrel::trendtext(flights, trends))) return outfailure();
    const bool charted =
        std::any_of(trends.begin(), trends.end(),
                    [](const vestrel::AirframeTrend& t) { return !t.points.empty(); });
    return charted ? 0 : nopoint;
  }
  if (!writeout(vestrel::calibrationtext(o, inputs, calibration))) return outfailure();
  // The table holds every point; a card cannot.
  const std::string leftout =
      calibration.log ? vestrel::flightlogcardleftout(*calibration.log) : std::string();
  if (!o.legs.empty() && !leftout.empty())
    std::fprintf(stderr, "%s: --legs '%s': %s\n", vestrel::program,
                 vestrel::shownname(o.legs).c_str(), leftout.c_str());
  return calibration.rows.empty() ? nopoint : 0;
}
