#pragma once

#include <QString>
#include <QtGlobal>

// Reads of one file fail at the system call, as on a worn USB stick: once the first goodBytes
// bytes of the file have been read, read(2) returns -1 with EIO, or ends the file early. Only
// the file's inode is hit, so reads of every other file, and of a file renamed over it, go on.
// One armed file at a time. With onlyPass n, only the n-th pass over the file fails (a pass
// begins with a read at its start, so each whole read of the file is one); the others go on.
class FailingReads {
  public:
    enum class Ending { Error, EarlyEnd };
    explicit FailingReads(const QString& path, qint64 goodBytes = 0, Ending ending = Ending::Error,
                          int onlyPass = 0);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};
