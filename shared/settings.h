#pragma once

#include <QString>

// The shared settings file of both programs, in the run directory.
inline constexpr char SettingsFileName[] = "设置.ini";

QString SettingsFilePath();
QString ReadSetting(const QString& section, const QString& key);
// Nothing looks at whether the write succeeded; it never leaves a half-written file.
void WriteSetting(const QString& section, const QString& key, const QString& value);
