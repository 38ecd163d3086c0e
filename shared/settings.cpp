/*
 * Each call builds the settings path afresh from the run directory and hands it to the INI
 * functions, so a changed run directory counts from the next call on.
 */
#include "shared/settings.h"

#include "shared/ini_file.h"
#include "shared/run_directory.h"

QString SettingsFilePath() {
    return RunPath(QString::fromUtf8(SettingsFileName));
}

QString ReadSetting(const QString& section, const QString& key) {
    return IniRead(SettingsFilePath(), section, key);
}

void WriteSetting(const QString& section, const QString& key, const QString& value) {
    IniWrite(SettingsFilePath(), section, key, value);
}

void WriteSettings(const QString& section, const QList<std::pair<QString, QString>>& keys) {
    IniWriteKeys(SettingsFilePath(), section, keys);
}
