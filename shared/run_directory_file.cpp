#include "shared/run_directory_file.h"

#include "shared/file_names.h"
#include "shared/run_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBelow(const QString& resolved, QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return resolved.size() > folder.size() && resolved.startsWith(folder);
}

// Up to maxBytes + 1 bytes, so that a file that grew past the bound is told from one at it.
std::optional<QByteArray> ReadAtMost(int fd, qint64 maxBytes) {
    QByteArray bytes;
    char block[64 * 1024];
    while (bytes.size() <= maxBytes) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        bytes.append(block, static_cast<qsizetype>(n));
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ReadRunDirectoryFile(const QString& path, qint64 maxBytes) {
    const QString resolved = ResolvedPath(path);
    const QString runDirectory = ResolvedPath(RunDirectory());
    if (resolved.isEmpty() || runDirectory.isEmpty() || !IsBelow(resolved, runDirectory)) {
        return std::nullopt;
    }
    // Opening a fifo without O_NONBLOCK waits for a writer; the kind is checked on what was
    // opened, so a name swapped meanwhile cannot slip a device in.
    const int fd = ::open(EncodeFileName(resolved).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        bytes = ReadAtMost(fd, maxBytes);
    }
    ::close(fd);
    return bytes;
}
