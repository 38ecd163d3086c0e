#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, a closed terminal) reported on the GUI thread,
// so that a program can end as on a close request instead of losing its work. The
// handler only writes a byte to a socket pair; a notifier on the other end raises received().
// One instance per program; the default handling comes back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  Q_SIGNALS:
    void received();

  private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
};
