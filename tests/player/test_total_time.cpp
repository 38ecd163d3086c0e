#include "player/main_window.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "player/playback_rules.h"
#include "player/player.h"
#include "tests/player/long_story.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A long story shows the total its header tells as soon as play is pressed, and the exact one
// once the media worker has counted its frames; the window answers all the while.
TEST(TotalTime, ALongStoryShowsTheHeadersTotalAndThenTheCountedOne) {
    TempRunDir run;
    const LongStory story = LongStory::Make(QStringLiteral(MIRELO_TEST_FIXTURES "/stereo_3s.mp3"),
                                            run.File(QStringLiteral("long.mp3")), 400, 1LL << 30);
    StreamVolume volume;
    Mpg123Player media(volume, ParseAudioOutputChoice(QStringLiteral("null")));
    RecordingLauncher launcher;
    Player player(media, volume, launcher);
    player.Start();
    MainWindow* w = player.mainWindow();
    player.state.currentStoryPath = story.path;
    QTest::mouseClick(w->playButton, Qt::LeftButton);
    // The file's size at the frames' bit rate of 96 kbit/s, a gigabyte of hole included.
    const long long headerMs = QFileInfo(story.path).size() * 8 / 96;
    const long long shown = media.Length();
    EXPECT_NEAR(shown, headerMs, headerMs / 100);
    EXPECT_EQ(w->totalTimeLabel->text(), TimeText(shown));
    EXPECT_NE(w->totalTimeLabel->text(), TimeText(story.ExactMs()));
    WAIT_EQ(w->totalTimeLabel->text(), TimeText(story.ExactMs()), 15000);
}

} // namespace
