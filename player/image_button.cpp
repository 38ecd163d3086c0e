/*
 * Draws a picture button and lays a focus mark over it. focusInEvent asks FocusMarkShown whether
 * the event's reason calls for the mark, and paintEvent draws it only while that answer holds and
 * the button has the focus.
 */
#include "player/image_button.h"

#include "player/focus_mark.h"

#include <QFocusEvent>
#include <QPainter>

ImageButton::ImageButton(const QString& role, QWidget* parent) : QToolButton(parent) {
    setAccessibleName(role);
    setFocusPolicy(Qt::TabFocus);
}

void ImageButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!keyboardFocus_ || !hasFocus()) {
        return;
    }
    // The pictures fill the whole button: the mark lies over their edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xff, 0xd2, 0x3f), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    painter.setPen(QPen(QColor(0x2b, 0x22, 0x50), 1, Qt::DotLine));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    QToolButton::focusInEvent(event);
    keyboardFocus_ = FocusMarkShown(keyboardFocus_, event->reason());
    update();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    QToolButton::focusOutEvent(event);
    // keyboardFocus_ keeps its value here; the repaint drops the mark because hasFocus() is now
    // false.
    update();
}
