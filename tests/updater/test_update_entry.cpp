#include "tests/support/temp_run_dir.h"
#include "updater/update_entry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Skipped = QStringLiteral("<skipped>");

struct EntryCase {
    const char* entry;
    const char* subfolder;
    const char* displayName;
    const char* url;
    const char* fileName;
    // Where below the run directory the file goes after resolving, or Skipped.
    QString target;
};

TEST(UpdateEntry, CutsTheEntryAndChecksWhereItsFileGoes) {
    TempRunDir run;
    QTemporaryDir outside;
    run.MakeFolder("real");
    ASSERT_TRUE(QFile::link(outside.path(), run.File("out")));
    ASSERT_TRUE(QFile::link(run.File("real"), run.File("in")));
    ASSERT_TRUE(QFile::link(outside.path() + "/x.mp3", run.File("real/dangling.mp3")));
    ASSERT_TRUE(QFile::link(run.File("Tavrin"), run.File("real/own")));

    const EntryCase cases[] = {
        {"童话故事|小红帽* http://h/stories/xhm.mp3 ", "童话故事", "小红帽",
         "http://h/stories/xhm.mp3", "xhm.mp3 ", "童话故事/xhm.mp3 "},
        {" my stories |名字*  http://h/f/a.mp3  ", " my stories ", "名字", "http://h/f/a.mp3",
         "a.mp3  ", " my stories /a.mp3  "},
        {"名字*http://h/f/a.mp3", "", "名字", "http://h/f/a.mp3", "a.mp3", "a.mp3"},
        {"S|n*http://h/f/g/a.mp3", "S", "n", "http://h/f/g/a.mp3", "g/a.mp3", "S/g/a.mp3"},
        {"S/T|n*http://h/f/a.mp3", "S/T", "n", "http://h/f/a.mp3", "f/a.mp3", "S/T/f/a.mp3"},
        {"S|a/b*http://h/f/a.mp3", "S", "a/b", "http://h/f/a.mp3", "f/a.mp3", "S/f/a.mp3"},
        {"S|n*http://h/a.mp3", "S", "n", "http://h/a.mp3", "a.mp3", "S/a.mp3"},
        {"", "", "", "", "", ""},
        {"S|n http://h/f/a.mp3", "", "", "S|n http://h/f/a.mp3", "a.mp3", "a.mp3"},
        {"..|n*http://h/f/a.mp3", "..", "n", "http://h/f/a.mp3", "a.mp3", Skipped},
        {"S|n*http://h/f/../../../x.mp3", "S", "n", "http://h/f/../../../x.mp3", "../../../x.mp3",
         Skipped},
        {"S|n*http://h/f/../a.mp3", "S", "n", "http://h/f/../a.mp3", "../a.mp3", "a.mp3"},
        {"A\\B|n*http://h/f/a.mp3", "A\\B", "n", "http://h/f/a.mp3", "a.mp3", "A/B/a.mp3"},
        {"..\\..\\x|n*http://h/f/a.mp3", "..\\..\\x", "n", "http://h/f/a.mp3", "a.mp3", Skipped},
        {"./S/.|n*http://h/f/a.mp3", "./S/.", "n", "http://h/f/a.mp3", "h/f/a.mp3", "S/h/f/a.mp3"},
        {"out|n*http://h/f/a.mp3", "out", "n", "http://h/f/a.mp3", "a.mp3", Skipped},
        {"in|n*http://h/f/a.mp3", "in", "n", "http://h/f/a.mp3", "a.mp3", "real/a.mp3"},
        {"in|n*http://h/f/../../a.mp3", "in", "n", "http://h/f/../../a.mp3", "../../a.mp3",
         Skipped},
        {"real|n*http://h/f/dangling.mp3", "real", "n", "http://h/f/dangling.mp3", "dangling.mp3",
         Skipped},
        {"|n*http://h/f/Tavrin", "", "n", "http://h/f/Tavrin", "Tavrin", Skipped},
        {"|n*http://h/f/Tavrin.exe", "", "n", "http://h/f/Tavrin.exe", "Tavrin.exe", Skipped},
        {"|n*http://h/f/Mirelo", "", "n", "http://h/f/Mirelo", "Mirelo", Skipped},
        {"|n*http://h/f/mirelo.EXE", "", "n", "http://h/f/mirelo.EXE", "mirelo.EXE", Skipped},
        {"S\\..|n*http://h/f/Tavrin.ini", "S\\..", "n", "http://h/f/Tavrin.ini", "Tavrin.ini",
         Skipped},
        {"real|n*http://h/f/own", "real", "n", "http://h/f/own", "own", Skipped},
        {"S|n*http://h/f/Tavrin", "S", "n", "http://h/f/Tavrin", "Tavrin", "S/Tavrin"},
        {"|升级程序*http://h/post/updata.exe", "", "升级程序", "http://h/post/updata.exe",
         "updata.exe", "updata.exe"},
    };
    const QString root = QDir(run.Path()).canonicalPath();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const UpdateEntry entry = CutUpdateEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(entry.subfolder.toStdString(), c.subfolder);
        EXPECT_EQ(entry.displayName.toStdString(), c.displayName);
        EXPECT_EQ(entry.url.toStdString(), c.url);
        EXPECT_EQ(entry.fileName.toStdString(), c.fileName);
        const QString allowed = AllowedDownloadPath(run.Path(), EntryRelativePath(entry));
        if (c.target == Skipped) {
            EXPECT_TRUE(allowed.isEmpty()) << allowed.toStdString();
        } else {
            EXPECT_EQ(allowed.toStdString(),
                      (c.target.isEmpty() ? root : root + "/" + c.target).toStdString());
        }
    }
}

TEST(UpdateEntry, FolderOfTheEntryIsResolvedTheSameWay) {
    TempRunDir run;
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), run.File("out")));
    const QString root = QDir(run.Path()).canonicalPath();
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), ""), root);
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), "新故事"), root + "/新故事");
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), "a\\b"), root + "/a/b");
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "..").isEmpty());
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "out/x").isEmpty());
}

} // namespace
