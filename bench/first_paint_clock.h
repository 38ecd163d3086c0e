#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Waits until every watched window has had its first paint event, then prints the moment on
// the system-wide monotonic clock (in ns) so that the caller can subtract its own start time,
// and ends the program.
class FirstPaintClock : public QObject {
  public:
    explicit FirstPaintClock(QStringList windowNames);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QStringList waiting_;
};
