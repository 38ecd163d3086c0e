#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

// The player's start window; controls carry their form names.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow();
    ~MainWindow() override;

    QToolButton* previousButton; // 图形按钮3
    QToolButton* nextButton;     // 图形按钮4
    QToolButton* playButton;     // 图形按钮7
    QToolButton* stopButton;     // 图形按钮5
    QToolButton* catalogButton;  // 图形按钮6
    QSlider* volumeBar;          // 多功能条2
    QSlider* positionBar;        // 多功能条1
    QLabel* statusLabel;         // 透明标签2
    QLabel* totalTimeLabel;      // 透明标签3
    QLabel* elapsedLabel;        // 透明标签4
    QPushButton* upgradeButton;  // 按钮1
    QPushButton* settingsButton; // 按钮2
    QListWidget* playlist;       // 列表框1, below the window's lower edge
    QTimer* positionTimer;       // 时钟1
    QTimer* unusedTimer;         // 时钟2

  Q_SIGNALS:
    void moved();
    void aboutToBeDestroyed();

  protected:
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
