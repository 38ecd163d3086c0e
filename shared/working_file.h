#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

// A file is written under a working name beside its target and renamed into place only when
// whole, so a crash or a full disk never leaves half a file under the target's name.

// Creates a new working file for target: a hidden name with a random part that no file has
// (O_EXCL, never a link), so no file of the user's is opened. The descriptor, or -1; *working
// gets the path only on success.
int CreateWorkingFile(const QString& target, mode_t mode, QString* working);

// write(2) until all is written; false on an error or a full disk.
bool WriteAll(int fd, const char* data, size_t length);

// Replaces path with bytes through a working file, synced before the rename; the file keeps the
// permissions of the one it replaces. On any failure path stays as it was.
bool ReplaceFile(const QString& path, const QByteArray& bytes);
