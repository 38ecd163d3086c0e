#pragma once

#include <QByteArray>
#include <QString>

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

RegularFileRead ReadRegularFile(const QString& path, const QString& folder, qint64 maxBytes);
