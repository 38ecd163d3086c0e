// Linked with the updater's own main: once the window shows, it ends the program the way
// PROBE_ENDING names ("cancel" presses 取消, "close" sends the window a close request), and at
// exit it prints whether the event loop had returned and the application object was gone.
#include "updater/updater_window.h"

#include <QApplication>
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

void EndThroughTheWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<UpdaterWindow*>(widget)) {
            if (qgetenv("PROBE_ENDING") == "close") {
                window->close();
            } else {
                window->cancelButton->click();
            }
            return;
        }
    }
    std::printf("no updater window\n");
}

void InstallProbe() {
    std::atexit(ReportAtExit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { eventLoopReturned = true; });
    QTimer::singleShot(0, &EndThroughTheWindow);
}

} // namespace

// Runs inside the application object's constructor, before main goes on.
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
