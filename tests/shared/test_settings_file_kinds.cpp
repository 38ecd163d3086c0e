// The settings file against a failing disk and against things that are not a plain file.
#include "shared/ini_file.h"
#include "shared/settings.h"
#include "tests/support/failing_reads.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_run_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Stands in the global namespace beside QString, so that googletest finds it by argument-dependent
// lookup and prints failures as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray Path8(const QString& path) {
    return QFile::encodeName(path);
}

// A settings file as a long-used player leaves it: some 27 KB, most of it the playlist.
QByteArray LongSettingsFile() {
    QByteArray text = "[软件版本]\r\n版本=1.05\r\n[界面布局]\r\n音量位置=40\r\n[播放列表]\r\n"
                      "总体歌曲数=420\r\n当前播放歌曲=7\r\n";
    // An entry is 60 bytes plus its number twice, so 420 of them make 27,504 bytes.
    for (int k = 1; k <= 420; ++k) {
        text += "歌曲" + QByteArray::number(k) + "=/home/child/故事/第" + QByteArray::number(k) +
                "集 小白兔和大灰狼.mp3\r\n";
    }
    return text;
}

// Uses both the single and the grouped write, with values that differ from those the tests put in
// the file, so a write that gets through shows up.
void WriteEveryKind() {
    WriteSetting(U("界面布局"), U("音量位置"), U("75"));
    WriteSettings(U("播放列表"), {{U("总体歌曲数"), U("0")}, {U("当前播放歌曲"), U("0")}});
    WriteSetting(U("软件版本"), U("版本"), U("2"));
}

TEST(SettingsFileOnAFailingDisk, AReadThatFailsOrStopsShortDropsTheWrite) {
    const struct {
        const char* what;
        qint64 goodBytes;
        FailingReads::Ending ending;
    } cases[] = {
        {"the first read fails", 0, FailingReads::Ending::Error},
        {"a read fails after 4 KB", 4096, FailingReads::Ending::Error},
        {"the file ends early after 4 KB", 4096, FailingReads::Ending::EarlyEnd},
    };
    for (const auto& c : cases) {
        TempRunDir run;
        const QByteArray before = LongSettingsFile();
        // The file must be much longer than the 4 KB that some cases let through, or their reads
        // would never reach the failure.
        ASSERT_GT(before.size(), 27000);
        run.Write(U("设置.ini"), before);
        {
            // Armed only after the file is written, since it picks the file by its inode. The
            // block ends the failure before the checks below read the file.
            const FailingReads failing(SettingsFilePath(), c.goodBytes, c.ending);
            // 版本 stands within the first 4 KB, so a reader that used the part it got would return
            // 1.05 here.
            EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), QString()) << c.what;
            EXPECT_TRUE(IniSnapshot(SettingsFilePath()).Failed()) << c.what;
            WriteEveryKind();
        }
        EXPECT_EQ(run.Read(U("设置.ini")), before) << c.what;
        // A dropped write must not leave a second file in the folder either.
        EXPECT_EQ(QDir(run.Path()).entryList(QDir::Files), QStringList{U("设置.ini")}) << c.what;
        // Once the disk reads again, so does the file, and writes go through.
        EXPECT_FALSE(IniSnapshot(SettingsFilePath()).Failed()) << c.what;
        EXPECT_EQ(ReadSetting(U("界面布局"), U("音量位置")), U("40")) << c.what;
        // Shows that an earlier failure does not block later writes.
        WriteSetting(U("界面布局"), U("音量位置"), U("75"));
        EXPECT_EQ(ReadSetting(U("界面布局"), U("音量位置")), U("75")) << c.what;
    }
}

// What stands at the settings file's place, and how to tell that it is still there unchanged.
struct Occupant {
    const char* what;
    // Puts the occupant in place and returns false when the system refuses; outside is a regular
    // settings file in another folder.
    std::function<bool(const TempRunDir&, const QString& outside)> make;
    // Set where making the occupant takes root, so that failing to make it is no test failure for
    // other users.
    bool needsRoot = false;
};

// The target is stored as given, so a relative one such as "pipe" is resolved from the folder of
// the link.
bool Link(const QString& target, const QString& path) {
    return ::symlink(Path8(target).constData(), Path8(path).constData()) == 0;
}

// Uses lstat, so a link is described itself and not what it points to. A link to pipe gives
// "120777 0 -> pipe": type and permissions in octal, device number, target.
QString Describe(const QString& path) {
    struct stat info {};
    if (::lstat(Path8(path).constData(), &info) != 0) {
        return U("gone");
    }
    QString text = QString::number(info.st_mode, 8) + U(" ") + QString::number(info.st_rdev);
    if (S_ISLNK(info.st_mode)) {
        char target[4096] = {};
        const ssize_t n = ::readlink(Path8(path).constData(), target, sizeof target - 1);
        text += U(" -> ") + QString::fromUtf8(target, n < 0 ? 0 : n);
    }
    return text;
}

// QDir::System is needed to list fifos, devices and dangling links, which QDir otherwise leaves
// out.
QStringList Names(const TempRunDir& run) {
    return QDir(run.Path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(SettingsFileKinds, OnlyARegularFileOrALinkToOneInsideIsReadOrWritten) {
    // Holds both keys that the test asks for, so a read that followed the link outside would
    // return 9 or 90 instead of nothing.
    const QByteArray outsideText = "[软件版本]\n版本=9\n[界面布局]\n音量位置=90\n";
    const Occupant occupants[] = {
        {"a fifo",
         [](const TempRunDir& run, const QString&) {
             return ::mkfifo(Path8(run.File(U("设置.ini"))).constData(), 0644) == 0;
         }},
        {"a folder",
         [](const TempRunDir& run, const QString&) {
             run.MakeFolder(U("设置.ini/sub"));
             return true;
         }},
        {"a link to a regular file outside",
         [](const TempRunDir& run, const QString& outside) {
             return Link(outside, run.File(U("设置.ini")));
         }},
        {"a link to a fifo inside",
         [](const TempRunDir& run, const QString&) {
             return ::mkfifo(Path8(run.File(U("pipe"))).constData(), 0644) == 0 &&
                    Link(U("pipe"), run.File(U("设置.ini")));
         }},
        {"a dangling link",
         [](const TempRunDir& run, const QString&) {
             return Link(U("nowhere.ini"), run.File(U("设置.ini")));
         }},
        {"a link to itself",
         [](const TempRunDir& run, const QString&) {
             return Link(U("设置.ini"), run.File(U("设置.ini")));
         }},
        {"a device",
         [](const TempRunDir& run, const QString&) {
             // The null device: reading it ends at once, so only the write can show a fault.
             return ::mknod(Path8(run.File(U("设置.ini"))).constData(), S_IFCHR | 0666,
                            makedev(1, 3)) == 0;
         },
         true},
    };
    for (const Occupant& o : occupants) {
        TempRunDir run;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(U("设置.ini"));
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(outsideText);
        file.close();
        // Only a case that needs root may be skipped, and only when the test does not run as root;
        // otherwise failing to set it up counts as a failure.
        if (!o.make(run, outside)) {
            if (!o.needsRoot || ::geteuid() == 0) {
                ADD_FAILURE() << "cannot make " << o.what << " here";
            }
            continue;
        }
        const QString path = SettingsFilePath();
        // Taken before the first access, as the baseline for the checks after the writes.
        const QString shape = Describe(path);
        const QStringList names = Names(run);
        {
            // Opening a fifo that has no other end can block forever. The guard then ends the
            // whole program after five seconds and names the occupant.
            const HangGuard guard(5000, o.what);
            EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), QString()) << o.what;
            EXPECT_EQ(IniSnapshot(path).Value(U("界面布局"), U("音量位置")), QString()) << o.what;
            // The snapshot must say that it failed, so that callers can tell this from a file that
            // merely lacks the key.
            EXPECT_TRUE(IniSnapshot(path).Failed()) << o.what;
            WriteEveryKind();
        }
        EXPECT_EQ(Describe(path), shape) << o.what;
        EXPECT_EQ(Names(run), names) << o.what << ": nothing added beside it";
        // A write through the link would have changed the file in the other folder.
        QFile check(outside);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), outsideText) << o.what;
    }
}

// The counterpart of the refusals above: the new value must arrive in the target while the link
// itself stays.
TEST(SettingsFileKinds, ALinkToARegularFileInsideIsReadAndWrittenThrough) {
    TempRunDir run;
    run.Write(U("保存/real.ini"), "[软件版本]\n版本=1.05\n");
    ASSERT_TRUE(Link(U("保存/real.ini"), run.File(U("设置.ini"))));
    EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), U("1.05"));
    WriteSetting(U("软件版本"), U("版本"), U("2"));
    EXPECT_EQ(run.Read(U("保存/real.ini")), QByteArray("[软件版本]\n版本=2\n"));
    // A write that replaced the link by a regular file would leave no " -> " in the description,
    // and this section would be empty.
    EXPECT_EQ(Describe(SettingsFilePath()).section(U(" -> "), 1), U("保存/real.ini"));
}

} // namespace
