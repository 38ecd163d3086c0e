/*
 * Checks how the player window's play, stop, next, previous, position and volume controls drive
 * the media component and the shown state. Most tests run a Player on a fake that records opens,
 * plays and stops; they set its length and position by hand and call OnPositionTick directly, so
 * nothing waits for the real timer. A tick has two jobs that must not be confused: it moves the
 * bar to the played position, and it reads a bar moved by someone else as a seek.
 * state.lastBarPosition tells the two apart. The last two tests swap in the real StreamVolume, and
 * the very last also the real Mpg123Player on its silent output.
 */
#include "player/catalog_window.h"
#include "player/main_window.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "player/player.h"
#include "tests/support/fake_media.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"

#include <QLabel>
#include <QListWidget>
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

const QString NothingPlays = U("现在没有播放故事......");
// Followed by the story's name, or left bare when next or previous lands on no story.
const QString Playing = U("正在播放...");

// Starts a fresh player for each test, with one FakeMedia as both its playback and its volume
// component, so plays, stops and channel volumes are all read from `media`.
class PlaybackTest : public ::testing::Test {
  protected:
    PlaybackTest() {
        player.Start();
        w = player.mainWindow();
    }

    // Story-list entries with their paths in the playlist, as the catalog lays them out.
    void Stories(const QStringList& names) {
        // Both lists get their rows in the same order, so a row number means the same story in
        // each. Only the story list carries the number: row 0 reads "1、小白兔".
        for (int i = 0; i < names.size(); ++i) {
            player.storyList()->addItem(QString::number(i + 1) + U("、") + names[i]);
            player.playlist()->addItem(StoryPath(names[i]));
        }
    }
    QString StoryPath(const QString& name) const {
        return run.File(U("童话故事/") + name + ".mp3");
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Plays a story of the given length, as after a double-click, and ticks once.
    void PlayStory(long long length, long long position) {
        player.state.currentStoryPath = StoryPath(U("小白兔"));
        // The length has to be there before the click, because pressing play already fills the
        // total-time label. The position matters only to the tick that follows.
        media.length = length;
        Click(w->playButton);
        media.position = position;
        player.OnPositionTick();
    }

    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    // Built from media and launcher, so it is declared after them and destroyed before them.
    Player player{media, media, launcher};
    // Set once Start() has run.
    MainWindow* w = nullptr;
};

TEST_F(PlaybackTest, PlayOpensTheCurrentStoryAndStartsTheTick) {
    player.state.currentStoryPath = StoryPath(U("小白兔"));
    media.length = 180'000;
    Click(w->playButton);
    EXPECT_EQ(media.opened, QStringList{StoryPath(U("小白兔"))});
    EXPECT_EQ(media.plays, QList<long long>{-1});
    EXPECT_TRUE(w->positionBar->isEnabled());
    EXPECT_TRUE(w->positionTimer->isActive());
    EXPECT_EQ(w->positionTimer->interval(), 500);
    EXPECT_FALSE(w->unusedTimer->isActive());
    EXPECT_EQ(w->totalTimeLabel->text(), U("03:00"));
    EXPECT_EQ(w->elapsedLabel->text(), U("00:00"));
    // The play button opens and plays but leaves the status line alone; next and previous do
    // change it.
    EXPECT_EQ(w->statusLabel->text(), NothingPlays);

    // Pressed again while playing: the same story from its beginning.
    media.position = 40'000;
    Click(w->playButton);
    EXPECT_EQ(media.opened.size(), 2);
    EXPECT_EQ(media.opened.last(), StoryPath(U("小白兔")));
    EXPECT_EQ(media.plays, (QList<long long>{-1, -1}));

    // Stop leaves the tick and the bar alone.
    Click(w->stopButton);
    // The tick has to outlive a stop, or a drag made while stopped would go unnoticed.
    EXPECT_TRUE(w->positionTimer->isActive());
    EXPECT_TRUE(w->positionBar->isEnabled());
    EXPECT_FALSE(w->unusedTimer->isActive());
}

TEST_F(PlaybackTest, PlayWithoutACurrentStoryTakesTheSelectedOneOfTheFolder) {
    Stories({U("小白兔"), U("三只小猪")});
    const QString folder = run.File(U("童话故事"));
    player.state.currentFolder = folder;

    // Nothing is current and no row is selected: an empty path is opened, and the tick starts all
    // the same.
    Click(w->playButton);
    EXPECT_EQ(media.opened, QStringList{QString()});
    EXPECT_TRUE(player.state.currentStoryPath.isEmpty());
    EXPECT_TRUE(w->positionTimer->isActive());

    player.storyList()->setCurrentRow(1);
    Click(w->playButton);
    EXPECT_EQ(player.state.currentStoryPath, folder + U("/三只小猪.mp3"));
    EXPECT_EQ(media.opened.last(), folder + U("/三只小猪.mp3"));
    // Row 1 was played, yet the index stays 0: the play button does not record the row it took.
    EXPECT_EQ(player.state.currentStoryIndex, 0);
}

TEST_F(PlaybackTest, TickShowsTheElapsedTimeAndMovesTheBar) {
    PlayStory(180'000, 90'000);
    EXPECT_EQ(w->elapsedLabel->text(), U("01:30"));
    EXPECT_EQ(w->totalTimeLabel->text(), U("03:00"));
    // The bar counts 260 steps to the whole length: 90,000 * 260 / 180,000 = 130.
    EXPECT_EQ(w->positionBar->value(), 130);
    EXPECT_EQ(player.state.lastBarPosition, 130);
    // The tick's own move of the bar from 0 to 130 must not come back as a seek; the one play is
    // the button's.
    EXPECT_EQ(media.plays, QList<long long>{-1});
}

TEST_F(PlaybackTest, AtTheEndTheBarTakesWhatItCanAndNothingSeeks) {
    PlayStory(180'000, 180'000);
    EXPECT_EQ(w->positionBar->value(), w->positionBar->maximum());
    // What is remembered is the value the bar really took after its maximum cut it off, so that
    // later ticks see no difference.
    EXPECT_EQ(player.state.lastBarPosition, w->positionBar->value());
    player.OnPositionTick();
    player.OnPositionTick();
    EXPECT_EQ(media.plays, QList<long long>{-1});
    EXPECT_EQ(w->elapsedLabel->text(), U("03:00"));
}

TEST_F(PlaybackTest, ADragOfThreeStepsSeeksAndSmallerOnesAreUndone) {
    struct Case {
        int dragTo;
        // The marker is -2 because -1 is a real argument of a play, the one the play button gives.
        long long seekMs; // -2: no seek
        int barAfter;
    };
    // A seek goes to step * 180,000 / 260, rounded down: 133 gives 92,076 and 127 gives 87,923.
    // Two steps either way from 130 are too few, and the bar goes back to 130.
    const Case cases[] = {{132, -2, 130},     {128, -2, 130}, {133, 92'076, 133},
                          {127, 87'923, 127}, {0, 0, 0},      {259, 179'307, 259}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragTo);
        PlayStory(180'000, 90'000);
        ASSERT_EQ(player.state.lastBarPosition, 130);
        // Drops the play that PlayStory's click made, leaving just what the dragged tick asks for.
        media.plays.clear();
        w->positionBar->setValue(c.dragTo);
        player.OnPositionTick();
        EXPECT_EQ(media.plays, c.seekMs == -2 ? QList<long long>{} : QList<long long>{c.seekMs});
        EXPECT_EQ(w->positionBar->value(), c.barAfter);
        EXPECT_EQ(player.state.lastBarPosition, c.barAfter);
    }
}

TEST_F(PlaybackTest, ADragAfterStopPlaysTheStoryAgainFromThere) {
    PlayStory(180'000, 90'000);
    Click(w->stopButton);
    w->positionBar->setValue(200);
    player.OnPositionTick();
    // 200 * 180,000 / 260 = 138,461, rounded down.
    EXPECT_EQ(media.plays, (QList<long long>{-1, 138'461}));
}

TEST_F(PlaybackTest, WhileTheLengthIsZeroTheBarStaysAtZero) {
    PlayStory(180'000, 90'000);
    media.length = 0;
    media.position = 0;
    for (int tick = 0; tick < 2; ++tick) {
        player.OnPositionTick();
        EXPECT_EQ(w->positionBar->value(), 0);
        // The remembered position falls to 0 along with the bar; if it stayed at 130, the next
        // tick would take the drop for a drag.
        EXPECT_EQ(player.state.lastBarPosition, 0);
        EXPECT_EQ(w->elapsedLabel->text(), U("00:00"));
    }
    EXPECT_EQ(media.plays, QList<long long>{-1});
}

TEST_F(PlaybackTest, NextAndPreviousWalkTheStoryListWithoutBoundOrWrap) {
    Stories({U("小白兔"), U("三只小猪"), U("数鸭子")});
    // Differs from the selection on purpose: the first press of next still goes to row 0, so the
    // walk follows the list's selection, and the index is still 2 after every step.
    player.state.currentStoryIndex = 2;
    struct Step {
        QToolButton* MainWindow::*button;
        int selection;
        const char* name; // "" when nothing plays
    };
    // Each step goes one row from the current selection, and a row outside the list clears it to
    // -1. Next from row 2 therefore plays nothing, and the press after it starts again at row 0.
    // Two presses of previous do not add up: from -1 a single next reaches row 0.
    const Step steps[] = {
        {&MainWindow::nextButton, 0, "小白兔"},   {&MainWindow::nextButton, 1, "三只小猪"},
        {&MainWindow::nextButton, 2, "数鸭子"},   {&MainWindow::nextButton, -1, ""},
        {&MainWindow::nextButton, 0, "小白兔"},   {&MainWindow::previousButton, -1, ""},
        {&MainWindow::previousButton, -1, ""},    {&MainWindow::nextButton, 0, "小白兔"},
        {&MainWindow::nextButton, 1, "三只小猪"}, {&MainWindow::previousButton, 0, "小白兔"}};
    media.length = 65'000;
    int stops = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.selection << " " << step.name);
        Click(w->*step.button);
        const QString name = U(step.name);
        const QString path = name.isEmpty() ? QString() : StoryPath(name);
        // One stop for each press, also when it leads to no story.
        EXPECT_EQ(media.stops, ++stops);
        EXPECT_EQ(player.storyList()->currentRow(), step.selection);
        EXPECT_EQ(w->statusLabel->text(), Playing + name);
        EXPECT_EQ(player.state.currentStoryPath, path);
        EXPECT_EQ(media.opened.last(), path);
        EXPECT_EQ(media.plays.last(), -1);
        EXPECT_EQ(w->totalTimeLabel->text(), U("01:05"));
        EXPECT_EQ(player.state.currentStoryIndex, 2);
    }
    // Neither starts the tick nor enables the bar.
    EXPECT_FALSE(w->positionTimer->isActive());
    EXPECT_FALSE(w->positionBar->isEnabled());
}

TEST_F(PlaybackTest, NextAndPreviousWithAnEmptyStoryList) {
    // Set beforehand to show that the press clears it rather than finding it empty.
    player.state.currentStoryPath = StoryPath(U("小白兔"));
    for (QToolButton* button : {w->nextButton, w->previousButton}) {
        Click(button);
        EXPECT_EQ(w->statusLabel->text(), Playing);
        EXPECT_TRUE(player.state.currentStoryPath.isEmpty());
        EXPECT_EQ(media.opened.last(), QString());
        EXPECT_EQ(player.storyList()->currentRow(), -1);
    }
    EXPECT_EQ(media.stops, 2);
}

TEST_F(PlaybackTest, NextWhileTheCatalogWindowIsClosed) {
    Stories({U("小白兔")});
    player.catalogWindow()->close();
    // The list goes away some time after close(), so the events have to run until storyList() is
    // null. Next must then cope with having no list at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.storyList() == nullptr; }, 5000));
    Click(w->nextButton);
    EXPECT_EQ(w->statusLabel->text(), Playing);
    EXPECT_EQ(media.opened.last(), QString());
}

TEST_F(PlaybackTest, VolumeBarSetsBothChannelsOnTheLinesScale) {
    media.fullScale = 255;
    struct Case {
        int bar;
        int volume;
    };
    // The volume is fullScale * bar / 100, rounded down: 255 * 30 / 100 = 76 and 255 * 55 / 100 =
    // 140.
    for (const Case& c : {Case{30, 76}, Case{100, 255}, Case{0, 0}, Case{55, 140}}) {
        w->volumeBar->setValue(c.bar);
        EXPECT_EQ(media.left, c.volume) << c.bar;
        EXPECT_EQ(media.right, c.volume) << c.bar;
    }
}

TEST(PlaybackVolume, TheOwnStreamTakesTheBarOnItsFullScale) {
    TempRunDir run;
    FakeMedia media;
    StreamVolume volume;
    RecordingLauncher launcher;
    Player player(media, volume, launcher);
    player.Start();
    for (int bar : {30, 100, 0}) {
        player.mainWindow()->volumeBar->setValue(bar);
        // For a bar at 30 this is 19,660, the half rounded down.
        EXPECT_EQ(volume.Left(), 65535 * bar / 100);
        EXPECT_EQ(volume.Right(), 65535 * bar / 100);
    }
}

// The real component on the silent output: the timer ticks, the bar follows and a drag seeks.
TEST(PlaybackWithMpg123Player, TheRealTimerFollowsAndADragSeeks) {
    TempRunDir run;
    StreamVolume volume;
    Mpg123Player media(volume, ParseAudioOutputChoice(QStringLiteral("null")));
    RecordingLauncher launcher;
    Player player(media, volume, launcher);
    player.Start();
    MainWindow* w = player.mainWindow();
    player.state.currentStoryPath = QStringLiteral(MIRELO_TEST_FIXTURES "/stereo_3s.mp3");
    QTest::mouseClick(w->playButton, Qt::LeftButton);
    EXPECT_EQ(w->totalTimeLabel->text(), U("00:03"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->positionBar->value() > 0; }, 5000));
    // The tick sets both in one go and no events run between the wait and this line, so they must
    // be equal.
    EXPECT_EQ(player.state.lastBarPosition, w->positionBar->value());
    EXPECT_LT(w->positionBar->value(), 200);

    // Far enough from the bar's place to count as a drag; it seeks to 160 * 3,000 / 260 = 1,846
    // ms.
    w->positionBar->setValue(160);
    const auto elapsedReads = [&](const char* text) {
        return QTest::qWaitFor([&] { return w->elapsedLabel->text() == U(text); }, 5000);
    };
    // The waits follow the order of playback, since a label text that has already passed would not
    // come back.
    EXPECT_TRUE(elapsedReads("00:02"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w->positionBar->value() > w->positionBar->maximum() - 3; }, 5000));
    EXPECT_TRUE(elapsedReads("00:03"));
    // Reaching the end keeps the story current; the player does not move on by itself.
    EXPECT_EQ(player.state.currentStoryPath, QStringLiteral(MIRELO_TEST_FIXTURES "/stereo_3s.mp3"));
}

} // namespace
