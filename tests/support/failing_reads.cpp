/*
 * Defines read for the whole test program, so that reads of one chosen file can be made to fail.
 * The FailingReads constructor records the file's device and inode with the limits and arms last;
 * the destructor disarms. Reads that are not to fail go straight to the kernel by system call,
 * since calling read would come back here.
 */
#include "tests/support/failing_reads.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> armed{false};
dev_t failingDevice = 0;
ino_t failingInode = 0;
off_t goodLimit = 0;
bool endEarly = false;
int failingPass = 0; // 0: every pass
std::atomic<int> passes{0};

bool IsFailingFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == failingDevice && info.st_ino == failingInode;
}

} // namespace

// Every read of the test program, the libraries' included, comes here first.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    if (armed.load() && IsFailingFile(fd)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const int pass = at == 0 ? ++passes : passes.load();
        if (failingPass != 0 && pass != failingPass) {
            return ::syscall(SYS_read, fd, buffer, count);
        }
        if (at < 0 || at >= goodLimit) {
            if (endEarly) {
                return 0;
            }
            errno = EIO;
            return -1;
        }
        // With a limit of 4096 and 4000 bytes already read, a request for 1000 is cut to 96; the
        // next read then fails.
        count = std::min(count, static_cast<size_t>(goodLimit - at));
    }
    return ::syscall(SYS_read, fd, buffer, count);
}

FailingReads::FailingReads(const QString& path, qint64 goodBytes, Ending ending, int onlyPass) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return;
    }
    failingDevice = info.st_dev;
    failingInode = info.st_ino;
    goodLimit = static_cast<off_t>(goodBytes);
    endEarly = ending == Ending::EarlyEnd;
    failingPass = onlyPass;
    passes.store(0);
    armed.store(true);
}

FailingReads::~FailingReads() {
    armed.store(false);
}
