#include "shared/story_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(StoryEntry, NumberSeparatorAndNameReadBackWhole) {
    const struct {
        int number;
        const char* path;
        const char* entry;
        const char* name;
    } cases[] = {
        {1, "/故事/小白兔.mp3", "1、小白兔", "小白兔"},
        {12, "/s/x.y.mp3", "12、x.y", "x.y"},
        {2, "/s/上、下.mp3", "2、上、下", "上、下"},
        // A name without "." has no name part left: the entry is the number and "、" alone.
        {3, "/s.d/noext", "3、", ""},
    };
    for (const auto& c : cases) {
        const QString entry = StoryEntry(c.number, QString::fromUtf8(c.path));
        EXPECT_EQ(entry, QString::fromUtf8(c.entry)) << c.path;
        EXPECT_EQ(StoryNameOfEntry(entry), QString::fromUtf8(c.name)) << c.path;
    }
}

} // namespace
