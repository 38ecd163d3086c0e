#include "player/list_box.h"
#include "player/main_window.h"
#include "player/media/media_player.h"
#include "player/playback_rules.h"
#include "player/player.h"
#include "shared/display_name.h"
#include "shared/form_timer.h"
#include "shared/story_entry.h"

#include <QLabel>
#include <QSlider>

void Player::OnPlayClicked() {
    if (!mainWindow_) {
        return;
    }
    if (state.currentStoryPath.isEmpty()) {
        // Nothing restored or chosen yet: the story selected in the story list, if any, by its
        // path in the playlist, which also names a restored story or one named X.MP3.
        state.currentStoryPath = ListEntry(playlist(), ListSelection(storyList()));
    }
    media.Open(state.currentStoryPath);
    media.Play(-1);
    mainWindow_->positionBar->setEnabled(true);
    SetTimerInterval(*mainWindow_->positionTimer, PositionTickMs);
    ShowTotalTime();
}

void Player::OnNextClicked() {
    media.Stop();
    SetListSelection(storyList(), ListSelection(storyList()) + 1);
    PlayItem();
}

void Player::OnPreviousClicked() {
    media.Stop();
    SetListSelection(storyList(), ListSelection(storyList()) - 1);
    PlayItem();
}

void Player::PlayItem() {
    if (!mainWindow_) {
        return;
    }
    const QListWidget* stories = storyList();
    mainWindow_->statusLabel->setText(
        QStringLiteral("正在播放...") +
        DisplayName(StoryNameOfEntry(ListEntry(stories, ListSelection(stories)))));
    PlayCurrentItem();
}

void Player::PlayCurrentItem() {
    state.currentStoryPath = ListEntry(playlist(), ListSelection(storyList()));
    media.Open(state.currentStoryPath);
    media.Play(-1);
    ShowTotalTime();
}

void Player::ShowTotalTime() {
    if (mainWindow_) {
        mainWindow_->totalTimeLabel->setText(TimeText(media.Length()));
    }
}

void Player::OnPositionTick() {
    if (!mainWindow_) {
        return;
    }
    QSlider* bar = mainWindow_->positionBar;
    const long long position = media.Position();
    const long long length = media.Length();
    mainWindow_->elapsedLabel->setText(TimeText(position));
    const int barValue = bar->value();
    if (BarWasMoved(state.lastBarPosition, barValue)) {
        media.Play(PositionForBarValue(barValue, length));
    } else {
        bar->setValue(BarValueForPosition(position, length));
    }
    state.lastBarPosition = bar->value();
}

void Player::OnVolumeChanged() {
    if (!mainWindow_) {
        return;
    }
    const int level = VolumeForBar(volume.FullScale(), mainWindow_->volumeBar->value());
    volume.SetVolume(level, level);
}
