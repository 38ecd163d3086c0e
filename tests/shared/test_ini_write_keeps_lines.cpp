/*
 * Checks that writing to an ini file changes nothing but the keys asked for, byte by byte. The
 * first suite compares the file after one IniWrite with bytes written out in its table. The second
 * gives two copies of a file the same keys, one copy through repeated IniWrite calls and the other
 * through a single IniWriteKeys, and expects equal files. IniWrite is therefore the reference for
 * the batch form.
 */
#include "shared/encoding.h"
#include "shared/ini_file.h"
#include "tests/support/temp_run_dir.h"

#include <gtest/gtest.h>

namespace {

struct WriteCase {
    // Also becomes the last part of the test's name, where googletest accepts only letters, digits
    // and underscores, and it must be unique within the table.
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

// Without this, googletest would print the raw bytes of the struct for a failed case.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

// A write adds a line ending only to a last line that gets a line after it.
const WriteCase Cases[] = {
    {"KeyAddedToEarlierSection", "[a]\r\nx=1\r\n[b]\r\ny=2", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n[b]\r\ny=2"},
    {"KeyAddedToLastSection", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {"SectionAdded", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"KeyChangedBeforeLastLine", "[a]\nk=1\ny=2", "a", "k", "22", "[a]\nk=22\ny=2"},
};

class IniWriteKeepsLines : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteKeepsLines, OnlyTheKeyChanges) {
    const WriteCase& c = GetParam();
    TempRunDir run;
    const QString path = run.Write(QStringLiteral("t.ini"), c.before);
    ASSERT_TRUE(IniWrite(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                         QString::fromUtf8(c.value)));
    // The raw bytes are compared, as reading the key back would not notice a changed line ending
    // elsewhere.
    EXPECT_EQ(run.Read(QStringLiteral("t.ini")), c.after);
    EXPECT_EQ(IniRead(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteKeepsLines, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

struct BatchCase {
    const char* name;
    QByteArray before; // empty: no file
};

void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

// These cases cover what a batch could treat differently from single writes: no file, no section,
// keys with blanks around them, duplicates, a section that appears twice and an open last line.
const BatchCase BatchCases[] = {
    {"NoFile", ""},
    {"SectionMissing", "[界面布局]\n音量位置=3"},
    {"SomeKeysThereOthersNot",
     "[播放列表]\n总体歌曲数=5\n 歌曲2 = old \n歌曲9=stays\n\n\n[软件版本]\n版本=1.05\n"},
    {"Gb18030CrLfWithDuplicates", "[播放列表]\r\n歌曲1=a\r\n歌曲1=b\r\n; note\r\n"},
    {"SectionTwiceAndLastLineOpen", "[播放列表]\n歌曲3=x\n[其它]\nk=v\n[播放列表]\n歌曲1=y"},
};

class IniWriteKeysAsOneByOne : public ::testing::TestWithParam<BatchCase> {};

// Writing many keys at once gives the very file that writing them one by one gives.
TEST_P(IniWriteKeysAsOneByOne, SameFile) {
    const BatchCase& c = GetParam();
    // Two keys come twice with different values. Written one by one the later value wins, so the
    // batch must end with 歌曲1 as again and 总体歌曲数 as 4.
    const QList<std::pair<QString, QString>> keys{
        {"总体歌曲数", "3"},       {"当前播放歌曲", "2"},     {"歌曲1", "/故事/一.mp3"},
        {"歌曲2", "/故事/二.mp3"}, {"歌曲3", "/故事/三.mp3"}, {"歌曲1", "again"},
        {"总体歌曲数", "4"}};
    TempRunDir run;
    QByteArray before = c.before;
    // The table holds this case as UTF-8 like the source, so it is converted here before both
    // copies are written.
    if (qstrcmp(c.name, "Gb18030CrLfWithDuplicates") == 0) {
        before = EncodeGb18030(QString::fromUtf8(before));
    }
    // With empty content neither file is created, and both ways of writing have to start from
    // nothing.
    if (!before.isEmpty()) {
        run.Write("one.ini", before);
        run.Write("all.ini", before);
    }
    for (const auto& [key, value] : keys) {
        ASSERT_TRUE(IniWrite(run.File("one.ini"), "播放列表", key, value));
    }
    ASSERT_TRUE(IniWriteKeys(run.File("all.ini"), "播放列表", keys));
    EXPECT_EQ(run.Read("all.ini"), run.Read("one.ini"));
    EXPECT_EQ(IniRead(run.File("all.ini"), "播放列表", "歌曲1"), "again");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteKeysAsOneByOne, ::testing::ValuesIn(BatchCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
