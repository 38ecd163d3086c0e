/*
 * ReplaceFile drives the other functions: it notes the old file's mode, gets a descriptor from
 * CreateWorkingFile, fills the file through WriteAll, then syncs, closes and renames it. The
 * working file lies in the target's own folder, since a rename cannot cross file systems. Whoever
 * calls CreateWorkingFile owns the descriptor and the file it made.
 */
#include "shared/working_file.h"

#include "shared/file_names.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries with another random name before a working file is given up.
constexpr int WorkingNameTries = 16;

QString WorkingFilePath(const QString& target) {
    const QFileInfo info(target);
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    for (int i = 0; i < 8; ++i) {
        // sizeof counts the closing NUL; the minus 1 keeps it out of the draw.
        random += QLatin1Char(
            Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(Letters) - 1))]);
    }
    // This adds 15 bytes, so with a NAME_MAX of 255 a name of 240 bytes still fits and one of 241
    // does not.
    const QString named =
        QLatin1Char('.') + info.fileName() + QLatin1Char('.') + random + QStringLiteral(".part");
    // A target whose name is near the longest a folder takes gets a working name without it.
    const QString name = EncodeFileName(named).size() <= NAME_MAX
                             ? named
                             : QLatin1Char('.') + random + QStringLiteral(".part");
    return info.path() + QLatin1Char('/') + name;
}

} // namespace

int CreateWorkingFile(const QString& target, mode_t mode, QString* working) {
    for (int attempt = 0; attempt < WorkingNameTries; ++attempt) {
        const QString path = WorkingFilePath(target);
        // Ends without another try, as a new random part would not remove a control character that
        // came from the target's name.
        if (HoldsControlCharacter(QFileInfo(path).fileName())) {
            return -1;
        }
        const int fd = OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *working = path;
            return fd;
        }
        // Only a name already taken is worth another draw.
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // write may take fewer bytes than asked, so the next round starts after those it took.
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes) {
    const std::optional<QByteArray> target = KernelPath(path);
    struct stat info {};
    const bool exists = target && ::stat(target->constData(), &info) == 0;
    QString working;
    const int fd = CreateWorkingFile(path, 0666, &working);
    if (fd < 0) {
        return false;
    }
    // fchmod sets the old mode in full, while a mode given at creation is cut by the umask. The
    // first step that fails skips the rest.
    const bool written = (!exists || ::fchmod(fd, info.st_mode & 07777) == 0) &&
                         WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) &&
                         ::fsync(fd) == 0;
    // Closed even after a failed write; its result counts too, because close can report a late
    // write error.
    const bool closed = ::close(fd) == 0;
    if (written && closed && RenameFile(working, path)) {
        return true;
    }
    RemoveFile(working);
    return false;
}
