#include "player/playback_rules.h"

namespace {

// 7 gives "007" and so "07"; 125 gives "25".
QString TwoDigits(long long n) {
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

} // namespace

QString TimeText(long long ms) {
    const long long seconds = ms / 1000;
    return TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(seconds % 60);
}

int BarValueForPosition(long long positionMs, long long lengthMs) {
    if (lengthMs == 0) {
        return 0;
    }
    // Multiplied before dividing: 30000 of 120000 ms gives 65.
    return static_cast<int>(positionMs * PositionScale / lengthMs);
}

long long PositionForBarValue(int bar, long long lengthMs) {
    return static_cast<long long>(static_cast<double>(bar) * static_cast<double>(lengthMs) /
                                  PositionScale);
}

bool BarWasMoved(int lastBarPosition, int bar) {
    constexpr double Tolerance = 0.0000001;
    const double last = lastBarPosition;
    // With last at 10, bars 8 to 12 count as unmoved, while 7 and 13 count as moved.
    return last - (bar + 2.0) > Tolerance || last - (bar - 2.0) < -Tolerance;
}

int VolumeForBar(int fullScale, int barPosition) {
    return static_cast<int>(static_cast<long long>(fullScale) * barPosition / 100);
}
