#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QTimer;

// The updater's one window; controls carry their form names.
class UpdaterWindow : public QWidget {
    Q_OBJECT
  public:
    UpdaterWindow();
    ~UpdaterWindow() override;

    QLabel* picture;             // 图片框1
    QLabel* statusLabel;         // 标签1
    QLabel* progressCaption;     // 标签2
    QLabel* itemCounter;         // 标签3
    QLabel* downloadedLabel;     // 标签4
    QLabel* spareLabel;          // 标签5
    QProgressBar* progressBar;   // 进度条
    QLabel* kilobyteLabel;       // 透明标签1
    QPushButton* upgradeButton;  // 下载
    QPushButton* cancelButton;   // 按钮1
    QTimer* progressTimer;       // 时钟1
    QTimer* listTimer;           // 时钟3
    QMovie* animation = nullptr; // on 图片框1 once the window is created

    // Asked on every request to close; true lets the window close.
    std::function<bool()> canClose;

  Q_SIGNALS:
    void aboutToBeDestroyed();

  protected:
    void closeEvent(QCloseEvent* event) override;
};
