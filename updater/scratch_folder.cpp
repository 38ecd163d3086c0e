#include "updater/scratch_folder.h"

#include "shared/file_names.h"
#include "shared/run_directory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace {
constexpr qsizetype FolderNameLength = 32;
} // namespace

QString ScratchFolder() {
    // A folder per run directory, named by its path: two installations never share a list.
    const QByteArray hash =
        QCryptographicHash::hash(EncodeFileName(RunDirectory()), QCryptographicHash::Sha256);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QLatin1Char('/') + QString::fromLatin1(hash.toHex().left(FolderNameLength)) +
                     QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

QString ListFilePath() {
    return ScratchFolder() + QStringLiteral("zqUpdata.ini");
}
