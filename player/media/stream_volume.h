#pragma once

#include "player/media/media_player.h"

#include <atomic>

// The volume of the player's own output stream, applied as a gain on each channel's decoded
// samples. It is the one line there is, so it is also the line selected at first.
class StreamVolume : public SystemVolume {
  public:
    static constexpr int OwnStreamLine = 4;
    static constexpr int Scale = 65535;

    void SelectLine(int line) override;
    int FullScale() const override { return Scale; }
    // Values outside 0..FullScale are held to it; a line that is not ours has nothing to set.
    void SetVolume(int left, int right) override;

    int Left() const { return left_.load(std::memory_order_relaxed); }
    int Right() const { return right_.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> line_{OwnStreamLine};
    std::atomic<int> left_{Scale};
    std::atomic<int> right_{Scale};
};
