/*
 * Builds the player's fixed-size window and paints its background. The constructor makes the
 * resources available, applies the style sheet, then places the controls at fixed pixel positions
 * and creates two timers. It connects nothing and starts no timer: the controls are public, and
 * the window itself only reports its moves and its destruction by signals.
 */
#include "player/main_window.h"

#include "player/image_button.h"
#include "shared/form_control.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

namespace {

// The raised and pressed pictures come from the window's style sheet.
QToolButton* PlaceImageButton(QWidget* parent, const char* name, const char* role, int x, int y,
                              int w, int h) {
    return Place<ImageButton>(parent, name, x, y, w, h, QString::fromUtf8(role));
}

// A sheet that cannot be read gives empty text, so the window still opens, without that styling.
QString StyleSheet() {
    QFile file(QStringLiteral(":/player/main_window.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSlider* SliderBar(QWidget* parent, const char* name, int x, int y, int max, int position) {
    auto* slider = Place<QSlider>(parent, name, x, y, 208, 16);
    slider->setOrientation(Qt::Horizontal);
    // The range goes before the value, because a slider clamps a new value to the range it has at
    // that moment.
    slider->setRange(0, max);
    slider->setValue(position);
    return slider;
}

QLabel* TransparentLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w,
                         int h) {
    auto* label = Place<QLabel>(parent, name, x, y, w, h);
    // The status text shows story names: a name that looks like markup is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

MainWindow::MainWindow() {
    // Must come before the first ":/player/" path below, or the icon and the style sheet would not
    // be found.
    Q_INIT_RESOURCE(player); // the art lives in a static library
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Mirelo"));
    setWindowIcon(QIcon(QStringLiteral(":/player/icon.svg")));
    setFixedSize(463, 159);
    move(50, 0);
    setStyleSheet(StyleSheet());

    previousButton = PlaceImageButton(this, "图形按钮3", "上一个", 26, 56, 24, 24);
    nextButton = PlaceImageButton(this, "图形按钮4", "下一个", 50, 56, 30, 24);
    playButton = PlaceImageButton(this, "图形按钮7", "播放", 85, 56, 25, 24);
    stopButton = PlaceImageButton(this, "图形按钮5", "停止", 122, 56, 25, 24);
    catalogButton = PlaceImageButton(this, "图形按钮6", "显示或隐藏目录", 147, 56, 24, 24);
    volumeBar = SliderBar(this, "多功能条2", 184, 32, 100, 30);
    volumeBar->setAccessibleName(QStringLiteral("音量"));
    positionBar = SliderBar(this, "多功能条1", 184, 80, 259, 0);
    positionBar->setAccessibleName(QStringLiteral("播放位置"));
    // Nothing is open yet, so there is no position to drag to.
    positionBar->setEnabled(false);
    statusLabel = TransparentLabel(this, "透明标签2", "现在没有播放故事......", 192, 52, 176, 24);
    totalTimeLabel = TransparentLabel(this, "透明标签3", "00:00", 390, 53, 60, 24);
    elapsedLabel = TransparentLabel(this, "透明标签4", "00:00", 398, 80, 48, 16);
    upgradeButton = Place<QPushButton>(this, "按钮1", 336, 112, 48, 20);
    upgradeButton->setText(QStringLiteral("升级"));
    settingsButton = Place<QPushButton>(this, "按钮2", 392, 112, 48, 20);
    settingsButton->setText(QStringLiteral("设置"));
    playlist = Place<QListWidget>(this, "列表框1", 136, 192, 208, 32);
    playlist->setFocusPolicy(Qt::NoFocus); // out of sight: the keyboard must not get lost in it
    positionTimer = new QTimer(this);
    positionTimer->setObjectName(QStringLiteral("时钟1"));
    unusedTimer = new QTimer(this);
    unusedTimer->setObjectName(QStringLiteral("时钟2"));
}

MainWindow::~MainWindow() {
    // Sent from the destructor's body, while the child widgets still exist: QWidget deletes them
    // only afterwards, so a directly connected receiver can still read the controls.
    Q_EMIT aboutToBeDestroyed();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QSvgRenderer background(QStringLiteral(":/player/background.svg"));
    // The picture covers 458 by 134 of the window's 463 by 159 pixels, leaving 5 columns at the
    // right and 25 rows at the bottom. If it does not load, nothing is drawn.
    if (background.isValid()) {
        background.render(&painter, QRectF(0, 0, 458, 134));
    }
}
