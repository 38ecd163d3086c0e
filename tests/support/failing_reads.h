#pragma once

#include <QString>
#include <QtGlobal>

// Reads of one file fail at the system call, as on a worn USB stick: once the first goodBytes
// bytes of the file have been read, read(2) returns -1 with EIO, or ends the file early. Only
// the file's inode is hit, so reads of every other file, and of a file renamed over it, go on.
// One armed file at a time.
class FailingReads {
  public:
    enum class Ending { Error, EarlyEnd };
    explicit FailingReads(const QString& path, qint64 goodBytes = 0, Ending ending = Ending::Error);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};
