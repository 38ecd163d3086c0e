/*
 * Makes a temporary folder the run directory while the object lives, and reads and writes files
 * below it.
 */
#include "tests/support/temp_run_dir.h"

#include "shared/run_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempRunDir::TempRunDir() {
    SetRunDirectory(dir_.path());
}

TempRunDir::~TempRunDir() {
    // This sets an empty text, not the earlier directory, so two such objects must not overlap in
    // time.
    SetRunDirectory(QString());
}

QString TempRunDir::Write(const QString& relative, const QByteArray& bytes) const {
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

QByteArray TempRunDir::Read(const QString& relative) const {
    QFile file(File(relative));
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempRunDir::MakeFolder(const QString& relative) const {
    QDir().mkpath(File(relative));
}
