#include <QProcess>
#include <QTemporaryDir>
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

} // namespace
