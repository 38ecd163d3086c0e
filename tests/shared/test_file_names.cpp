/*
 * Checks the helpers that stand between path texts and the kernel. LiesInside is tried on plain
 * texts first and then on real paths that went through ResolvedPath. The calls that open, rename,
 * remove and create are tried on good names and on names with a NUL inside, where the state of the
 * disk afterwards counts as much as the return value. The last tests cover names that are not
 * UTF-8 and control characters, both judged by the encoded bytes.
 */
#include "shared/file_names.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/temp_run_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// A text that holds a NUL: the part before it names a file that must stay untouched.
QString WithNul(const QString& head, const char* tail) {
    return head + QChar(u'\0') + U(tail);
}

// Containment goes by whole path components: /srv/runx begins with the text /srv/run and is still
// outside it. A slash at the end of the folder makes no difference, and an empty folder or an
// empty path gives false.
TEST(PathInsideFolder, OnlyTheFolderItselfAndWhatLiesBelowItCount) {
    const struct {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/srv/run", "/srv/run", true},
        {"/srv/run", "/srv/run/a.mp3", true},
        {"/srv/run", "/srv/run/sub/deep/a.mp3", true},
        {"/srv/run/", "/srv/run/a.mp3", true},
        {"/srv/run", "/srv/runx/evil.mp3", false},
        {"/srv/run", "/srv/runx", false},
        {"/srv/run", "/srv/ru", false},
        {"/srv/run", "/srv", false},
        {"/srv/run", "/", false},
        {"/srv/run", "", false},
        {"", "/srv/run", false},
        {"/", "/", true},
        {"/", "/a.mp3", true},
        {"/srv/故事", "/srv/故事/小猪.mp3", true},
        {"/srv/故事", "/srv/故事集/小猪.mp3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.path);
        EXPECT_EQ(LiesInside(U(c.folder), U(c.path)), c.inside);
    }
}

TEST(PathInsideFolder, ASiblingFolderThatBeginsWithTheRunDirectorysNameIsOutside) {
    TempRunDir run;
    const QString sibling = run.Path() + U("x");
    // The sibling lies beside the run directory and not in it, so the test removes it itself at
    // the end.
    ASSERT_TRUE(QDir().mkpath(sibling));
    QFile(sibling + U("/evil.mp3")).open(QIODevice::WriteOnly);
    // For a run directory /tmp/r this gives /tmp/r/../rx/evil.mp3, which begins with the run
    // directory's text but resolves to /tmp/rx/evil.mp3.
    const QString climbing =
        run.Path() + U("/../") + QFileInfo(run.Path()).fileName() + U("x/evil.mp3");
    const QString resolved = ResolvedPath(climbing);
    // An empty path lies inside nothing, so without this check a failed resolution would let the
    // next expectation pass for the wrong reason.
    ASSERT_FALSE(resolved.isEmpty());
    EXPECT_FALSE(LiesInside(ResolvedPath(run.Path()), resolved));
    EXPECT_TRUE(LiesInside(ResolvedPath(run.Path()), ResolvedPath(run.Path())));
    QDir(sibling).removeRecursively();
}

TEST(KernelPaths, APathHoldingANulNeverReachesTheKernel) {
    TempRunDir run;
    const QString victim = run.Write(U("Tavrin.ini"), "the user's own");
    const QString folder = run.File(U("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // The kernel reads a path up to its first NUL, so Tavrin.ini, NUL, .part would arrive as
    // Tavrin.ini. The removal would then delete the user's file, O_TRUNC would empty it and the
    // rename would replace it.
    EXPECT_FALSE(KernelPath(WithNul(victim, "x")).has_value());
    EXPECT_EQ(KernelPath(victim), std::optional<QByteArray>(QFile::encodeName(victim)));
    EXPECT_FALSE(RemoveFile(WithNul(victim, ".part")));
    EXPECT_EQ(OpenFile(WithNul(victim, ".part"), O_WRONLY | O_TRUNC), -1);
    // The source is a real file, so the failure can only come from the NUL in the target.
    EXPECT_FALSE(RenameFile(run.Write(U("new"), "server's"), WithNul(victim, "")));
    EXPECT_FALSE(RenameFile(WithNul(victim, ""), run.File(U("moved"))));
    // The folder is empty, so a removal cut at the NUL would succeed and show in the isDir check
    // below.
    EXPECT_FALSE(RemoveEmptyFolder(WithNul(folder, "")));
    EXPECT_FALSE(MakeFolder(WithNul(run.File(U("made")), "x")));
    EXPECT_EQ(run.Read(U("Tavrin.ini")), QByteArray("the user's own"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(run.File(U("made"))));
    EXPECT_FALSE(QFileInfo::exists(run.File(U("moved"))));
}

TEST(KernelPaths, OpenRenameAndRemoveActOnTheNamedFile) {
    TempRunDir run;
    const int fd = OpenFile(run.File(U("小猪.part")), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    // O_EXCL together with O_CREAT refuses a name that is already there, so the second open fails
    // and the three bytes stay.
    EXPECT_EQ(OpenFile(run.File(U("小猪.part")), O_WRONLY | O_CREAT | O_EXCL, 0644), -1);
    EXPECT_TRUE(RenameFile(run.File(U("小猪.part")), run.File(U("小猪.mp3"))));
    EXPECT_EQ(run.Read(U("小猪.mp3")), QByteArray("abc"));
    EXPECT_TRUE(MakeFolder(run.File(U("新"))));
    EXPECT_FALSE(MakeFolder(run.File(U("新"))));
    run.Write(U("新/a.mp3"), "a");
    // The folder still holds a.mp3. Only after that file is removed does the same call succeed.
    EXPECT_FALSE(RemoveEmptyFolder(run.File(U("新"))));
    EXPECT_TRUE(RemoveFile(run.File(U("新/a.mp3"))));
    EXPECT_TRUE(RemoveEmptyFolder(run.File(U("新"))));
    EXPECT_FALSE(QFileInfo::exists(run.File(U("新"))));
}

// In a folder whose name is GBK bytes, where Qt's file classes name another file.
TEST(KernelPaths, SizeAndExecutePermissionAreThoseOfTheNamedFile) {
    TempRunDir run;
    const NoUtf8Folder folder(run.Path());
    ASSERT_TRUE(folder.Made());
    const QString program = folder.Write(U("updata.exe"), "#!/bin/sh\n");
    ASSERT_EQ(::chmod(EncodeFileName(program).constData(), 0640), 0);

    EXPECT_EQ(FileSize(program), 10);
    // A missing file and a refused path both give 0, the same size as an empty file.
    EXPECT_EQ(FileSize(folder.File(U("missing"))), 0);
    EXPECT_EQ(FileSize(WithNul(program, "")), 0);
    EXPECT_FALSE(AllowExecution(WithNul(program, "")));
    EXPECT_FALSE(AllowExecution(folder.File(U("missing"))));
    EXPECT_TRUE(AllowExecution(program));
    struct stat info {};
    ASSERT_EQ(::stat(EncodeFileName(program).constData(), &info), 0);
    // Execution is allowed for owner, group and others on top of the old mode: 0640 | 0111 is
    // 0751. The read and write bits stay as they were.
    EXPECT_EQ(info.st_mode & 07777, 0751u);
}

TEST(ControlCharacters, AreFoundInTheBytesOfTheName) {
    const struct {
        QString name;
        // True for a byte below 0x20 or for 0x7F. Bytes from 0x80 up do not count, so the lone E9
        // in the fourth case is no control character.
        bool holds;
    } cases[] = {
        {U("小猪.mp3"), false},
        {U("a b.mp3"), false},
        {U("~!@#$%^&()_+{}[];',"), false},
        {DecodeFileName("caf\xE9.mp3"), false},
        {WithNul(U("Tavrin.ini"), ""), true},
        {WithNul(U("a"), "b"), true},
        {U("a\x01z"), true},
        {U("line\nbreak"), true},
        {U("tab\t"), true},
        {U("\x1f"), true},
        {U("del\x7f"), true},
        {QString(QChar(0x85)), false}, // a C1 code point is two bytes, none below 0x20
    };
    for (const auto& c : cases) {
        // The trace shows the name in hex, as control characters would not be readable in the test
        // output.
        SCOPED_TRACE(EncodeFileName(c.name).toHex().toStdString());
        EXPECT_EQ(HoldsControlCharacter(c.name), c.holds);
    }
}

} // namespace
