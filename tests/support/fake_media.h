/*
 * Keeps its whole state in public fields, and one object serves as both the player and the system
 * volume.
 */
#pragma once

#include "player/media/media_player.h"

#include <QStringList>

// A media player whose length and position the test sets; it records what it was asked.
class FakeMedia : public MediaPlayer, public SystemVolume {
  public:
    void Open(const QString& path) override {
        opened << path;
        // Opening rewinds the position but leaves length as the test set it.
        position = 0;
    }
    void Play(long long fromMs) override { plays << fromMs; }
    void Stop() override { ++stops; }
    long long Length() const override { return length; }
    long long Position() const override { return position; }
    void SelectLine(int line) override { selectedLine = line; }
    int FullScale() const override { return fullScale; }
    void SetVolume(int l, int r) override {
        left = l;
        right = r;
    }

    QStringList opened;
    QList<long long> plays;
    int stops = 0;
    long long length = 0;
    long long position = 0;
    // -1 means that no line has been selected yet.
    int selectedLine = -1;
    int fullScale = 65535;
    // -1 in left and right means that no volume has been set yet.
    int left = -1;
    int right = -1;
};
