// Runs one whole update in a process of its own, with the files it may write limited to
// FILE_SIZE_LIMIT bytes as on a disk that fills up: the upgrade button is pressed at once,
// every message is answered and printed, and the program ends once the updater is idle again
// or has ended itself. Usage: update_in_child RUN_DIRECTORY FILE_SIZE_LIMIT [WATCHDOG_MS]
#include "shared/dialogs.h"
#include "shared/program_launcher.h"
#include "shared/run_directory.h"
#include "updater/transfer_component.h"
#include "updater/updater.h"
#include "updater/updater_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <sys/resource.h>

namespace {

constexpr int DefaultWatchdogMs = 60000;

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class AnsweringDialogs : public Dialogs {
  public:
    DialogAnswer Show(QWidget*, const QString& text, const QString&, DialogIcon,
                      DialogButtons buttons) override {
        Print(QStringLiteral("message ") + text);
        if (buttons == DialogButtons::YesNo) {
            return DialogAnswer::Yes;
        }
        // A message that leaves the updater idle ends the run through the cancel button.
        QTimer::singleShot(0, [this] {
            if (updater && updater->window() && updater->window()->upgradeButton->isEnabled()) {
                updater->window()->cancelButton->click();
            }
        });
        return DialogAnswer::Ok;
    }
    Updater* updater = nullptr;
};

class PrintingLauncher : public ProgramLauncher {
  public:
    void Start(const QString& bareName) override { Print(QStringLiteral("start ") + bareName); }
};

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    SetRunDirectory(QString::fromLocal8Bit(argv[1]));
    const rlim_t limit = std::strtoull(argv[2], nullptr, 10);
    const rlimit fileSize{limit, limit};
    // Past the limit a write fails with EFBIG instead of ending the process.
    if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
        return 2;
    }
    const std::unique_ptr<ServerCheck> check = CreateCurlServerCheck();
    AnsweringDialogs dialogs;
    PrintingLauncher launcher;
    int exitCode = 3;
    Updater updater(&CreateCurlTransfer, *check, dialogs, launcher, [&](int code) {
        exitCode = code;
        QTimer::singleShot(0, &app, [&] { app.exit(); });
    });
    dialogs.updater = &updater;
    updater.Start();
    QTimer::singleShot(0, [&] { updater.window()->upgradeButton->click(); });
    const int watchdogMs = argc > 3 ? std::atoi(argv[3]) : DefaultWatchdogMs;
    QTimer::singleShot(watchdogMs, [&] {
        Print(QStringLiteral("still running"));
        app.exit();
    });
    app.exec();
    updater.ExitCleanup();
    Print(QStringLiteral("exit %1").arg(exitCode));
    return exitCode;
}
