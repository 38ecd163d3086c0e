#include "shared/encoding.h"
#include "shared/installed_version.h"
#include "tests/support/temp_run_dir.h"

#include <gtest/gtest.h>

namespace {

// What the updater writes is what the player reads: 版本 in section 软件版本 of 设置.ini, with
// every other line of the player's left as it was.
TEST(InstalledVersion, TheUpdatersWriteIsThePlayersRead) {
    TempRunDir run;
    EXPECT_EQ(ReadInstalledVersion(), QString());
    const QString before = "[界面布局]\r\n音量位置=35\r\n[软件版本]\r\n版本=1.05\r\n";
    run.Write("设置.ini", EncodeGb18030(before));
    EXPECT_EQ(ReadInstalledVersion(), "1.05");

    WriteInstalledVersion("1.1");
    EXPECT_EQ(ReadInstalledVersion(), "1.1");
    QString after = before;
    after.replace("版本=1.05", "版本=1.1");
    EXPECT_EQ(run.Read("设置.ini"), EncodeGb18030(after));
}

} // namespace
