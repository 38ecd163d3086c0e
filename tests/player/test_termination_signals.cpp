#include "shared/ini_file.h"
#include "tests/support/temp_run_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// CPU ticks of all threads of a process, or -1 once one of them is running or the process
// has ended.
long long TicksWhileSleeping(qint64 pid) {
    const QStringList threads =
        QDir(U("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) {
        return -1;
    }
    long long ticks = 0;
    for (const QString& thread : threads) {
        QFile stat(U("/proc/%1/task/%2/stat").arg(pid).arg(thread));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue; // a thread that has just ended
        }
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13 || (fields[0] != "S" && fields[0] != "I")) {
            return -1;
        }
        ticks += fields[11].toLongLong() + fields[12].toLongLong();
    }
    return ticks;
}

// A program has settled after its start when all its threads slept without using the CPU
// for a while.
bool WaitUntilIdle(qint64 pid, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    long long last = -1;
    int quietSamples = 0;
    while (clock.elapsed() < timeoutMs) {
        const long long ticks = TicksWhileSleeping(pid);
        quietSamples = ticks >= 0 && ticks == last ? quietSamples + 1 : 0;
        if (quietSamples >= 3) {
            return true;
        }
        last = ticks;
        QThread::msleep(100);
    }
    return false;
}

// The player as it ships, in a run directory of its own.
TEST(TerminationSignalsTest, EndThePlayerLikeACloseRequest) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempRunDir run;
        const QString program = run.File(U("Mirelo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRELO_PROGRAM), program));
        run.Write(U("a.mp3"), "x");
        // Without 当前播放歌曲 the restore makes the first story current, and a save writes it.
        const QString settings =
            run.Write(U("设置.ini"), "[界面布局]\n音量位置=40\n[播放列表]\n总体歌曲数=1\n歌曲1=" +
                                         run.File(U("a.mp3")).toUtf8() + "\n");

        QProcess player;
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(program, {});
        ASSERT_TRUE(player.waitForStarted(10000));
        ASSERT_TRUE(WaitUntilIdle(player.processId(), 20000));
        ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), signal), 0);
        ASSERT_TRUE(player.waitForFinished(10000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
        EXPECT_EQ(IniRead(settings, U("播放列表"), U("当前播放歌曲")), U("1"));
        EXPECT_EQ(IniRead(settings, U("界面布局"), U("音量位置")), U("40"));
    }
}

} // namespace
