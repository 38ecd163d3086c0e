#include "updater/updater_settings.h"

#include "shared/ini_file.h"
#include "shared/run_directory.h"

namespace {
QString Read(const char* section, const char* key, const QString& fallback) {
    const QString value =
        IniRead(UpdaterSettingsFilePath(), QString::fromLatin1(section), QString::fromLatin1(key));
    // An empty value cannot override a fallback.
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString UpdaterSettingsFilePath() {
    return RunPath(QString::fromLatin1(UpdaterSettingsFileName));
}

QString BaseAddress() {
    QString address = Read("Server", "BaseAddress", QStringLiteral(TAVRIN_DEFAULT_BASE_ADDRESS));
    // Callers append relative paths such as "updata/zqupdata.txt" directly.
    if (!address.endsWith(QLatin1Char('/'))) {
        address += QLatin1Char('/');
    }
    return address;
}

QString AuthenticityPublicKey() {
    return Read("Authenticity", "PublicKey", QString());
}

QString TransferUserName() {
    // Read when InitGlobals fills the transfer record, so a later change does not reach transfers
    // of the same run.
    return Read("Transfer", "UserName", QStringLiteral("anonymous"));
}

QString TransferPassword() {
    return Read("Transfer", "Password", QStringLiteral("guest@example.com"));
}
