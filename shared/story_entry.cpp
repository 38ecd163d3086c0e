#include "shared/story_entry.h"

#include "shared/text_helpers.h"

namespace {
const QString EntrySeparator = QStringLiteral("、");
} // namespace

QString StoryEntry(int number, const QString& storyPath) {
    return IntToText(number) + EntrySeparator + FileNameOfPath(storyPath, WithoutExtension);
}

QString StoryNameOfEntry(const QString& entry) {
    return TextAfter(entry, EntrySeparator);
}
