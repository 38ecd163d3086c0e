/*
 * Starts the whole player in a run directory of its own and checks what it restores from the
 * settings file, what it saves and how it closes. A test typically writes the settings, calls
 * Start(), works the window's controls, and then reads the widgets, the recorded media and
 * launcher calls or the file. Tests that start more than once call player.reset() in between, so
 * the second start knows only what the file holds.
 */
#include "player/catalog_window.h"
#include "player/main_window.h"
#include "player/player.h"
#include "shared/program_launcher.h"
#include "shared/settings.h"
#include "tests/player/player_fixture.h"
#include "tests/support/list_texts.h"
#include "tests/support/wait_until.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

class PlayerStartTest : public PlayerFixture {
  protected:
    // Replaces the whole settings file, so it has to come before Start() for the player to see it.
    void Settings(const char* text) { run.Write(U("设置.ini"), QByteArray(text)); }
    QString Setting(const char* section, const char* key) {
        return ReadSetting(U(section), U(key));
    }
};

// With nothing to restore, the story index is 0 while the selected row is -1: the index counts
// from one, so 0 stands for no story, whereas rows count from zero.
TEST_F(PlayerStartTest, FirstStartWithoutSettingsFile) {
    Player& p = Start();
    MainWindow* w = p.mainWindow();
    EXPECT_EQ(w->windowTitle(), U("Mirelo V"));
    EXPECT_EQ(w->size(), QSize(463, 159));
    EXPECT_EQ(w->volumeBar->value(), 0);
    EXPECT_EQ(w->positionBar->value(), 0);
    EXPECT_FALSE(w->positionBar->isEnabled());
    EXPECT_EQ(w->statusLabel->text(), U("现在没有播放故事......"));
    EXPECT_EQ(w->totalTimeLabel->text(), U("00:00"));
    EXPECT_EQ(w->elapsedLabel->text(), U("00:00"));
    EXPECT_FALSE(w->positionTimer->isActive());
    EXPECT_EQ(p.playlist()->count(), 0);
    ASSERT_NE(p.storyList(), nullptr);
    EXPECT_EQ(p.storyList()->count(), 0);
    EXPECT_EQ(p.storyList()->currentRow(), -1);
    EXPECT_EQ(p.state.currentStoryIndex, 0);
    EXPECT_TRUE(p.state.currentStoryPath.isEmpty());
    EXPECT_EQ(media.selectedLine, 4);
    EXPECT_TRUE(p.catalogWindow()->isVisible());
}

// Controls are looked up by object name, so renaming one in the form fails here even if its place
// is unchanged.
TEST_F(PlayerStartTest, FormControlsCarryTheirNamesAndPlaces) {
    MainWindow* w = Start().mainWindow();
    const struct {
        const char* name;
        QRect geometry;
    } controls[] = {
        {"图形按钮3", {26, 56, 24, 24}},   {"图形按钮4", {50, 56, 30, 24}},
        {"图形按钮7", {85, 56, 25, 24}},   {"图形按钮5", {122, 56, 25, 24}},
        {"图形按钮6", {147, 56, 24, 24}},  {"多功能条2", {184, 32, 208, 16}},
        {"多功能条1", {184, 80, 208, 16}}, {"透明标签2", {192, 52, 176, 24}},
        {"透明标签3", {390, 53, 60, 24}},  {"透明标签4", {398, 80, 48, 16}},
        {"按钮1", {336, 112, 48, 20}},     {"按钮2", {392, 112, 48, 20}},
        {"列表框1", {136, 192, 208, 32}},
    };
    for (const auto& c : controls) {
        auto* control = w->findChild<QWidget*>(U(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(w->findChild<QPushButton*>(U("按钮1"))->text(), U("升级"));
    EXPECT_EQ(w->findChild<QPushButton*>(U("按钮2"))->text(), U("设置"));
    EXPECT_EQ(w->volumeBar->maximum(), 100);
    // One less than the 260 steps of the position scale, so a story's very end lies beyond the
    // last value the bar can hold.
    EXPECT_EQ(w->positionBar->maximum(), 259);
    EXPECT_NE(w->findChild<QTimer*>(U("时钟1")), nullptr);
    EXPECT_NE(w->findChild<QTimer*>(U("时钟2")), nullptr);
}

TEST_F(PlayerStartTest, TitleCarriesTheInstalledVersion) {
    Settings("[软件版本]\n版本=1.05\n");
    EXPECT_EQ(Start().mainWindow()->windowTitle(), U("Mirelo V1.05"));
}

TEST_F(PlayerStartTest, RestoreSkipsBlankEntriesAndNumbersWithoutGaps) {
    // The count of 3 bounds the keys that are read, so 歌曲4 is ignored. Key 2 holds only blanks and
    // is dropped, and z, stored under key 3, is shown as number 2.
    Settings(
        "[播放列表]\n总体歌曲数=3\n歌曲1=/s/x.mp3\n歌曲2=   \n歌曲3=/s/z.mp3\n歌曲4=/s/w.mp3\n");
    Player& p = Start();
    EXPECT_EQ(Entries(p.playlist()), (QStringList{U("/s/x.mp3"), U("/s/z.mp3")}));
    EXPECT_EQ(Entries(p.storyList()), (QStringList{U("1、x"), U("2、z")}));
    EXPECT_EQ(p.state.currentStoryIndex, 1);
    EXPECT_EQ(p.state.currentStoryPath, U("/s/x.mp3"));
    EXPECT_EQ(p.storyList()->currentRow(), 0);
}

TEST_F(PlayerStartTest, RestoreCountsAndCurrentNumber) {
    const struct {
        const char* settings;
        int entries;
        int index;
        const char* path;
        int selected;
    } cases[] = {
        {"总体歌曲数=2.9\n", 2, 1, "/s/a.mp3", 0},
        {"总体歌曲数=0.00000001\n", 0, 0, "", -1},
        {"总体歌曲数=3\n当前播放歌曲=0\n", 3, 1, "/s/a.mp3", 0},
        {"总体歌曲数=3\n当前播放歌曲=2\n", 3, 2, "/s/b.mp3", 1},
        {"总体歌曲数=3\n当前播放歌曲=7\n", 3, 7, "", -1},
        {"总体歌曲数=3\n当前播放歌曲=-1\n", 3, -1, "", -1},
    };
    for (const auto& c : cases) {
        Settings((QByteArray("[播放列表]\n歌曲1=/s/a.mp3\n歌曲2=/s/b.mp3\n歌曲3=/s/noext\n") +
                  c.settings)
                     .constData());
        Player& p = Start();
        EXPECT_EQ(p.playlist()->count(), c.entries) << c.settings;
        EXPECT_EQ(p.storyList()->count(), c.entries) << c.settings;
        EXPECT_EQ(p.state.currentStoryIndex, c.index) << c.settings;
        EXPECT_EQ(p.state.currentStoryPath, U(c.path)) << c.settings;
        EXPECT_EQ(p.storyList()->currentRow(), c.selected) << c.settings;
        if (c.entries == 3) {
            // A file name without "." gives an entry of the number and "、" alone.
            EXPECT_EQ(p.storyList()->item(2)->text(), U("3、"));
        }
        // The next case writes a new settings file and starts again, so this player has to be gone
        // first.
        player.reset();
    }
}

TEST_F(PlayerStartTest, StopSavesEachTimeAndShorterPlaylistLeavesHigherKeys) {
    Settings("[播放列表]\n总体歌曲数=5\n当前播放歌曲=2\n歌曲1=/s/a.mp3\n歌曲2=/s/b.mp3\n"
             "歌曲3=/s/c.mp3\n歌曲4=/s/d.mp3\n歌曲5=/s/e.mp3\n");
    Player& p = Start();
    // takeItem() hands the item over to the caller, hence the delete. Going from the highest row
    // down keeps the remaining row numbers valid.
    delete p.playlist()->takeItem(4);
    delete p.playlist()->takeItem(3);
    delete p.playlist()->takeItem(2);
    p.mainWindow()->volumeBar->setValue(40);
    p.mainWindow()->statusLabel->setText(U("正在播放...a"));

    QTest::mouseClick(p.mainWindow()->stopButton, Qt::LeftButton);
    EXPECT_EQ(media.stops, 1);
    EXPECT_EQ(p.mainWindow()->statusLabel->text(), U("现在没有播放故事......"));
    EXPECT_EQ(Setting("播放列表", "总体歌曲数"), U("2"));
    EXPECT_EQ(Setting("播放列表", "当前播放歌曲"), U("2"));
    EXPECT_EQ(Setting("播放列表", "歌曲2"), U("/s/b.mp3"));
    // The save writes keys 1 and 2 and leaves the old key 5 in the file. That does no harm because
    // the saved count of 2 limits the next restore, as the last check shows.
    EXPECT_EQ(Setting("播放列表", "歌曲5"), U("/s/e.mp3"));
    EXPECT_EQ(Setting("界面布局", "音量位置"), U("40"));

    // Nothing is playing by now, yet a second stop still reaches the media and saves the new
    // volume. The current story stays selected through both.
    p.mainWindow()->volumeBar->setValue(10);
    QTest::mouseClick(p.mainWindow()->stopButton, Qt::LeftButton);
    EXPECT_EQ(media.stops, 2);
    EXPECT_EQ(Setting("界面布局", "音量位置"), U("10"));
    EXPECT_EQ(p.state.currentStoryPath, U("/s/b.mp3"));

    player.reset();
    EXPECT_EQ(Start().playlist()->count(), 2);
}

TEST_F(PlayerStartTest, EmptyPlaylistSavesZeroAndRestoresNothing) {
    Start();
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
    EXPECT_EQ(Setting("播放列表", "总体歌曲数"), U("0"));
    EXPECT_EQ(Setting("播放列表", "歌曲1"), QString());
    player.reset();
    EXPECT_EQ(Start().state.currentStoryIndex, 0);
}

// The saved volume is checked before the restart, so a failure tells whether the save or the
// restore went wrong. Closing takes the catalog window away too.
TEST_F(PlayerStartTest, CloseRequestStopsSavesAndTheVolumeComesBack) {
    Start();
    player->mainWindow()->volumeBar->setValue(75);
    CloseMainWindow();
    EXPECT_GE(media.stops, 1);
    EXPECT_EQ(Setting("界面布局", "音量位置"), U("75"));
    EXPECT_EQ(player->catalogWindow(), nullptr);
    player.reset();
    EXPECT_EQ(Start().mainWindow()->volumeBar->value(), 75);
}

TEST_F(PlayerStartTest, TheRestoredVolumeIsTheOneHeard) {
    // 30 is also the bar's form position: restoring it must still set the volume.
    const struct {
        const char* saved;
        int heard;
    } cases[] = {{"30", 19660}, {"75", 49151}, {"0", 0}};
    for (const auto& c : cases) {
        Settings((QByteArray("[界面布局]\n音量位置=") + c.saved + "\n").constData());
        // -1 is a value no case expects. Without it, the case for volume 0 could pass on a zero
        // left from before, even if the start never set the volume.
        media.left = media.right = -1;
        Start();
        EXPECT_EQ(media.left, c.heard) << c.saved;
        EXPECT_EQ(media.right, c.heard) << c.saved;
        player.reset();
    }
}

// Until the restore has run, the playlist is empty and the bar does not yet show the saved volume.
// A save at that moment would overwrite the user's story count with 0, so stop and close must
// leave the file untouched byte for byte.
TEST_F(PlayerStartTest, StopOrCloseDuringTheStartUpScanKeepsTheSavedSettings) {
    const QByteArray saved = "[界面布局]\n音量位置=75\n[播放列表]\n总体歌曲数=1\n歌曲1=/s/a.mp3\n";
    Settings(saved.constData());
    run.Write(U("童话/a.mp3"), "x");
    run.Write(U("儿歌/b.mp3"), "x");
    // Runs at the first turn of the event loop, which the catalog's folder scan gives.
    bool clickedDuringScan = false;
    // Queued before Start() because the start itself turns the event loop. The callback uses the
    // player, which therefore has to be assigned before the scan begins.
    QTimer::singleShot(0, [&] {
        // Proves that the click came before the restore; had the timer fired later, the one saved
        // story would already be in the playlist and the test would prove nothing.
        clickedDuringScan = player->playlist()->count() == 0;
        QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
        player->mainWindow()->close();
    });
    Start();
    EXPECT_TRUE(clickedDuringScan);
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    EXPECT_EQ(run.Read(U("设置.ini")), saved);
}

TEST_F(PlayerStartTest, UpgradeButtonStartsTheUpdaterByBareNameThenCloses) {
    Start();
    player->mainWindow()->volumeBar->setValue(20);
    QTest::mouseClick(player->mainWindow()->upgradeButton, Qt::LeftButton);
    EXPECT_EQ(launcher.started, QStringList{U("Tavrin")});
    // The window goes away some time after the click, so the test lets events run until it is gone
    // before it reads the saved values.
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    EXPECT_GE(media.stops, 1);
    EXPECT_EQ(Setting("界面布局", "音量位置"), U("20"));
}

TEST_F(PlayerStartTest, UpgradeButtonRunsTheRunDirectorysUpdaterAndClosesWithoutOne) {
    SystemProgramLauncher system;
    // Without an updater nothing starts, and the player still saves and closes.
    Start(&system);
    QTest::mouseClick(player->mainWindow()->upgradeButton, Qt::LeftButton);
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    EXPECT_EQ(Setting("播放列表", "总体歌曲数"), U("0"));
    player.reset();

    const QString marker = run.File(U("tavrin-started"));
    // The updater is a small shell script that leaves a marker file, which shows that the program
    // in the run directory really ran.
    const QString updater =
        run.Write(U("Tavrin"), QByteArray("#!/bin/sh\necho started > '") + marker.toUtf8() + "'\n");
    // Adds the owner's execute right to the existing ones; without it the system would refuse to
    // run the script.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    Start(&system);
    QTest::mouseClick(player->mainWindow()->upgradeButton, Qt::LeftButton);
    // The script is a separate process, so its marker can appear before or after the window
    // closes; each is waited for by itself.
    WAIT_UNTIL(QFile::exists(marker), 5000);
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
}

} // namespace
