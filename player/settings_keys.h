#pragma once

#include <QString>

// The player's own sections and keys of the settings file.
inline const QString LayoutSection = QStringLiteral("界面布局");
inline const QString VolumeKey = QStringLiteral("音量位置");
inline const QString CatalogShownKey = QStringLiteral("是否显示文件列表窗口");
inline const QString PlaylistSection = QStringLiteral("播放列表");
inline const QString StoryKey = QStringLiteral("歌曲");
inline const QString StoryCountKey = QStringLiteral("总体歌曲数");
inline const QString CurrentStoryKey = QStringLiteral("当前播放歌曲");
