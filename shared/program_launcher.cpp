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

} // namespace

QString ResolveProgram(const QString& bareName) {
    if (bareName.isEmpty() || bareName.contains(QLatin1Char('/'))) {
        return {};
    }
    QStringList names{bareName};
    if (bareName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        names << bareName.chopped(4);
    }
    // Folder by folder, so that the run directory's program under either name comes first.
    for (const QString& folder : SearchFolders()) {
        for (const QString& name : names) {
            const QFileInfo info(folder + QLatin1Char('/') + name);
            if (info.isFile() && info.isExecutable()) {
                return info.absoluteFilePath();
            }
        }
    }
    return {};
}

void SystemProgramLauncher::Start(const QString& bareName) {
    const QString program = ResolveProgram(bareName);
    if (!program.isEmpty()) {
        QProcess::startDetached(program, {});
    }
}
