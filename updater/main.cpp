#include "shared/dialogs.h"
#include "shared/program_launcher.h"
#include "shared/qt_translation.h"
#include "updater/transfer_component.h"
#include "updater/updater.h"

#include <QApplication>
#include <curl/curl.h>

int main(int argc, char** argv) {
    // Before any thread: the transfers run on threads of their own.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    InstallQtTranslation(app);
    const std::unique_ptr<ServerCheck> serverCheck = CreateCurlServerCheck();
    MessageBoxDialogs dialogs;
    SystemProgramLauncher launcher;
    Updater updater(&CreateCurlTransfer, *serverCheck, dialogs, launcher, &QCoreApplication::exit);
    updater.Start();
    return app.exec();
}
