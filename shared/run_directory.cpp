#include "shared/run_directory.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& Override() {
    static QString folder;
    return folder;
}
} // namespace

QString RunDirectory() {
    QString folder = Override().isEmpty() ? QCoreApplication::applicationDirPath() : Override();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

void SetRunDirectory(const QString& folder) {
    Override() = QDir::cleanPath(folder);
}

QString RunPath(const QString& name) {
    return RunDirectory() + QLatin1Char('/') + name;
}
