#include "player/list_box.h"
#include "player/main_window.h"
#include "player/player.h"
#include "shared/ini_file.h"
#include "shared/settings.h"
#include "shared/story_entry.h"
#include "shared/text_helpers.h"

#include <QSlider>

namespace {
const QString PlaylistSection = QStringLiteral("播放列表");
const QString StoryKey = QStringLiteral("歌曲");
} // namespace

void Player::RestorePlaylist() {
    QListWidget* paths = playlist();
    paths->clear();
    // One read of the file for all the keys: a playlist of thousands restores at once.
    const IniSnapshot settings(SettingsFilePath());
    const double n = TextToReal(settings.Value(PlaylistSection, QStringLiteral("总体歌曲数")));
    if (RealsEqual(n, 0.0)) {
        state.currentStoryPath.clear();
        state.currentStoryIndex = 0;
        return;
    }
    const int count = TruncToInt(n);
    for (int k = 1; k <= count; ++k) {
        const QString v = settings.Value(PlaylistSection, StoryKey + IntToText(k));
        if (v.trimmed().isEmpty()) {
            continue;
        }
        paths->addItem(v);
        if (QListWidget* stories = storyList()) {
            stories->addItem(StoryEntry(stories->count() + 1, v));
        }
    }
    int i = TruncToInt(TextToReal(settings.Value(PlaylistSection, QStringLiteral("当前播放歌曲"))));
    if (i == 0) {
        i = 1;
    }
    state.currentStoryIndex = i;
    state.currentStoryPath = ListEntry(paths, i - 1);
    SetListSelection(storyList(), i - 1);
}

void Player::SaveSettings() {
    if (!settingsRestored_) {
        return;
    }
    WriteSetting(QStringLiteral("界面布局"), QStringLiteral("音量位置"),
                 IntToText(mainWindow_->volumeBar->value()));
    // The playlist's keys in one replacement of the file: a long playlist is saved at once.
    const QListWidget* paths = playlist();
    QList<std::pair<QString, QString>> keys{
        {QStringLiteral("总体歌曲数"), IntToText(paths->count())},
        {QStringLiteral("当前播放歌曲"), IntToText(state.currentStoryIndex)}};
    for (int k = 1; k <= paths->count(); ++k) {
        keys.append({StoryKey + IntToText(k), ListEntry(paths, k - 1)});
    }
    WriteSettings(PlaylistSection, keys);
}
