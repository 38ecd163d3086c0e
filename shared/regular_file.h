#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading a file whose place anyone may have filled with anything. Only a regular file, or a
// link that leads to a regular file inside `folder`, is read: a fifo, a device, a folder, or a
// link that leads out or nowhere is refused without being opened, and the open never blocks.
// A read that fails or stops short of the file's size, and a file above maxBytes, is failed.
struct RegularFileRead {
    enum Result { Read, Missing, Refused, Failed };
    Result result = Missing;
    QByteArray bytes;   // the whole file when Read
    QString targetPath; // the regular file that was read, links resolved, when Read
};

// A descriptor for reading a regular file, links followed, or -1. A fifo or a device is refused
// without blocking, also one put in the file's place after a look.
int OpenRegularFile(const QString& path);

RegularFileRead ReadRegularFile(const QString& path, const QString& folder, qint64 maxBytes);
// As above, with the folder that holds path as the one that links must stay in.
RegularFileRead ReadRegularFileInItsFolder(const QString& path, qint64 maxBytes);

// The bytes of a regular file inside the run directory, at most maxBytes of them. Links are
// followed as long as they end at a regular file inside the run directory. Anything else gives
// nothing, and gives it at once: a file outside, a folder, a fifo or a device (never waited
// on), a file larger than maxBytes.
std::optional<QByteArray> ReadRunDirectoryFile(const QString& path, qint64 maxBytes);
