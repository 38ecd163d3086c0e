#include "player/list_box.h"
#include "player/main_window.h"
#include "player/player.h"
#include "player/settings_keys.h"
#include "shared/display_name.h"
#include "shared/ini_file.h"
#include "shared/settings.h"
#include "shared/story_entry.h"
#include "shared/text_helpers.h"

#include <QSlider>
#include <QStringList>
#include <algorithm>

namespace {
// The values of the keys 歌曲1 to 歌曲<count> that the file holds, in the order of their
// numbers. Only keys that are there are looked at: a count of two thousand million in the file
// costs no more than the keys it has.
QStringList StoryValues(const IniSnapshot& settings, int count) {
    const QString prefix = StoryKey.toCaseFolded();
    QList<std::pair<int, QString>> numbered;
    for (const QString& key : settings.Keys(PlaylistSection)) {
        const QStringView digits = QStringView(key).mid(prefix.size());
        if (!key.startsWith(prefix) || digits.isEmpty() || digits.size() > 10 ||
            digits.front() == u'0') {
            continue;
        }
        bool plain = true;
        for (const QChar c : digits) {
            plain = plain && c >= u'0' && c <= u'9';
        }
        const long long k = plain ? digits.toLongLong() : 0;
        if (k >= 1 && k <= count) {
            numbered.append({static_cast<int>(k), settings.Value(PlaylistSection, key)});
        }
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList values;
    for (const auto& entry : numbered) {
        values << entry.second;
    }
    return values;
}
} // namespace

void Player::RestorePlaylist() {
    QListWidget* paths = playlist();
    paths->clear();
    // One read of the file for all the keys: a playlist of thousands restores at once.
    const IniSnapshot settings(SettingsFilePath());
    // A file that could not be read whole still holds the playlist: it must not be saved over.
    settingsUnreadable_ = settingsUnreadable_ || settings.Failed();
    const double storyCount = TextToReal(settings.Value(PlaylistSection, StoryCountKey));
    if (RealsEqual(storyCount, 0.0)) {
        state.currentStoryPath.clear();
        state.currentStoryIndex = 0;
        return;
    }
    for (const QString& value : StoryValues(settings, TruncToInt(storyCount))) {
        if (value.trimmed().isEmpty()) {
            continue;
        }
        const QString path = FindShownPath(value);
        paths->addItem(path);
        if (QListWidget* stories = storyList()) {
            stories->addItem(StoryEntry(stories->count() + 1, path));
        }
    }
    int current = TruncToInt(TextToReal(settings.Value(PlaylistSection, CurrentStoryKey)));
    if (current == 0) {
        current = 1;
    }
    state.currentStoryIndex = current;
    // A negative number names no entry; current - 1 would overflow for the lowest one.
    const int entry = current > 0 ? current - 1 : -1;
    state.currentStoryPath = ListEntry(paths, entry);
    SetListSelection(storyList(), entry);
}

void Player::SaveSettings() {
    if (!settingsRestored_ || settingsUnreadable_) {
        return;
    }
    WriteSetting(LayoutSection, VolumeKey, IntToText(mainWindow_->volumeBar->value()));
    // The playlist's keys in one replacement of the file: a long playlist is saved at once.
    const QListWidget* paths = playlist();
    QList<std::pair<QString, QString>> keys{{StoryCountKey, IntToText(paths->count())},
                                            {CurrentStoryKey, IntToText(state.currentStoryIndex)}};
    // A name whose bytes are no text is kept as the text it shows; the restore finds its file.
    for (int k = 1; k <= paths->count(); ++k) {
        keys.append({StoryKey + IntToText(k), DisplayName(ListEntry(paths, k - 1))});
    }
    WriteSettings(PlaylistSection, keys);
}
