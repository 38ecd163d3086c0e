#include "shared/program_launcher.h"

#include "shared/run_directory.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QStringList SearchFolders() {
    QStringList folders{RunDirectory()};
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) {
            folders << folder;
        }
    }
    return folders;
}

QString FindIn(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        if (info.isFile() && info.isExecutable()) {
            return info.absoluteFilePath();
        }
    }
    return {};
}

} // namespace

QString ResolveProgram(const QString& bareName) {
    if (bareName.isEmpty() || bareName.contains(QLatin1Char('/'))) {
        return {};
    }
    const QStringList folders = SearchFolders();
    QString found = FindIn(folders, bareName);
    if (found.isEmpty() && bareName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        found = FindIn(folders, bareName.chopped(4));
    }
    return found;
}

void SystemProgramLauncher::Start(const QString& bareName) {
    const QString program = ResolveProgram(bareName);
    if (!program.isEmpty()) {
        QProcess::startDetached(program, {});
    }
}
