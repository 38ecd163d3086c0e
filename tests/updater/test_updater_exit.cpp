#include "tests/support/local_http_server.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int ProbeMs = 30000;

// The updater ends as its window goes, through the event loop: main returns, the application
// object is destroyed before the process exits, and the exit code is 0.
TEST(UpdaterExit, TheWindowsEndLeavesTheEventLoopWithExitCodeZero) {
    QTemporaryDir cache;
    for (const char* ending : {"cancel", "close"}) {
        SCOPED_TRACE(ending);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PROBE_ENDING", QString::fromUtf8(ending));
        environment.insert("XDG_CACHE_HOME", cache.path());
        child.setProcessEnvironment(environment);
        child.start(UPDATER_MAIN_PROBE, {});
        ASSERT_TRUE(child.waitForFinished(ProbeMs));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("event loop returned: yes")) << output.toStdString();
        EXPECT_TRUE(output.contains("application gone: yes")) << output.toStdString();
    }
}

// A logout, Ctrl-C or a closed terminal in the middle of a download ends the updater as the
// end of its window does, also while it asks whether to stop: the transfer ends at once and its
// working file, which already has the whole announced size, goes with it.
TEST(UpdaterExit, ATerminationSignalDuringADownloadLeavesNoWorkingFile) {
    QTemporaryDir cache;
    QTemporaryDir www;
    LocalHttpServer server(www.path());
    ASSERT_TRUE(server.IsRunning());
    ASSERT_TRUE(QDir(www.path()).mkpath("updata"));
    QFile list(www.filePath("updata/zqupdata.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[upver]\r\nver=2\r\nQuantity=1\r\n[uptest]\r\nUpweb1=stories|大*" +
               server.Url("stall/big.mp3?size=4194304&sent=1000").toUtf8() + "\r\n");
    list.close();
    const struct {
        int signal;
        const char* ending;
    } cases[] = {
        {SIGTERM, "upgrade"},
        {SIGINT, "upgrade"},
        {SIGHUP, "upgrade"},
        {SIGTERM, "upgrade-and-ask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + " " + c.ending);
        TempRunDir run;
        run.Write("Tavrin.ini", ("[Server]\nBaseAddress=" + server.Url() + "\n").toUtf8());
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        run.MakeFolder("stories");
        const QDir stories(run.File("stories"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PROBE_ENDING", QString::fromUtf8(c.ending));
        environment.insert("PROBE_RUN_DIRECTORY", run.Path());
        environment.insert("XDG_CACHE_HOME", cache.path());
        child.setProcessEnvironment(environment);
        child.start(UPDATER_MAIN_PROBE, {});
        WAIT_UNTIL(!stories.entryList(QDir::Files | QDir::Hidden).isEmpty(), ProbeMs);
        if (qstrcmp(c.ending, "upgrade-and-ask") == 0) {
            WAIT_UNTIL(child.canReadLine() && child.readLine() == "asking\n", ProbeMs);
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), c.signal), 0);
        ASSERT_TRUE(child.waitForFinished(ProbeMs));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("event loop returned: yes")) << output.toStdString();
        EXPECT_EQ(stories.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_EQ(run.Read("设置.ini"), "[软件版本]\r\n版本=1\r\n");
    }
}

// Qt looks for plugins in folders of a program's own folder (imageformats/, platforms/, ...),
// and takes a plugin whatever its file name: a download there would run as code of the server's.
// The updater loads its plugins from Qt's own folder alone.
TEST(UpdaterExit, NoPluginIsLoadedFromTheRunDirectory) {
    QTemporaryDir cache;
    TempRunDir run;
    const QString program = run.File("Tavrin");
    ASSERT_TRUE(QFile::copy(UPDATER_MAIN_PROBE, program));
    for (const char* folder : {"imageformats", "styles", "iconengines"}) {
        run.MakeFolder(QString::fromUtf8(folder));
        ASSERT_TRUE(
            QFile::copy(PROBE_IMAGE_PLUGIN, run.File(QString::fromUtf8(folder)) + "/story.mp3"));
    }
    const QString marker = run.File("marker.txt");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PROBE_ENDING", "image");
    environment.insert("PROBE_PLUGIN_MARKER", marker);
    environment.insert("XDG_CACHE_HOME", cache.path());
    child.setProcessEnvironment(environment);
    child.start(program, {});
    ASSERT_TRUE(child.waitForFinished(ProbeMs));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("event loop returned: yes")) << output.toStdString();
    EXPECT_FALSE(QFile::exists(marker)) << run.Read("marker.txt").toStdString();
}

} // namespace
