#include "media_player.h"
#include "player.h"
#include "program_launcher.h"

#include <QApplication>

namespace {
class SilentPlayer : public MediaPlayer, public SystemVolume {
  public:
    void Open(const QString&) override {}
    void Play(long long) override {}
    void Stop() override {}
    long long Length() const override { return 0; }
    long long Position() const override { return 0; }
    void SelectLine(int) override {}
    int FullScale() const override { return 65535; }
    void SetVolume(int, int) override {}
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    SilentPlayer media;
    SystemProgramLauncher launcher;
    Player player(media, media, launcher);
    player.Start();
    app.exec();
    return 0;
}
