#pragma once

#include <QString>
#include <dirent.h>

// A search of one folder for folders only or for plain files only, in the order in which the
// file system lists them, unsorted. The pattern is a folder path, "/" and a name pattern in
// which "*" stands for any run of characters and "?" for one; names match it without regard
// to letter case, so "*.mp3" also finds X.MP3. Names come back whole, including "." and ".."
// for a folder search, decoded without loss (file_names.h). A folder that cannot be read,
// and a folder path that holds a NUL, yield no names.
class FileSearch {
  public:
    enum Kind { FoldersOnly, FilesOnly };

    FileSearch(const QString& pattern, Kind kind);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // The next matching name; empty text at the end of the search.
    QString Next();
    // Ends the search early; Next() then gives empty text.
    void End();

  private:
    bool IsWanted(const dirent* entry) const;

    DIR* folder_ = nullptr;
    QString namePattern_;
    Kind kind_;
};

// Whether name matches a pattern of "*" and "?", letter case ignored.
bool NameMatches(const QString& name, const QString& pattern);
