/*
 * Defines statx, stat, stat64, open64 and open for the test program, each of which calls the real
 * function and then reports the path to Looked. Looked runs the pending action when the path is
 * the armed one, and takes it away so that it runs once. A FirstLook object sets that shared state
 * and its destructor clears it.
 */
#include "tests/support/first_look.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex lock;
QByteArray armedPath;                // guarded by lock
std::function<void()> pendingAction; // guarded by lock
std::atomic<bool> armed{false};
std::atomic<bool> happened{false};
// Per thread, so that looks made by the action return at once while other threads are unaffected.
thread_local bool inAction = false;

template <typename Function> Function Real(const char* name) {
    // RTLD_NEXT finds the definition after this one; a plain lookup could find the wrapper itself
    // and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// open's third argument is there only when the file may be created.
unsigned int ModeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, unsigned int) : 0;
}

// Called after each look, with the errno that the look left.
void Looked(const char* path) {
    // The atomic is tested first, so looks take no lock while nothing is armed.
    if (!armed.load() || inAction || path == nullptr) {
        return;
    }
    std::function<void()> action;
    {
        const std::lock_guard guard(lock);
        // Paths are compared as text, so the same file under another spelling does not match.
        if (!pendingAction || armedPath != path) {
            return;
        }
        // Taken out under the lock, so only one thread can get the action, but run after the lock
        // is released.
        action = std::exchange(pendingAction, {});
        armed.store(false);
    }
    // The caller still has to see the errno of its own look, whatever the action did.
    const int savedErrno = errno;
    inAction = true;
    action();
    inAction = false;
    // Set only once the action has returned.
    happened.store(true);
    errno = savedErrno;
}

} // namespace

// The looks of the whole test program, the libraries' included, come here first.
extern "C" int statx(int dirfd, const char* path, int flags, unsigned int mask,
                     struct statx* buffer) noexcept {
    static const auto real =
        Real<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    const int result = real(dirfd, path, flags, mask, buffer);
    Looked(path);
    return result;
}

extern "C" int stat(const char* path, struct stat* buffer) noexcept {
    static const auto real = Real<int (*)(const char*, struct stat*)>("stat");
    const int result = real(path, buffer);
    Looked(path);
    return result;
}

extern "C" int stat64(const char* path, struct stat64* buffer) noexcept {
    static const auto real = Real<int (*)(const char*, struct stat64*)>("stat64");
    const int result = real(path, buffer);
    Looked(path);
    return result;
}

extern "C" int open64(const char* path, int flags, ...) {
    static const auto real = Real<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const unsigned int mode = ModeArgument(flags, arguments);
    va_end(arguments);
    const int result = real(path, flags, mode);
    Looked(path);
    return result;
}

extern "C" int open(const char* path, int flags, ...) {
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const unsigned int mode = ModeArgument(flags, arguments);
    va_end(arguments);
    const int result = real(path, flags, mode);
    Looked(path);
    return result;
}

FirstLook::FirstLook(const QByteArray& path, std::function<void()> action) {
    const std::lock_guard guard(lock);
    armedPath = path;
    pendingAction = std::move(action);
    happened.store(false);
    armed.store(true);
}

FirstLook::~FirstLook() {
    armed.store(false);
    const std::lock_guard guard(lock);
    // Releases what the action captured when no look ever came.
    pendingAction = {};
    armedPath.clear();
}

bool FirstLook::Happened() const {
    return happened.load();
}
