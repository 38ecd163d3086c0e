// Linked with the updater's own main: once the window shows, it ends the program the way
// PROBE_ENDING names ("cancel" presses 取消, "close" sends the window a close request, "upgrade"
// presses 升级 and leaves the end to the test, "upgrade-and-ask" does so too and, once the files
// download, presses 取消 and prints "asking" while the question is open, "image" reads a file of no
// known image format, so that Qt asks every image plugin it can find, and then presses 取消), and
// at exit it prints whether the event loop had returned and the application object was gone.
// PROBE_RUN_DIRECTORY, when set, is the run directory in place of the program's folder.
#include "shared/run_directory.h"
#include "updater/updater_window.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

bool eventLoopReturned = false;

void ReportAtExit() {
    std::printf("event loop returned: %s\napplication gone: %s\n", eventLoopReturned ? "yes" : "no",
                QCoreApplication::instance() ? "no" : "yes");
    std::fflush(stdout);
}

// Presses 取消 once the file queue runs (下载 is disabled then); the question stays open.
void AskOnceDownloading(UpdaterWindow* window) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll] {
        if (!window->upgradeButton->isEnabled()) {
            poll->stop();
            std::printf("asking\n");
            std::fflush(stdout);
            window->cancelButton->click();
        }
    });
    poll->start(20);
}

void EndThroughTheWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<UpdaterWindow*>(widget)) {
            const QByteArray ending = qgetenv("PROBE_ENDING");
            if (ending == "close") {
                window->close();
            } else if (ending == "upgrade" || ending == "upgrade-and-ask") {
                window->upgradeButton->click();
                if (ending == "upgrade-and-ask") {
                    AskOnceDownloading(window);
                }
            } else {
                if (ending == "image") {
                    QImage(QCoreApplication::applicationFilePath());
                }
                window->cancelButton->click();
            }
            return;
        }
    }
    std::printf("no updater window\n");
}

void InstallProbe() {
    if (qEnvironmentVariableIsSet("PROBE_RUN_DIRECTORY")) {
        SetRunDirectory(qEnvironmentVariable("PROBE_RUN_DIRECTORY"));
    }
    std::atexit(ReportAtExit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { eventLoopReturned = true; });
    QTimer::singleShot(0, &EndThroughTheWindow);
}

} // namespace

// Runs inside the application object's constructor, before main goes on.
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
