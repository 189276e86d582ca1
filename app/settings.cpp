#include "settings.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace vestrel {

namespace {

// Why the settings at path may not be read or written; empty when they may.
std::string settingsfault(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0)
    return errno == ENOENT ? std::string() : std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (status.st_size > settingslimit)
    return "larger than " + std::to_string(settingslimit / 1024) + " KiB";
  return "";
}

}  // namespace

Settings readsettings() {
  Settings kept;
  kept.path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QLatin1String(settingsname);
  kept.fault = settingsfault(kept.path);
  if (!kept.fault.empty()) return kept;
  const QSettings stored(kept.path, QSettings::NativeFormat);
  const auto value = [&stored](const char* key) {
    return stored.value(QLatin1String(key)).toString();
  };
  kept.speed = value(speedkey);
  kept.temperature = value(temperaturekey);
  kept.altitude = value(altitudekey);
  kept.folder = value(folderkey);
  kept.oat = value(oatkey);
  return kept;
}

void keepsettings(const QString& path,
                  std::initializer_list<std::pair<const char*, QString>> values) {
  if (path.isEmpty() || !settingsfault(path).empty()) return;
  QSettings settings(path, QSettings::NativeFormat);
  for (const auto& [key, value] : values) settings.setValue(QLatin1String(key), value);
}

}  // namespace vestrel
