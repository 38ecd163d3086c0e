#include "shared/regular_file.h"

#include "shared/file_names.h"
#include "shared/run_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool LeadsInside(const QString& folder, const QString& target) {
    return LiesInside(ResolvedPath(folder), target);
}

// The path to open: the file itself, or the regular file inside the folder that a link leads
// to; empty when the place holds nothing that may be read.
QString PlaceToOpen(const QString& path, const QString& folder, RegularFileRead::Result* result) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    struct stat info {};
    if (!bytes) {
        *result = RegularFileRead::Refused;
        return {};
    }
    if (::lstat(bytes->constData(), &info) != 0) {
        *result = errno == ENOENT ? RegularFileRead::Missing : RegularFileRead::Failed;
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        return path;
    }
    const QString target = S_ISLNK(info.st_mode) ? ResolvedPath(path) : QString();
    if (target.isEmpty() || !IsRegularFile(target) || !LeadsInside(folder, target)) {
        *result = RegularFileRead::Refused;
        return {};
    }
    return target;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads to the end of the file; false when a read fails or the file outgrows maxBytes.
bool ReadToEnd(int fd, qint64 expected, qint64 maxBytes, QByteArray* bytes) {
    // One byte more than expected, so that the end shows in the same pass.
    bytes->resize(static_cast<qsizetype>(expected) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes->size()) {
            bytes->resize(bytes->size() * 2);
        }
        const ssize_t n =
            ::read(fd, bytes->data() + used, static_cast<size_t>(bytes->size() - used));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            bytes->resize(used);
            return true;
        }
        used += n;
        if (used > maxBytes) {
            return false;
        }
    }
}

} // namespace

int OpenRegularFile(const QString& path) {
    const int fd = OpenFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

RegularFileRead ReadRegularFile(const QString& path, const QString& folder, qint64 maxBytes) {
    RegularFileRead read;
    const QString place = PlaceToOpen(path, folder, &read.result);
    if (place.isEmpty()) {
        return read;
    }
    read.result = RegularFileRead::Failed;
    // Not blocking on a fifo, nor following a link, that took the file's place meanwhile.
    const Descriptor file(
        OpenFile(place, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.result = RegularFileRead::Refused;
        return read;
    }
    if (info.st_size > maxBytes || !ReadToEnd(file.get(), info.st_size, maxBytes, &read.bytes) ||
        read.bytes.size() < info.st_size) {
        read.bytes.clear();
        return read;
    }
    read.result = RegularFileRead::Read;
    read.targetPath = place;
    return read;
}

RegularFileRead ReadRegularFileInItsFolder(const QString& path, qint64 maxBytes) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(slash == 0 ? 1 : slash);
    return ReadRegularFile(path, folder, maxBytes);
}

std::optional<QByteArray> ReadRunDirectoryFile(const QString& path, qint64 maxBytes) {
    const QString runDirectory = ResolvedPath(RunDirectory());
    const QString resolved = ResolvedPath(path);
    if (resolved == runDirectory || !LiesInside(runDirectory, resolved)) {
        return std::nullopt;
    }
    RegularFileRead read = ReadRegularFile(resolved, runDirectory, maxBytes);
    if (read.result != RegularFileRead::Read) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}
