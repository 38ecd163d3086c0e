#include "shared/installed_version.h"

#include "shared/settings.h"

namespace {
const QString VersionSection = QStringLiteral("软件版本");
const QString VersionKey = QStringLiteral("版本");
} // namespace

QString ReadInstalledVersion() {
    return ReadSetting(VersionSection, VersionKey);
}

void WriteInstalledVersion(const QString& version) {
    WriteSetting(VersionSection, VersionKey, version);
}
