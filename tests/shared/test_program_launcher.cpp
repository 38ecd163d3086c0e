/*
 * Checks how a program name is turned into the path of an executable and that the program found is
 * really started. The tests place small shell scripts in the run directory, in folders on PATH and
 * in the current folder, and then ask ResolveProgram which one it picks. PATH and the current
 * folder belong to the whole process, so tests that change them put them back at the end. The last
 * test starts a script and waits for a file that it creates.
 */
#include "shared/file_names.h"
#include "shared/program_launcher.h"
#include "shared/run_directory.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the folders on the way and returns the path it was given, so that callers can use it as
// the expected result.
QString MakeProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

TEST(ResolveProgram, LooksInTheRunDirectoryThenPathButNeverTheCurrentFolder) {
    TempRunDir run;
    QTemporaryDir elsewhere;
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    MakeProgram(elsewhere.path() + "/Tavrin");
    const QByteArray oldPath = qgetenv("PATH");
    // The dot puts the current folder first on PATH. With an executable Tavrin lying there, an
    // ordinary PATH search would find it.
    qputenv("PATH", ".:" + oldPath);
    EXPECT_EQ(ResolveProgram("Tavrin"), QString());

    const QString inRun = MakeProgram(run.File("Tavrin"));
    EXPECT_EQ(ResolveProgram("Tavrin"), inRun);
    EXPECT_TRUE(ResolveProgram("sh").endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(ResolveProgram("../Tavrin"), QString());

    qputenv("PATH", oldPath);
    QDir::setCurrent(oldCwd);
}

TEST(ResolveProgram, DropsExeOnlyWhenNoFileOfTheExactNameExists) {
    TempRunDir run;
    const QString mirelo = MakeProgram(run.File("Mirelo"));
    EXPECT_EQ(ResolveProgram("Mirelo.exe"), mirelo);
    // With both files present the exact name wins, so Mirelo is only the fallback for Mirelo.exe.
    const QString exact = MakeProgram(run.File("Mirelo.exe"));
    EXPECT_EQ(ResolveProgram("Mirelo.exe"), exact);
    // A file without the execute permission is not a program.
    run.Write("updata.exe", "data");
    EXPECT_EQ(ResolveProgram("updata.exe"), QString());
}

// The run directory's program under either of its names comes before any program on PATH.
TEST(ResolveProgram, TheRunDirectoryWinsUnderBothNamesOverPath) {
    TempRunDir run;
    QTemporaryDir elsewhere;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", elsewhere.path().toUtf8() + ":" + oldPath);
    MakeProgram(elsewhere.path() + "/Mirelo.exe");
    MakeProgram(elsewhere.path() + "/Mirelo");
    const QString mirelo = MakeProgram(run.File("Mirelo"));
    // PATH offers the exact name Mirelo.exe, but both names are tried in the run directory before
    // PATH is looked at.
    EXPECT_EQ(ResolveProgram("Mirelo.exe"), mirelo);
    EXPECT_EQ(ResolveProgram("Mirelo"), mirelo);
    QFile::remove(mirelo);
    // With the run directory empty the search moves on to PATH, where the exact name again comes
    // before the one without .exe.
    EXPECT_EQ(ResolveProgram("Mirelo.exe"), elsewhere.path() + "/Mirelo.exe");
    qputenv("PATH", oldPath);
}

} // namespace

// A run directory whose name is GBK bytes, as unpacked from an old archive: the program in it is
// found and started by those bytes.
TEST(SystemProgramLauncher, StartsTheProgramOfARunDirectoryWhoseNameIsNoUtf8) {
    TempRunDir run;
    const NoUtf8Folder folder(run.Path());
    ASSERT_TRUE(folder.Made());
    // The script creates a file named after its own path with .ran added, which proves that this
    // very file was run.
    ASSERT_TRUE(AllowExecution(folder.Write("Tavrin", "#!/bin/sh\ntouch \"$0.ran\"\n")));
    SetRunDirectory(folder.Path());

    EXPECT_EQ(ResolveProgram("Tavrin.exe"), folder.File("Tavrin"));
    SystemProgramLauncher().Start("Tavrin.exe");
    // The started program runs as a process of its own, so its file may appear only some time
    // after Start returns.
    WAIT_UNTIL(folder.Exists("Tavrin.ran"), 10000);
}
