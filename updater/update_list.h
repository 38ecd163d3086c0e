#pragma once

#include <QHash>
#include <QString>

// What the updater takes of an update list, read in one pass over the file.
struct UpdateList {
    bool found = false;          // the file was there, readable and no larger than a list may be
    QString version;             // [upver] ver
    QString quantity;            // [upver] Quantity
    QHash<int, QString> entries; // [uptest] Upweb1 to UpwebN, N at most MaxUpdateEntries

    // Found, and its version is a plain number text: the only list the updater acts on.
    bool Usable() const;
    // The entry of that number (from 1); empty text when the list has none.
    QString Entry(int number) const;
};

// Reads the values as IniRead would give them, without keeping the file's lines: the memory
// is bounded by the list's own bound, whatever its lines are.
UpdateList ReadUpdateList(const QString& path);

// At most 32 characters, ASCII digits with at most one ".", and at least one digit.
bool IsPlainVersion(const QString& text);
