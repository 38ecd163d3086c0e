#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh run directory for one test; the programs' code sees it as RunDirectory().
class TempRunDir {
  public:
    TempRunDir();
    ~TempRunDir();
    QString Path() const { return dir_.path(); }
    QString File(const QString& relative) const { return dir_.path() + u'/' + relative; }
    // Writes bytes to a file below the run directory, creating its folders.
    QString Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;
    void MakeFolder(const QString& relative) const;

  private:
    QTemporaryDir dir_;
};
