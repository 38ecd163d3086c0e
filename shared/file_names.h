#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/types.h>

// File names on disk are bytes. The programs hold them as QString without losing any: a name
// that is valid UTF-8 decodes as UTF-8, and each byte of a sequence that is not becomes one
// code unit U+DC80..U+DCFF (byte 0x80..0xFF), which valid UTF-8 never yields. Encoding turns
// those code units back into their bytes, so decoding and encoding give the same bytes again.
// QFile::decodeName replaces such bytes by U+FFFD, so paths of files that the programs found on
// disk must go through these functions, never through QFile::encodeName or QFile(path).
QString DecodeFileName(QByteArrayView bytes);
QByteArray EncodeFileName(const QString& name);

// The bytes of path as the kernel is to get them; none when they hold a NUL, where the kernel
// would end the path and so act on another file. Every call below goes through it.
std::optional<QByteArray> KernelPath(const QString& path);

// File operations on paths decoded as above; each fails on a path that holds a NUL.
bool IsFolder(const QString& path);       // a folder, links followed
bool IsRegularFile(const QString& path);  // a plain file, links followed
bool IsSymbolicLink(const QString& path); // the path itself is a link
qint64 FileSize(const QString& path);     // links followed; 0 when it cannot be looked at
// The absolute path with every link, "." and ".." resolved; empty when it does not exist.
QString ResolvedPath(const QString& path);
// open(2): the descriptor, or -1 with errno set (EINVAL for a NUL).
int OpenFile(const QString& path, int flags, mode_t mode = 0);
bool RenameFile(const QString& from, const QString& to);
bool RemoveFile(const QString& path);
bool MakeFolder(const QString& path);        // one level, as mkdir(2)
bool RemoveEmptyFolder(const QString& path); // as rmdir(2): only when empty
// Adds the execute permission for owner, group and others to the permissions it has.
bool AllowExecution(const QString& path);

// Whether the bytes of name hold a control character: one below 0x20, NUL included, or 0x7F.
bool HoldsControlCharacter(const QString& name);

// Whether path is folder itself or lies below it; both are absolute and already resolved.
// A sibling whose name begins with the folder's name ("/srv/runx" for "/srv/run") is outside.
bool LiesInside(const QString& folder, const QString& path);
