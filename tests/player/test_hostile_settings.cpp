// The player's start and close against a settings file that a failing disk or a hostile hand
// left behind.
#include "player/main_window.h"
#include "player/player.h"
#include "shared/settings.h"
#include "tests/player/player_fixture.h"
#include "tests/support/failing_reads.h"
#include "tests/support/hang_guard.h"
#include "tests/support/list_texts.h"
#include "tests/support/wait_until.h"

#include <QListWidget>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

class HostileSettingsTest : public PlayerFixture {};

// Reads fail only during Start, so the player comes up with an empty playlist. The close then
// happens while the file is readable again, and the byte comparison proves that neither the empty
// list nor the new volume reached it.
TEST_F(HostileSettingsTest, AStartWhoseReadFailedNeverSavesOverTheFile) {
    QByteArray text = "[界面布局]\n音量位置=40\n[播放列表]\n总体歌曲数=400\n当前播放歌曲=3\n";
    for (int k = 1; k <= 400; ++k) {
        text += "歌曲" + QByteArray::number(k) + "=/home/child/故事/第" + QByteArray::number(k) +
                "集.mp3\n";
    }
    const QString path = run.Write(U("设置.ini"), text);
    {
        // The stick fails while the player starts and reads again by the time it closes.
        const FailingReads failing(path);
        Start();
    }
    EXPECT_EQ(player->playlist()->count(), 0);
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
    // The file holds 40, so 70 gives the close a changed volume that it must still not write.
    player->mainWindow()->volumeBar->setValue(70);
    CloseMainWindow();
    EXPECT_EQ(run.Read(U("设置.ini")), text);
}

// The start reads the file three times: the version for the title, the volume, the playlist.
TEST_F(HostileSettingsTest, AStartWhoseVolumeReadFailedNeverSavesOverTheFile) {
    const QByteArray text = "[界面布局]\n音量位置=40\n[播放列表]\n总体歌曲数=1\n当前播放歌曲=1\n"
                            "歌曲1=/home/child/故事/a.mp3\n";
    const QString path = run.Write(U("设置.ini"), text);
    {
        // The failure hits the volume's read, the second of the three, while the playlist read
        // after it succeeds.
        const FailingReads failing(path, 0, FailingReads::Ending::Error, 2);
        Start();
    }
    // The restored entry shows that a good later read must not clear the earlier failure.
    EXPECT_EQ(Entries(player->playlist()), QStringList{U("/home/child/故事/a.mp3")});
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
    CloseMainWindow();
    EXPECT_EQ(run.Read(U("设置.ini")), text);
}

TEST_F(HostileSettingsTest, HugeNumbersRestoreOnlyTheKeysTheFileHoldsAndAnswerAtOnce) {
    // Each case is the body of the playlist section and the state expected from it. With a count
    // of 2, 歌曲02 and 歌曲3 are left out, while 歌曲2 is taken although it stands last.
    const struct {
        const char* settings;
        QStringList paths;
        int index;
        QString currentPath;
        int selection;
    } cases[] = {
        {"总体歌曲数=2147483647\n歌曲1=/s/a.mp3\n歌曲2=/s/b.mp3\n歌曲9=/s/c.mp3\n",
         {U("/s/a.mp3"), U("/s/b.mp3"), U("/s/c.mp3")},
         1,
         U("/s/a.mp3"),
         0},
        {"总体歌曲数=1e300\n歌曲2=/s/b.mp3\n当前播放歌曲=-2147483648\n",
         {U("/s/b.mp3")},
         -2147483647 - 1,
         QString(),
         -1},
        {"总体歌曲数=2\n歌曲1=/s/a.mp3\n歌曲2=/s/b.mp3\n当前播放歌曲=99999999999999\n",
         {U("/s/a.mp3"), U("/s/b.mp3")},
         2147483647,
         QString(),
         -1},
        {"总体歌曲数=2\n歌曲1=/s/a.mp3\n歌曲02=/s/x.mp3\n歌曲3=/s/y.mp3\n歌曲2=/s/b.mp3\n",
         {U("/s/a.mp3"), U("/s/b.mp3")},
         1,
         U("/s/a.mp3"),
         0},
    };
    for (const auto& c : cases) {
        run.Write(U("设置.ini"), "[播放列表]\n" + QByteArray(c.settings));
        {
            // The guard spans only Start, where stepping through 2147483647 claimed songs would
            // stall.
            const HangGuard guard(10000, c.settings);
            Start();
        }
        EXPECT_EQ(Entries(player->playlist()), c.paths) << c.settings;
        // The index counts from 1 and is 1 when its key is absent. 99999999999999 is clamped to
        // 2147483647, and an index without a song leaves the path empty and the row at -1.
        EXPECT_EQ(player->state.currentStoryIndex, c.index) << c.settings;
        EXPECT_EQ(player->state.currentStoryPath, c.currentPath) << c.settings;
        EXPECT_EQ(player->storyList()->currentRow(), c.selection) << c.settings;
        CloseMainWindow();
        player.reset();
    }
}

} // namespace
