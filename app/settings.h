// The pilot's settings: the units chosen and the folder of the last file, kept between runs
// in one file, found as Qt's own settings are, from XDG_CONFIG_HOME or HOME. The file is read
// only when it is a regular file of at most settingslimit bytes: Qt would wait for ever on a
// FIFO for its writer, and read a file of any size whole.
#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <string>
#include <utility>

namespace vestrel {

inline constexpr char settingsname[] = "/vestrel/vestrel.conf";
inline constexpr qint64 settingslimit = 64 * 1024;  // the window writes a few lines

// The keys of what is kept: the units by their names, and a folder.
inline constexpr char speedkey[] = "units/speed";
inline constexpr char temperaturekey[] = "units/temperature";
inline constexpr char altitudekey[] = "units/altitude";
inline constexpr char folderkey[] = "files/folder";
// What the temperatures typed read: "indicated" (a panel gauge's) or "static" (the air's).
inline constexpr char oatkey[] = "readings/oat";

// What an earlier run kept, read once at the start.
struct Settings {
  QString path;       // of the settings file
  std::string fault;  // why it may be neither read nor written; empty when it may
  // The units chosen, by their names, and the folder; empty where nothing was kept.
  QString speed, temperature, altitude;
  QString folder;
  QString oat;  // as oatkey keeps it
};

// The settings as an earlier run left them; none yet is no fault (they are written when first
// chosen).
Settings readsettings();

// Writes values into the settings file at path, where it may be written: never over anything
// but a regular file, looked at again since the file may have been replaced since the start.
// Nothing when path is empty.
void keepsettings(const QString& path,
                  std::initializer_list<std::pair<const char*, QString>> values);

}  // namespace vestrel
