#pragma once

#include <QTimer>

// Form timers run while their interval is above 0; an interval of 0 switches them off.
inline void SetTimerInterval(QTimer& timer, int ms) {
    if (ms > 0) {
        timer.start(ms);
    } else {
        timer.stop();
    }
}

inline int TimerInterval(const QTimer& timer) {
    return timer.isActive() ? timer.interval() : 0;
}
