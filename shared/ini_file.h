#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// INI files with the rules of the classic profile functions: section and key names match
// without regard to letter case, values are read without the blanks around them, a missing
// file, section or key reads as empty text. The file's bytes as a whole choose its encoding
// (IsUtf8Text); a write keeps the encoding and line endings, and a new file is UTF-8.
// Only a regular file, or a link to one inside the folder that holds the path, is read or
// written; anything else there (a fifo, a device, a folder, a link that leads out) reads as
// missing and is never written, and a file above 64 MB is not read. A write after a read that
// failed or stopped short is dropped, so the file stays as it was.
QString IniRead(const QString& path, const QString& section, const QString& key);

// Sets one key, adding key and section when missing; every other line stays byte for byte.
// False when the write was dropped or failed.
// A value with a line break is written as empty text: it cannot stand on one line.
// The new file replaces the old one by a rename, so a crash leaves the old or the new file.
bool IniWrite(const QString& path, const QString& section, const QString& key,
              const QString& value);

// Sets keys of one section in their order, as that many IniWrite calls would, but with one
// read and one replacement of the file: a long playlist is saved at once.
bool IniWriteKeys(const QString& path, const QString& section,
                  const QList<std::pair<QString, QString>>& keys);

// One read of an INI file for a caller that takes many values of it: Value gives what IniRead
// would give for the file as it was when the snapshot was taken, without reading it again.
class IniSnapshot {
  public:
    explicit IniSnapshot(const QString& path);
    QString Value(const QString& section, const QString& key) const;
    // The keys of a section that Value finds, case-folded, in no order.
    QStringList Keys(const QString& section) const;
    // The file is there but could not be read whole, or is no file that may be read: it reads
    // as missing, and a write to it would be dropped.
    bool Failed() const { return failed_; }

  private:
    QHash<QString, QHash<QString, QString>> sections_; // case-folded names
    bool failed_ = false;
};
