/*
 * Filters the whole application's events and strikes each awaited window's name off a list when it
 * paints; the application object must exist first.
 */
#include "bench/first_paint_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

FirstPaintClock::FirstPaintClock(QStringList windowNames) : waiting_(std::move(windowNames)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintClock::eventFilter(QObject* watched, QEvent* event) {
    // The order matters: a name is removed only for a window's paint, and a repaint finds no name
    // left, so the time prints once.
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && waiting_.removeOne(watched->objectName()) &&
        waiting_.isEmpty()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
}
