#include "updater/update_entry.h"

#include "shared/file_names.h"
#include "shared/settings.h"
#include "shared/text_helpers.h"
#include "updater/updater_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

// Symbolic links nested deeper than this are taken as a loop.
constexpr int MaxLinkSteps = 40;

// The programs and the two settings files beside them; the player's playlist and volume, and
// the updater's server and key, are never replaced by a download. Nor is the file beside a
// program from which Qt takes its plugin and library folders.
const QList<QByteArray>& ProtectedNames() {
    static const QList<QByteArray> names = {
        "Tavrin",         "Tavrin.exe", "Mirelo",   "Mirelo.exe", UpdaterSettingsFileName,
        SettingsFileName, "qt.conf",    "qt6.conf",
    };
    return names;
}

// Compared on the bytes that reach the kernel, letters without regard to case.
bool IsProtectedName(const QString& name) {
    const QByteArray bytes = EncodeFileName(name);
    return std::any_of(ProtectedNames().cbegin(), ProtectedNames().cend(),
                       [&bytes](const QByteArray& protectedName) {
                           return bytes.compare(protectedName, Qt::CaseInsensitive) == 0;
                       });
}

// Walks the parts from the run directory on, resolving a part that is a symbolic link to its
// target before the next part is taken, as opening the path would.
QString ResolvePath(const QString& root, const QStringList& parts) {
    QString current = root;
    int linkSteps = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).path();
            continue;
        }
        current += (current.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        if (IsSymbolicLink(current)) {
            if (++linkSteps > MaxLinkSteps) {
                return {};
            }
            const QString target = ResolvedPath(current);
            if (target.isEmpty()) {
                return {}; // a dangling link could create its target anywhere
            }
            current = target;
        }
    }
    return current;
}

} // namespace

UpdateEntry CutUpdateEntry(const QString& entry) {
    const QString head = TextBefore(entry, QStringLiteral("*"));
    UpdateEntry parts;
    parts.subfolder = TextBefore(head, QStringLiteral("|"));
    parts.displayName = TextAfter(head, QStringLiteral("|"));
    parts.url = TextAfter(entry, QStringLiteral("*")).trimmed();
    // The count runs over the whole entry. For "data|Map*" and a URL with the path "/up/map.zip",
    // the scheme holds two slashes, the path start is the third and the one after "up" the fourth,
    // leaving "map.zip". A "/" in the subfolder would count as well.
    QString name = entry;
    for (int i = 0; i < 4; ++i) {
        name = TextAfter(name, QStringLiteral("/"));
    }
    parts.fileName = name;
    return parts;
}

QString EntryRelativePath(const UpdateEntry& entry) {
    return entry.subfolder + QLatin1Char('/') + entry.fileName;
}

QString ResolveInRunDirectory(const QString& runDirectory, const QString& relative) {
    const QString root = ResolvedPath(runDirectory);
    if (root.isEmpty() || HoldsControlCharacter(relative)) {
        return {};
    }
    QString parts = relative;
    parts.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString resolved = ResolvePath(root, parts.split(QLatin1Char('/')));
    return LiesInside(root, resolved) ? resolved : QString();
}

void RemoveMadeFolders(const QStringList& madeFolders) {
    for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder) {
        RemoveEmptyFolder(*folder);
    }
}

QString AllowedDownloadPath(const QString& runDirectory, const QString& relative) {
    const QString resolved = ResolveInRunDirectory(runDirectory, relative);
    const QFileInfo target(resolved);
    if (resolved.isEmpty() || target.path() != ResolvedPath(runDirectory)) {
        return resolved;
    }
    return IsProtectedName(target.fileName()) ? QString() : resolved;
}
