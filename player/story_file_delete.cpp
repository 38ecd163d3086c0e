/*
 * Tests the path, resolves its folder alone and unlinks the name in that resolved folder, so the
 * folder checked is the folder used.
 */
#include "player/story_file_delete.h"

#include "shared/file_names.h"
#include "shared/run_directory.h"

bool DeleteStoryFile(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (slash < 0 || !name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive) ||
        !IsRegularFile(path)) {
        return false;
    }
    // For "/a.mp3" the part before the slash is empty, so the root is named outright.
    const QString folder = ResolvedPath(slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (!LiesInside(ResolvedPath(RunDirectory()), folder)) {
        return false;
    }
    return RemoveFile(folder.endsWith(QLatin1Char('/')) ? folder + name
                                                        : folder + QLatin1Char('/') + name);
}
