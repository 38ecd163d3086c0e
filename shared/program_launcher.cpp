#include "shared/program_launcher.h"

#include "shared/file_names.h"
#include "shared/run_directory.h"

#include <QDir>
#include <QProcessEnvironment>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList SearchFolders() {
    QStringList folders{RunDirectory()};
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are dropped, since their meaning would change with the working
        // directory.
        if (QDir::isAbsolutePath(folder)) {
            folders << folder;
        }
    }
    return folders;
}

bool IsProgram(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    return bytes && IsRegularFile(path) && ::access(bytes->constData(), X_OK) == 0;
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
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
            if (IsProgram(path)) {
                return path;
            }
        }
    }
    return {};
}

// Started by the bytes of its path (Qt's own start would turn bytes that are not UTF-8 into
// others) and detached through a child that ends at once, so no ended program is left waiting.
void SystemProgramLauncher::Start(const QString& bareName) {
    const std::optional<QByteArray> program = KernelPath(ResolveProgram(bareName));
    if (!program || program->isEmpty()) {
        return;
    }
    char* const arguments[] = {const_cast<char*>(program->constData()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            ::setsid();
            ::execv(arguments[0], arguments);
        }
        ::_exit(0);
    }
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
}
