#pragma once

#include <QByteArray>
#include <QString>

// A folder whose name is GBK bytes, as unpacked from an old archive, made inside parent. Qt's
// file classes cannot name such bytes, so everything here goes by them, and the folder is
// removed by them at the end (QTemporaryDir cannot remove it).
class NoUtf8Folder {
  public:
    explicit NoUtf8Folder(const QString& parent);
    ~NoUtf8Folder();
    NoUtf8Folder(const NoUtf8Folder&) = delete;
    NoUtf8Folder& operator=(const NoUtf8Folder&) = delete;

    bool Made() const { return made_; }
    QString Path() const { return path_; }
    QString File(const QString& relative) const { return path_ + u'/' + relative; }
    // Writes bytes to a file below the folder, creating its folders.
    QString Write(const QString& relative, const QByteArray& bytes) const;
    // The whole file; empty when it cannot be read.
    QByteArray Read(const QString& relative) const;
    bool Exists(const QString& relative) const;
    bool IsExecutable(const QString& relative) const;

  private:
    QString path_;
    bool made_ = false;
};
