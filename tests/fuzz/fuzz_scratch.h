#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>

// A folder for the files of one fuzz target, in memory-backed storage where there is some:
// the code under test syncs what it writes.
inline QString FuzzScratchTemplate(const char* target) {
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QLatin1Char('/') + QLatin1String(target) + QStringLiteral("-XXXXXX");
}

// A property that fails ends the run as a crash, so that libFuzzer keeps the input.
inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}
