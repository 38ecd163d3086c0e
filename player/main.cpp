#include "mpg123_player.h"
#include "player.h"
#include "program_launcher.h"
#include "stream_volume.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    StreamVolume volume;
    Mpg123Player media(volume);
    SystemProgramLauncher launcher;
    Player player(media, volume, launcher);
    player.Start();
    app.exec();
    return 0;
}
