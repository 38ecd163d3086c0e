// Writes keys of the settings file in an endless loop until it is killed. It says "ready" once
// the first write is done, so that a kill lands in the middle of the later ones.
#include "shared/run_directory.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    SetRunDirectory(QString::fromLocal8Bit(argv[1]));
    const int keys = QString::fromLatin1(argv[2]).toInt();
    if (keys < 1) {
        return 2;
    }
    for (long long n = 0;; ++n) {
        const int k = static_cast<int>(n % keys) + 1;
        // Values of changing length, so that a torn file could not keep its old size.
        const QString value = QStringLiteral("w%1-%2-").arg(n).arg(k) +
                              QString(static_cast<int>(n % 7) * 40, QLatin1Char('x'));
        WriteSetting(QStringLiteral("播放列表"), QStringLiteral("歌曲%1").arg(k), value);
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
