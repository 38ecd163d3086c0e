#include "tests/support/temp_run_dir.h"
#include "updater/update_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Marks a refusal, which an empty target could not do: that stands for the run directory itself,
// the result of the empty entry.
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
        {"|n*http://h/f/设置.ini", "", "n", "http://h/f/设置.ini", "设置.ini", Skipped},
        {"|n*http://h/f/设置.INI", "", "n", "http://h/f/设置.INI", "设置.INI", Skipped},
        {"S\\..|n*http://h/f/设置.ini", "S\\..", "n", "http://h/f/设置.ini", "设置.ini", Skipped},
        {"S|n*http://h/f/设置.ini", "S", "n", "http://h/f/设置.ini", "设置.ini", "S/设置.ini"},
        {"|帮助*http://h/f/help.htm", "", "帮助", "http://h/f/help.htm", "help.htm", "help.htm"},
        {"|升级程序*http://h/post/updata.exe", "", "升级程序", "http://h/post/updata.exe",
         "updata.exe", "updata.exe"},
        {"|n*http://h/f/qt.conf", "", "n", "http://h/f/qt.conf", "qt.conf", Skipped},
        {"|n*http://h/f/QT6.conf", "", "n", "http://h/f/QT6.conf", "QT6.conf", Skipped},
        {"S|n*http://h/f/qt.conf", "S", "n", "http://h/f/qt.conf", "qt.conf", "S/qt.conf"},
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
    // An empty folder name gives the root, a backslash counts as a separator, and out/x is refused
    // although x does not exist.
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), ""), root);
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), "新故事"), root + "/新故事");
    EXPECT_EQ(ResolveInRunDirectory(run.Path(), "a\\b"), root + "/a/b");
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "..").isEmpty());
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "out/x").isEmpty());
}

// A name that holds a control character is skipped wherever it stands: the kernel would cut a
// name at a NUL and write another file, and the others make names that no one can type.
TEST(UpdateEntry, NamesHoldingControlCharactersAreSkipped) {
    TempRunDir run;
    const QString nul(QChar(u'\0'));
    const QString cases[] = {
        "|n*http://h/f/Tavrin.ini" + nul,   "|n*http://h/f/Tavrin.ini" + nul + ".mp3",
        "|n*http://h/f/设置.ini" + nul,     "S|n*http://h/f/a" + nul + "b.mp3",
        "S" + nul + "x|n*http://h/f/a.mp3", nul + "|n*http://h/f/a.mp3",
        "S|n*http://h/f/a\x01.mp3",         "S|n*http://h/f/a\nb.mp3",
        "S\r|n*http://h/f/a.mp3",           "S\t|n*http://h/f/a.mp3",
        "S|n*http://h/f/a\x1f.mp3",         "S|n*http://h/f/a\x7f.mp3",
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        const UpdateEntry entry = CutUpdateEntry(text);
        EXPECT_TRUE(AllowedDownloadPath(run.Path(), EntryRelativePath(entry)).isEmpty());
    }
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "S" + nul + "x").isEmpty());
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "S\x7f").isEmpty());
    EXPECT_FALSE(AllowedDownloadPath(run.Path(), "S/a\u0085.mp3").isEmpty());
}

TEST(UpdateEntry, ASiblingFolderThatBeginsWithTheRunDirectorysNameIsOutside) {
    TempRunDir run;
    const QString sibling = run.Path() + "x";
    ASSERT_TRUE(QDir().mkpath(sibling));
    const QString name = QFileInfo(run.Path()).fileName();
    EXPECT_TRUE(AllowedDownloadPath(run.Path(), "../" + name + "x/evil.mp3").isEmpty());
    EXPECT_TRUE(ResolveInRunDirectory(run.Path(), "..\\" + name + "x").isEmpty());
    EXPECT_TRUE(
        AllowedDownloadPath(run.Path(), "../" + name + "/../" + name + "x/e.mp3").isEmpty());
    EXPECT_FALSE(AllowedDownloadPath(run.Path(), "../" + name + "/evil.mp3").isEmpty());
    QDir(sibling).removeRecursively();
}

} // namespace
