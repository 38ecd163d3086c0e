#include "player/media/stream_volume.h"

#include <algorithm>

void StreamVolume::SelectLine(int line) {
    line_.store(line, std::memory_order_relaxed);
}

void StreamVolume::SetVolume(int left, int right) {
    if (line_.load(std::memory_order_relaxed) != OwnStreamLine) {
        return;
    }
    left_.store(std::clamp(left, 0, Scale), std::memory_order_relaxed);
    right_.store(std::clamp(right, 0, Scale), std::memory_order_relaxed);
}
