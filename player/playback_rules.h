#pragma once

#include <QString>

// Rules of the transport that need no window.

// The bar's scale: 260 steps, one more than the bar's last position, reached only at the end.
constexpr int PositionScale = 260;
constexpr int PositionTickMs = 500;

// "mm:ss" of a time in ms; minutes past 99 keep their last two digits.
QString TimeText(long long ms);
// The bar value of a position; 0 while the length is 0.
int BarValueForPosition(long long positionMs, long long lengthMs);
// The position a bar value stands for.
long long PositionForBarValue(int bar, long long lengthMs);
// The user has moved the bar when it lies three steps or more from where the tick left it.
bool BarWasMoved(int lastBarPosition, int bar);
// The line volume for a volume-bar position of 0 to 100.
int VolumeForBar(int fullScale, int barPosition);
