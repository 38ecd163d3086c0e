#pragma once

#include <QString>

// What stands between the number and the name of a story-list entry.
QString StoryEntrySeparator();
// An entry of the story list: the story's number, "、" and the story's name (its file name
// without the extension), with nothing between them, such as 1、小白兔.
QString StoryEntry(int number, const QString& storyPath);
// The story's name read back from an entry: all after the first "、", which the number never
// holds, so a name that holds one comes back whole.
QString StoryNameOfEntry(const QString& entry);
