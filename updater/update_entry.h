#pragma once

#include <QString>
#include <QStringList>

// An update entry of the list: subfolder "|" display name "*" URL.
struct UpdateEntry {
    QString subfolder;
    QString displayName;
    QString url;      // without the spaces around it
    QString fileName; // the text after the fourth "/" of the whole entry
};

UpdateEntry CutUpdateEntry(const QString& entry);

// Subfolder + "/" + file name: where below the run directory the entry's file goes.
QString EntryRelativePath(const UpdateEntry& entry);

// relative read below the run directory with "/" and "\" as separators, "." and ".."
// resolved and symbolic links followed as the file system would; empty when that leads out or
// when a name on the way holds a control character.
QString ResolveInRunDirectory(const QString& runDirectory, const QString& relative);

// Removes the folders made for an entry, given outermost first, from the innermost on, each
// only when it is empty.
void RemoveMadeFolders(const QStringList& madeFolders);

// The path a download may write, resolved as above; empty also when the file would replace
// one of the programs' own files or a settings file or qt.conf beside them.
QString AllowedDownloadPath(const QString& runDirectory, const QString& relative);
