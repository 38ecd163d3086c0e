#pragma once

#include <QWidget>

// The player's window of documentation.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow();
};
