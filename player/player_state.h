#pragma once

#include <QString>

// The player's program-wide state; empty or 0 when the program starts.
struct PlayerState {
    QString currentStoryPath;
    int currentStoryIndex = 0; // 1-based; 0 while no story has become current
    QString currentFolder;
    int lastBarPosition = 0;
};
