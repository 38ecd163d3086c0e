/*
 * Draws and drives a one-group menu in a single widget: the geometry comes from GroupRect and
 * ItemRect, which painting, hit testing and the accessible rows share. Mouse clicks, the
 * keyboard's Enter and Space and the assistive tools' press all end in Click, which changes the
 * state, repaints and emits clicked() last. The selection, the hovered item and the keyboard's row
 * are separate indexes. A new keyboard row is stored before assistive tools are told of it, since
 * they read it back from the menu.
 */
#include "player/roll_up_menu.h"

#include "player/focus_mark.h"
#include "player/roll_up_menu_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int GroupHeight = 28;
constexpr int ItemHeight = 28;
constexpr int ItemGap = 6;
constexpr int Inset = 4;

const QColor Ink(0x2b, 0x22, 0x50);
const QColor GroupFill(0x7b, 0x5c, 0xff);
const QColor Panel(0xf4, 0xf0, 0xff);
const QColor Item(0xff, 0xff, 0xff);
const QColor Hover(0xe6, 0xdf, 0xff);
const QColor Selected(0xff, 0xd2, 0x3f);
} // namespace

RollUpMenu::RollUpMenu(const QString& group, const QStringList& items, QWidget* parent)
    : QWidget(parent), group_(group), items_(items) {
    // Initialised once per process, so the first menu installs the factory and later ones skip it.
    static const bool accessible = [] {
        QAccessible::installFactory(RollUpMenuAccessible::Create);
        return true;
    }();
    static_cast<void>(accessible);
    // Without tracking, moves would arrive only while a button is held and nothing would light up
    // on hover.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void RollUpMenu::SetSelectedItem(int item) {
    // An index out of range clears the selection but leaves the keyboard's row; unlike a click,
    // this emits nothing.
    selected_ = item >= 0 && item < items_.size() ? item : -1;
    if (selected_ >= 0) {
        keyboardRow_ = selected_;
    }
    update();
}

QRect RollUpMenu::GroupRect() const {
    return QRect(0, 0, width(), GroupHeight);
}

QRect RollUpMenu::ItemRect(int item) const {
    if (rolledUp_ || item < 0 || item >= items_.size()) {
        return QRect();
    }
    // Item 1 starts at y = 28 + 6 + 1 * (28 + 6) = 68. The gaps belong to no item.
    return QRect(Inset, GroupHeight + ItemGap + item * (ItemHeight + ItemGap), width() - 2 * Inset,
                 ItemHeight);
}

int RollUpMenu::ItemAt(QPoint point) const {
    for (int item = 0; item < items_.size(); ++item) {
        if (ItemRect(item).contains(point)) {
            return item;
        }
    }
    return -1;
}

void RollUpMenu::mouseMoveEvent(QMouseEvent* event) {
    const int item = ItemAt(event->position().toPoint());
    if (item != hovered_) {
        hovered_ = item;
        update();
    }
}

void RollUpMenu::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

void RollUpMenu::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The widget pressed on keeps the mouse, so a release can come from outside it; that cancels
    // the click.
    if (event->button() != Qt::LeftButton || !rect().contains(point)) {
        return;
    }
    Click(GroupRect().contains(point), ItemAt(point));
    // The pointer still rests on a clicked item; after other clicks selected_ is -1 and the hover
    // ends.
    hovered_ = selected_;
}

void RollUpMenu::ClickGroup() {
    Click(true, -1);
}

void RollUpMenu::ClickItem(int item) {
    // A hidden or nonexistent item acts as a click beside the items: the selection is cleared and
    // clicked() still goes out.
    Click(false, rolledUp_ || item < 0 || item >= items_.size() ? -1 : item);
}

void RollUpMenu::Click(bool onGroup, int item) {
    if (onGroup) {
        rolledUp_ = !rolledUp_;
        keyboardRow_ = GroupRow;
        QAccessible::State changed;
        // In a change event the set flags name what changed, not the new values; both flip
        // together.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent told(this, changed);
        told.setChild(RollUpMenuAccessible::ChildOfRow(GroupRow));
        QAccessible::updateAccessibility(&told);
    }
    selected_ = item;
    if (item >= 0) {
        keyboardRow_ = item;
        TellAssistiveTools(item, QAccessible::Selection);
    }
    update();
    Q_EMIT clicked();
}

void RollUpMenu::keyPressEvent(QKeyEvent* event) {
    // With the items hidden, or with none at all (0 - 1 = -1), the last row is the title.
    const int lastRow = rolledUp_ ? GroupRow : static_cast<int>(items_.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        MoveKeyboardRow(std::max(keyboardRow_ - 1, static_cast<int>(GroupRow)));
        break;
    case Qt::Key_Down:
        MoveKeyboardRow(std::min(keyboardRow_ + 1, lastRow));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        keyboardFocusShown_ = true;
        if (keyboardRow_ == GroupRow) {
            ClickGroup();
        } else {
            ClickItem(keyboardRow_);
        }
        break;
    default:
        // The base class ignores the key, so it can travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void RollUpMenu::MoveKeyboardRow(int row) {
    keyboardFocusShown_ = true;
    keyboardRow_ = row;
    TellAssistiveTools(row, QAccessible::Focus);
    update();
}

void RollUpMenu::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    keyboardFocusShown_ = FocusMarkShown(keyboardFocusShown_, event->reason());
    TellAssistiveTools(keyboardRow_, QAccessible::Focus);
    update();
}

void RollUpMenu::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void RollUpMenu::TellAssistiveTools(int row, QAccessible::Event event) const {
    // The event takes a non-const object, hence the cast in a const method.
    QAccessibleEvent told(const_cast<RollUpMenu*>(this), event);
    told.setChild(RollUpMenuAccessible::ChildOfRow(row));
    QAccessible::updateAccessibility(&told);
}

void RollUpMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Panel);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    painter.setBrush(GroupFill);
    painter.setPen(QPen(Ink, 1));
    // Half a pixel inwards puts the 1-pixel outline on pixel centres, where antialiasing keeps it
    // sharp and the widget's edge does not cut it.
    painter.drawRoundedRect(QRectF(GroupRect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    // The text stops at width - 18, just left of the arrow, whose left edge is at width - 12 - 4.
    painter.drawText(GroupRect().adjusted(8, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, group_);
    // The arrow points the way the items will go.
    const QPointF tip(width() - 12, GroupHeight / 2.0);
    QPainterPath arrow;
    if (rolledUp_) {
        arrow.addPolygon(
            QPolygonF({tip + QPointF(-4, -2), tip + QPointF(4, -2), tip + QPointF(0, 3)}));
    } else {
        arrow.addPolygon(
            QPolygonF({tip + QPointF(-4, 2), tip + QPointF(4, 2), tip + QPointF(0, -3)}));
    }
    painter.fillPath(arrow, Qt::white);

    painter.setFont(font());
    for (int item = 0; item < items_.size() && !rolledUp_; ++item) {
        const QRectF box = QRectF(ItemRect(item)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(item == selected_ ? Ink : QColor(0xc9, 0xbf, 0xf0), 1));
        painter.setBrush(item == selected_ ? Selected : item == hovered_ ? Hover : Item);
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Ink);
        painter.drawText(box, Qt::AlignCenter, items_[item]);
    }

    if (hasFocus() && keyboardFocusShown_) {
        const QRect row = keyboardRow_ == GroupRow ? GroupRect() : ItemRect(keyboardRow_);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Ink, 2, Qt::DotLine));
        painter.drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 5, 5);
    }
}
