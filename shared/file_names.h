#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names on disk are bytes. The programs hold them as QString without losing any: a name
// that is valid UTF-8 decodes as UTF-8, and each byte of a sequence that is not becomes one
// code unit U+DC80..U+DCFF (byte 0x80..0xFF), which valid UTF-8 never yields. Encoding turns
// those code units back into their bytes, so decoding and encoding give the same bytes again.
// QFile::decodeName replaces such bytes by U+FFFD, so paths of files that the programs found on
// disk must go through these functions, never through QFile::encodeName or QFile(path).
QString DecodeFileName(QByteArrayView bytes);
QByteArray EncodeFileName(const QString& name);

// File operations on paths decoded as above.
bool IsFolder(const QString& path);      // a folder, links followed
bool IsRegularFile(const QString& path); // a plain file, links followed
// The absolute path with every link, "." and ".." resolved; empty when it does not exist.
QString ResolvedPath(const QString& path);
bool RemoveFile(const QString& path);
