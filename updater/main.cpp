#include "shared/dialogs.h"
#include "shared/plugin_folders.h"
#include "shared/program_launcher.h"
#include "shared/qt_translation.h"
#include "shared/termination_signals.h"
#include "updater/transfer_component.h"
#include "updater/updater.h"
#include "updater/updater_window.h"

#include <QApplication>
#include <QTimer>
#include <curl/curl.h>

int main(int argc, char** argv) {
    // Before any thread: the transfers run on threads of their own.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    KeepPluginsToQtsOwnFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    InstallQtTranslation(app);
    const std::unique_ptr<ServerCheck> serverCheck = CreateCurlServerCheck();
    MessageBoxDialogs dialogs;
    SystemProgramLauncher launcher;
    Updater updater(&CreateCurlTransfer, *serverCheck, dialogs, launcher, &QCoreApplication::exit);
    // A logout, Ctrl-C or a closed terminal ends the updater at once: a running transfer ends
    // and takes its working file with it. The window is not destroyed here, as an open message
    // box, its child, would go with it in the middle of its own loop; leaving the event loop
    // ends that loop too, and main's end takes the window.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &updater, [&updater] {
        if (UpdaterWindow* w = updater.window()) {
            w->progressTimer->stop();
            w->listTimer->stop();
        }
        updater.ExitCleanup();
        QCoreApplication::exit(0);
    });
    updater.Start();
    return app.exec();
}
