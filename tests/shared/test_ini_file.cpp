/*
 * Checks reading and writing of single settings in 设置.ini, which ReadSetting and WriteSetting find
 * in the run directory and IniRead takes by path. Most tests put exact bytes in place, make one or
 * two calls and compare the whole file again. This shows that a write leaves encoding, line
 * endings, byte order mark and unrelated lines alone. The last test makes a write fail halfway and
 * expects the old file.
 */
#include "shared/encoding.h"
#include "shared/ini_file.h"
#include "shared/settings.h"
#include "tests/support/temp_run_dir.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Each test gets a fresh fixture and with it a new run directory, so the settings file does not
// exist until Write or WriteSetting creates it.
class IniFileTest : public ::testing::Test {
  protected:
    QString Write(const QByteArray& bytes) { return run.Write(U("设置.ini"), bytes); }
    QByteArray Bytes() { return run.Read(U("设置.ini")); }
    TempRunDir run;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), QString());
    Write("[a]\nx=1\n");
    EXPECT_EQ(ReadSetting(U("b"), U("x")), QString());
    EXPECT_EQ(ReadSetting(U("a"), U("y")), QString());
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    // The key ver stands in both sections, so a lookup that ran past the next header or ignored
    // sections would mix up 1.10 and 9.
    Write("[Upver]\r\n  Quantity =  3 \r\nver=1.10\r\n[other]\r\nver=9\r\n");
    const QString path = run.File(U("设置.ini"));
    EXPECT_EQ(IniRead(path, U("upver"), U("quantity")), U("3"));
    EXPECT_EQ(IniRead(path, U("UPVER"), U("VER")), U("1.10"));
    EXPECT_EQ(IniRead(path, U("other"), U("ver")), U("9"));
}

TEST_F(IniFileTest, WriteChangesOneLineAndKeepsEveryOtherByteOfACrLfFile) {
    const QByteArray before =
        "; kept\r\n[界面布局]\r\n音量位置=30\r\n\r\n[播放列表]\r\n歌曲1=/s/a.mp3\r\n";
    Write(before);
    WriteSetting(U("界面布局"), U("音量位置"), U("75"));
    QByteArray expected = before;
    expected.replace("音量位置=30", "音量位置=75");
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(ReadSetting(U("界面布局"), U("音量位置")), U("75"));
}

TEST_F(IniFileTest, NewKeyJoinsItsSectionAndNewSectionGoesToTheEnd) {
    Write("[a]\nx=1\n\n[b]\ny=2");
    WriteSetting(U("a"), U("z"), U("3"));
    WriteSetting(U("c"), U("w"), U("4"));
    // The new key z goes directly after x=1, ahead of the blank line that parts the sections. The
    // open last line y=2 gets a line ending because [c] now follows it.
    EXPECT_EQ(Bytes(), QByteArray("[a]\nx=1\nz=3\n\n[b]\ny=2\n[c]\nw=4\n"));
}

TEST_F(IniFileTest, Gb18030FileStaysGb18030AndReadsBack) {
    const QByteArray before =
        EncodeGb18030(U("[软件版本]\r\n版本=1.05\r\n[播放列表]\r\n歌曲1=/故事/小猪.mp3\r\n"));
    // If these bytes were valid UTF-8 as well, the test would say nothing about GB18030 files.
    ASSERT_FALSE(IsValidUtf8(before));
    Write(before);
    EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), U("1.05"));
    EXPECT_EQ(ReadSetting(U("播放列表"), U("歌曲1")), U("/故事/小猪.mp3"));

    WriteSetting(U("播放列表"), U("歌曲2"), U("/故事/小白兔.mp3"));
    const QByteArray after = Bytes();
    EXPECT_FALSE(IsValidUtf8(after));
    // 播放列表 is the last section, so its new key is purely an addition at the end and the old bytes
    // stay as a prefix.
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.mid(before.size()), EncodeGb18030(U("歌曲2=/故事/小白兔.mp3\r\n")));
}

TEST_F(IniFileTest, Utf8FileWithBomKeepsItsBom) {
    Write("\xEF\xBB\xBF[软件版本]\n版本=2\n");
    // The mark stands directly before the first header, so it has to be skipped for 软件版本 to be
    // found.
    EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), U("2"));
    WriteSetting(U("软件版本"), U("版本"), U("3"));
    EXPECT_EQ(Bytes(), QByteArray("\xEF\xBB\xBF[软件版本]\n版本=3\n"));
}

TEST_F(IniFileTest, NewFileIsUtf8AndKeepsPathsGbkCannotEncode) {
    const QString path = U("/故事/😀 Ærø ✓/€.mp3");
    WriteSetting(U("播放列表"), U("歌曲1"), path);
    EXPECT_TRUE(IsValidUtf8(Bytes()));
    EXPECT_EQ(ReadSetting(U("播放列表"), U("歌曲1")), path);

    // The same text also survives a file that is GB18030.
    Write(EncodeGb18030(U("[播放列表]\n总体歌曲数=1\n")));
    WriteSetting(U("播放列表"), U("歌曲1"), path);
    EXPECT_FALSE(IsValidUtf8(Bytes()));
    // GB18030 has four-byte forms for the characters that GBK lacks, so the emoji comes back
    // unchanged.
    EXPECT_EQ(ReadSetting(U("播放列表"), U("歌曲1")), path);
}

TEST_F(IniFileTest, WriteThatRunsOutOfSpaceLeavesTheOldFileIntact) {
    const QByteArray before = "[a]\nx=1\n";
    Write(before);
    // A file-size limit stands in for a full disk; it binds root too.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error instead.
    const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // The old file has 8 bytes and the new one would have 207, so the write crosses the limit.
    // Only the soft limit is lowered, as a process without privileges could not raise the hard one
    // again.
    tight.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tight);
    WriteSetting(U("a"), U("x"), QString(200, QLatin1Char('v')));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(Bytes(), before);
    // The settings file must be the only file left, so a failed write may not leave a partial one
    // beside it.
    EXPECT_EQ(QDir(run.Path()).entryList(QDir::Files), QStringList{U("设置.ini")});
}

} // namespace
