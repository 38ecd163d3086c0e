/*
 * Carries a signal from its handler to the GUI thread. The constructor opens the socket pair,
 * attaches the notifier and installs the handler last; the destructor goes the opposite way. The
 * sockets are file-level because a signal handler is given no object to find them through.
 */
#include "shared/termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read on the GUI thread.
int sockets[2] = {-1, -1};

void OnSignal(int) {
    // The write can change errno, which the interrupted code may be about to test.
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: with the buffer full a report is pending already.
    [[maybe_unused]] const ssize_t written = ::write(sockets[0], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Handled) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) {
        return; // the signals keep their default handling
    }
    notifier_ = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    SetHandler(OnSignal);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    // Comes first, so that no later signal makes the handler write to a closed descriptor.
    SetHandler(SIG_DFL);
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void TerminationSignals::OnReadable() {
    char bytes[64];
    // Reads until the socket is empty, so signals that piled up raise received() once and the
    // notifier does not fire again for old bytes.
    while (::read(sockets[1], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT received();
}
