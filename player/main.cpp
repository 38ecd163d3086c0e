#include "player/main_window.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "player/player.h"
#include "shared/plugin_folders.h"
#include "shared/program_launcher.h"
#include "shared/qt_translation.h"
#include "shared/termination_signals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    KeepPluginsToQtsOwnFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    InstallQtTranslation(app);
    StreamVolume volume;
    Mpg123Player media(volume);
    SystemProgramLauncher launcher;
    Player player(media, volume, launcher);
    // A logout, Ctrl-C or a closed terminal ends the player as a close request does: the
    // session's playlist is saved.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &player, [&player] {
        if (MainWindow* w = player.mainWindow()) {
            w->close();
        } else {
            QCoreApplication::quit();
        }
    });
    // Started inside the event loop: the start-up's folder scan lets events run, and a close
    // request handled then must be able to end the loop.
    QTimer::singleShot(0, &player, &Player::Start);
    return app.exec();
}
