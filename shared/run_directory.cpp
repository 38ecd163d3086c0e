#include "shared/run_directory.h"

#include "shared/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <climits>
#include <unistd.h>

namespace {
QString& Override() {
    static QString folder;
    return folder;
}

// Qt's own answer turns bytes of the path that are not UTF-8 into U+FFFD, and no file is found
// in such a folder; the kernel's link to the program keeps the bytes.
QString ProgramFolder() {
    static const QString folder = [] {
        char target[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) {
            return QCoreApplication::applicationDirPath();
        }
        const QString path = DecodeFileName(QByteArrayView(target, length));
        return path.left(path.lastIndexOf(QLatin1Char('/')));
    }();
    return folder;
}
} // namespace

QString RunDirectory() {
    QString folder = Override().isEmpty() ? ProgramFolder() : Override();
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
