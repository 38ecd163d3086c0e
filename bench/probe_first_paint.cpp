// The player as its main() builds it, on the run directory given, until both of its windows
// have painted once.
#include "bench/first_paint_clock.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "player/player.h"
#include "shared/program_launcher.h"
#include "shared/run_directory.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    if (argc > 1) {
        SetRunDirectory(QString::fromLocal8Bit(argv[1]));
    }
    FirstPaintClock clock({QStringLiteral("MainWindow"), QStringLiteral("CatalogWindow")});
    StreamVolume volume;
    Mpg123Player media(volume);
    SystemProgramLauncher launcher;
    Player player(media, volume, launcher);
    QTimer::singleShot(0, &player, &Player::Start);
    return app.exec();
}
