#include "updater/progress_figures.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressFigures, StatusBarAndKilobytes) {
    // Received bytes over total size give the percentage, rounded: 2 of 3 gives 67. Kilobytes are
    // rounded too, with 1024 bytes each and fileSize on the right: 1600 gives 2 and 500 gives 0. A
    // total as small as 0.00000005 counts as none, and a percentage too large for the bar stops at
    // 2147483647.
    const struct {
        double totalSize;
        int32_t received;
        int64_t fileSize;
        const char* status;
        int bar;
        const char* kilobytes;
    } cases[] = {
        // No size reported yet: no percentage, but the kilobytes are written.
        {0, 1600, 500, "正在下载...已完成：0%", 0, "2KB/0KB"},
        {0.00000005, 1600, 1600, "正在下载...已完成：0%", 0, "2KB/2KB"},
        {1000, 500, 1000, "正在下载...小红帽...已完成：50%", 50, "0KB/1KB"},
        // A new file measured against the previous transfer's size.
        {100, 300, 300, "正在下载...小红帽...已完成：300%", 300, "0KB/0KB"},
        {1000, 1200, 1200, "正在下载...小红帽...已完成：120%", 120, "1KB/1KB"},
        {3, 2, 2, "正在下载...小红帽...已完成：67%", 67, "0KB/0KB"},
        {2048000, 2048000, 2048000, "正在下载...小红帽...已完成：100%", 100, "2000KB/2000KB"},
        {1, 2147483647, 0, "正在下载...小红帽...已完成：2147483647%", 2147483647, "2097152KB/0KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const ProgressFigures f =
            ComputeProgress(c.totalSize, c.received, c.fileSize, QStringLiteral("小红帽"));
        EXPECT_EQ(f.status, QString::fromUtf8(c.status));
        EXPECT_EQ(f.bar, c.bar);
        EXPECT_EQ(f.kilobytes, QString::fromUtf8(c.kilobytes));
    }
}

TEST(ProgressFigures, ItemCounter) {
    EXPECT_EQ(ItemCounterText(1, 3), QStringLiteral("1/3"));
    EXPECT_EQ(ItemCounterText(12, 12), QStringLiteral("12/12"));
}

} // namespace
