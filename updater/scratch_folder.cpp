#include "updater/scratch_folder.h"

#include <QDir>
#include <QStandardPaths>

QString ScratchFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

QString ListFilePath() {
    return ScratchFolder() + QStringLiteral("zqUpdata.ini");
}
