#pragma once

#include <QList>
#include <QString>
#include <utility>

// The shared settings file of both programs, in the run directory.
inline constexpr char SettingsFileName[] = "设置.ini";

QString SettingsFilePath();
QString ReadSetting(const QString& section, const QString& key);
// Nothing looks at whether the write succeeded; it never leaves a half-written file.
void WriteSetting(const QString& section, const QString& key, const QString& value);
// Writes keys of one section in their order, as that many WriteSetting calls would, with one
// replacement of the file.
void WriteSettings(const QString& section, const QList<std::pair<QString, QString>>& keys);
