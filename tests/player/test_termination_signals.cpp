#include "shared/file_names.h"
#include "shared/ini_file.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/temp_run_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Counts the reads of one file by any process: each open for reading that is closed again. The
// opens are watched too, only so that the kernel, which merges an event with an identical one
// still queued before it, never merges two closes.
class FileReads {
  public:
    explicit FileReads(const QString& path)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(::inotify_add_watch(fd_, EncodeFileName(path).constData(),
                                     IN_OPEN | IN_CLOSE_NOWRITE)) {}
    ~FileReads() { ::close(fd_); }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }

    // True once `count` reads have ended since the watch began, false after timeoutMs.
    bool WaitFor(int count, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (seen_ < count) {
            const qint64 left = timeoutMs - clock.elapsed();
            pollfd ready{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
                return false;
            }
            alignas(inotify_event) char events[4096];
            const ssize_t n = ::read(fd_, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                seen_ += event->wd == watch_ && (event->mask & IN_CLOSE_NOWRITE) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return true;
    }

  private:
    int fd_;
    int watch_;
    int seen_ = 0;
};

// The start reads the settings file three times: the version for the title, before the folder
// scan, then the volume and the playlist. Right after the playlist's read the restore is done
// without letting events run, so a signal sent then is handled after it.
constexpr int ReadForTheTitle = 1;
constexpr int ReadsOfTheStart = 3;

struct Case {
    const char* what;
    int signal;
    int readsBefore; // reads of the settings file to wait for before the signal
    int signals = 1; // sent one right after the other
    int folders = 0; // for the start-up scan to go through
};

// The player as it ships, in a run directory of its own.
TEST(TerminationSignalsTest, EndThePlayerLikeACloseRequest) {
    const Case cases[] = {
        {"SIGTERM", SIGTERM, ReadsOfTheStart},
        {"SIGINT", SIGINT, ReadsOfTheStart},
        {"SIGHUP", SIGHUP, ReadsOfTheStart},
        {"a second signal", SIGTERM, ReadsOfTheStart, 2},
        {"a signal during the start-up scan", SIGTERM, ReadForTheTitle, 1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRunDir run;
        const QString program = run.File(U("Mirelo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRELO_PROGRAM), program));
        run.Write(U("a.mp3"), "x");
        for (int k = 0; k < c.folders; ++k) {
            run.MakeFolder(U("f%1/g").arg(k));
        }
        // Without 当前播放歌曲 the restore makes the first story current, and a save writes it.
        const QByteArray story = run.File(U("a.mp3")).toUtf8();
        const QString settings =
            run.Write(U("设置.ini"),
                      "[界面布局]\n音量位置=40\n[播放列表]\n总体歌曲数=1\n歌曲1=" + story + "\n");
        FileReads reads(settings);
        ASSERT_TRUE(reads.Watching());

        QProcess player;
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(program, {});
        ASSERT_TRUE(player.waitForStarted(10000));
        ASSERT_TRUE(reads.WaitFor(c.readsBefore, 20000));
        for (int k = 0; k < c.signals; ++k) {
            ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), c.signal), 0);
        }
        ASSERT_TRUE(player.waitForFinished(20000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
        // Ended during the scan, the player has restored nothing that it could save; the file
        // keeps its playlist either way.
        if (c.readsBefore == ReadsOfTheStart) {
            EXPECT_EQ(IniRead(settings, U("播放列表"), U("当前播放歌曲")), U("1"));
        }
        EXPECT_EQ(IniRead(settings, U("播放列表"), U("总体歌曲数")), U("1"));
        EXPECT_EQ(IniRead(settings, U("播放列表"), U("歌曲1")), QString::fromUtf8(story));
        EXPECT_EQ(IniRead(settings, U("界面布局"), U("音量位置")), U("40"));
    }
}

// Installed in a folder whose name is GBK bytes, as unpacked from an old archive: the player still
// finds its settings file there and saves into it.
TEST(TerminationSignalsTest, ARunDirectoryWhoseNameIsNoUtf8KeepsItsSettings) {
    TempRunDir run;
    const NoUtf8Folder folder(run.Path());
    ASSERT_TRUE(folder.Made());
    QFile shipped(QStringLiteral(MIRELO_PROGRAM));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString program = folder.Write(U("Mirelo"), shipped.readAll());
    ASSERT_TRUE(AllowExecution(program));
    const QString settings = folder.Write(U("设置.ini"), "[界面布局]\n音量位置=40\n");
    // Started through a link of plain text: the program's own path still holds the bytes.
    const QString link = run.File(U("start"));
    ASSERT_EQ(::symlink(EncodeFileName(program).constData(), EncodeFileName(link).constData()), 0);
    FileReads reads(settings);
    ASSERT_TRUE(reads.Watching());

    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(link, {});
    ASSERT_TRUE(player.waitForStarted(10000));
    ASSERT_TRUE(reads.WaitFor(ReadsOfTheStart, 20000));
    ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_EQ(IniRead(settings, U("界面布局"), U("音量位置")), U("40"));
    EXPECT_EQ(IniRead(settings, U("播放列表"), U("总体歌曲数")), U("0"));
}

} // namespace
