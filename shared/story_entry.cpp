/*
 * Builds and splits story-list entries around one shared separator: 3 with /a/b.mp3 gives 3、b,
 * which reads back as b.
 */
#include "shared/story_entry.h"

#include "shared/text_helpers.h"

QString StoryEntrySeparator() {
    return QStringLiteral("、");
}

QString StoryEntry(int number, const QString& storyPath) {
    return IntToText(number) + StoryEntrySeparator() + FileNameOfPath(storyPath, WithoutExtension);
}

QString StoryNameOfEntry(const QString& entry) {
    return TextAfter(entry, StoryEntrySeparator());
}
