// The updater's one-pass reading of the update list on the largest lists it takes (4 MB):
// the time against a plain read of the file's bytes, and the peak memory that the reading adds
// against the list's own size. Each list is read in a process of its own, so that one list's
// peak does not hide another's.
#include "updater/transfer_component.h"
#include "updater/update_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    const char* name;
    QByteArray line; // repeated until the list is full
};

const Shape Shapes[] = {
    {"empty lines", "\r\n"},
    {"one-letter keys", "a=\n"},
    {"entries", "Upweb1=stories|x*http://h/f/x.mp3\n"},
};

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void WriteList(const QString& path, const QByteArray& line) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray head = "[upver]\r\nver=2\r\nQuantity=10000\r\n[uptest]\r\n";
    file.write(head);
    QByteArray block;
    while (block.size() < (64 << 10)) {
        block += line;
    }
    qint64 left = MaxListTransferBytes - head.size();
    while (left > 0) {
        left -=
            file.write(block.left(static_cast<qsizetype>(std::min<qint64>(left, block.size()))));
    }
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Reads the list in this process and prints: milliseconds of the raw read, of the one-pass
// read, and the peak memory in KiB that the one-pass read added.
int Measure(const QString& path) {
    const auto rawStart = Clock::now();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const qsizetype rawSize = file.readAll().size();
    const auto rawTime = Clock::now() - rawStart;
    const long before = PeakKib();
    const auto start = Clock::now();
    const UpdateList list = ReadUpdateList(path);
    const auto time = Clock::now() - start;
    std::printf("%f %f %ld %d\n", Ms(rawTime), Ms(time), PeakKib() - before,
                static_cast<int>(list.Usable() && rawSize > 0));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2) {
        return Measure(QString::fromLocal8Bit(argv[1]));
    }
    QTemporaryDir dir;
    const double listMib = static_cast<double>(MaxListTransferBytes) / (1 << 20);
    for (const Shape& shape : Shapes) {
        const QString path = dir.filePath(QStringLiteral("zqUpdata.ini"));
        WriteList(path, shape.line);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {path});
        child.waitForFinished(60000);
        double rawMs = 0, ms = 0;
        long kib = 0;
        int usable = 0;
        std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %ld %d", &rawMs, &ms, &kib,
                    &usable);
        const double mib = static_cast<double>(kib) / 1024;
        std::printf("4 MB list of %-16s read %8.2f ms vs %6.2f ms raw %7.2fx; "
                    "peak +%6.1f MiB vs %.0f MiB list %5.2fx  (target <= 5x)%s\n",
                    shape.name, ms, rawMs, ms / rawMs, mib, listMib, mib / listMib,
                    usable ? "" : "  NOT READ");
    }
    return 0;
}
