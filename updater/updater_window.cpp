#include "updater/updater_window.h"

#include "shared/form_control.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
    auto* label = Place<QLabel>(parent, name, x, y, w, h);
    // The status shows display names from the server's list: markup in them is shown as it
    // is, and a picture that it names is never loaded.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    return label;
}

QTimer* FormTimer(QWidget* parent, const char* name) {
    // The parent owns the timer and deletes it; it does not run until an interval is set from
    // outside.
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromUtf8(name));
    return timer;
}

QIcon UpdaterIcon() {
    QIcon icon;
    // Several sizes let Qt pick a fitting one for the place where the icon is shown; size 16 loads
    // icon_16.png.
    for (const int size : {16, 24, 32, 48, 64, 72, 96, 128}) {
        icon.addFile(QStringLiteral(":/updater/icon_%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

UpdaterWindow::UpdaterWindow() {
    setObjectName(QStringLiteral("UpdaterWindow"));
    setWindowTitle(QStringLiteral("Tavrin"));
    setWindowIcon(UpdaterIcon());
    setFixedSize(457, 224);
    move(50, 50);

    picture = Place<QLabel>(this, "图片框1", 48, 16, 336, 32);
    picture->setAlignment(Qt::AlignCenter);
    statusLabel = Label(this, "标签1", "待命中.....", 16, 72, 424, 20);
    progressCaption = Label(this, "标签2", "当前进度：", 16, 92, 64, 24);
    itemCounter = Label(this, "标签3", "", 96, 92, 136, 20);
    downloadedLabel = Label(this, "标签4", "已下载文件：", 272, 96, 80, 16);
    // An explicitly hidden child stays hidden when the window is shown.
    downloadedLabel->hide();
    spareLabel = Label(this, "标签5", "标签", 352, 96, 72, 16);
    spareLabel->hide();
    progressBar = Place<QProgressBar>(this, "进度条", 16, 120, 424, 24);
    // The bar takes whole percent, and OnProgressTick clamps its value to this range.
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    // The kilobyte label lies over the bar, where the bar's own text would collide with it.
    progressBar->setTextVisible(false);
    kilobyteLabel = Label(this, "透明标签1", "", 152, 120, 104, 24);
    kilobyteLabel->setAttribute(Qt::WA_TranslucentBackground);
    kilobyteLabel->setAlignment(Qt::AlignCenter);
    // Keeps the label in front of the bar, whose area it shares.
    kilobyteLabel->raise();
    upgradeButton = Place<QPushButton>(this, "下载", 112, 152, 66, 24);
    upgradeButton->setText(QStringLiteral("升级"));
    cancelButton = Place<QPushButton>(this, "按钮1", 240, 152, 66, 24);
    cancelButton->setText(QStringLiteral("取消"));
    progressTimer = FormTimer(this, "时钟1");
    listTimer = FormTimer(this, "时钟3");
}

UpdaterWindow::~UpdaterWindow() {
    // Emitted while the controls still exist; QObject's own destroyed signal would come after the
    // UpdaterWindow part is gone.
    Q_EMIT aboutToBeDestroyed();
}

void UpdaterWindow::closeEvent(QCloseEvent* event) {
    // Without a canClose function the window closes unasked.
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
