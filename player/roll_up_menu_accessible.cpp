/*
 * Builds the accessible tree for a menu that paints its rows itself. Create answers QAccessible
 * with an interface for the menu; child() makes a row's interface on first request, registers it
 * and keeps its id in children_, so later requests get the same one. The rows hold only a guarded
 * pointer and an index and read the menu afresh at each question, while their press action goes
 * back through ClickGroup and ClickItem. The menu's interface deletes the registered rows when it
 * goes.
 */
#include "player/roll_up_menu_accessible.h"

#include "player/roll_up_menu.h"

#include <QPointer>
#include <QWindow>

namespace {

// The group's title or one item: no object of its own, it reads everything from the menu.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    RowAccessible(RollUpMenu* menu, int row) : menu_(menu), row_(row) {}

    // GroupRow is -1, below even an empty list's size, so the title is valid as long as the menu
    // lives.
    bool isValid() const override { return menu_ && row_ < menu_->Items().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return menu_ ? menu_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) {
            return QString();
        }
        return IsGroup() ? menu_->Group() : menu_->Items().at(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QRect local = IsGroup() ? menu_->GroupRect() : menu_->ItemRect(row_);
        // A hidden item must stay empty here, since mapping it to the screen would give it a
        // position. childAt relies on empty rectangles containing no point.
        return local.isEmpty() ? QRect() : QRect(menu_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override {
        return IsGroup() ? QAccessible::Button : QAccessible::ListItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.disabled = !menu_->isEnabled();
        state.focusable = true;
        // Keyboard focus belongs to the menu widget; a row counts as focused only while it is the
        // keyboard's row too.
        state.focused = menu_->hasFocus() && menu_->KeyboardRow() == row_;
        if (IsGroup()) {
            state.expandable = true;
            state.expanded = !menu_->RolledUp();
            state.collapsed = menu_->RolledUp();
        } else {
            state.selectable = true;
            state.selected = menu_->SelectedItem() == row_;
            // A rolled-up item remains a child with its index and is only flagged as not visible.
            state.invisible = menu_->RolledUp();
            state.offscreen = menu_->RolledUp();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base, so its address differs from
        // that of the first, and void* loses the type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (!isValid() || action != pressAction()) {
            return;
        }
        if (IsGroup()) {
            menu_->ClickGroup();
        } else {
            menu_->ClickItem(row_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool IsGroup() const { return row_ == RollUpMenu::GroupRow; }

    // Becomes null when the menu is destroyed, while an assistive tool may still hold the row.
    QPointer<RollUpMenu> menu_;
    int row_;
};

} // namespace

RollUpMenuAccessible::RollUpMenuAccessible(RollUpMenu* menu)
    : QAccessibleWidget(menu, QAccessible::List) {}

RollUpMenuAccessible::~RollUpMenuAccessible() {
    // The rows have no QObject whose end would remove them, so they are deleted by id here.
    for (const QAccessible::Id id : std::as_const(children_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* RollUpMenuAccessible::Create(const QString& className, QObject* object) {
    // QAccessible tries the class names up the inheritance chain; null passes the request on.
    if (className != QLatin1String(RollUpMenu::staticMetaObject.className())) {
        return nullptr;
    }
    auto* menu = qobject_cast<RollUpMenu*>(object);
    return menu ? new RollUpMenuAccessible(menu) : nullptr;
}

RollUpMenu* RollUpMenuAccessible::Menu() const {
    return static_cast<RollUpMenu*>(widget());
}

QString RollUpMenuAccessible::text(QAccessible::Text t) const {
    const QString text = QAccessibleWidget::text(t);
    // A name set on the widget wins over the group's title.
    return t == QAccessible::Name && text.isEmpty() ? Menu()->Group() : text;
}

int RollUpMenuAccessible::childCount() const {
    return static_cast<int>(Menu()->Items().size()) + 1;
}

QAccessibleInterface* RollUpMenuAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    if (const auto known = children_.constFind(index); known != children_.constEnd()) {
        return QAccessible::accessibleInterface(*known);
    }
    // Child 0 becomes row -1, the title; child 3 becomes row 2.
    auto* row = new RowAccessible(Menu(), index - 1);
    children_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int RollUpMenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
        // Only rows already made by child() can match; the comparison is by pointer.
        if (QAccessible::accessibleInterface(it.value()) == child) {
            return it.key();
        }
    }
    return -1;
}

QAccessibleInterface* RollUpMenuAccessible::childAt(int x, int y) const {
    for (int index = 0; index < childCount(); ++index) {
        QAccessibleInterface* row = child(index);
        // Both the point and the rows' rectangles are in screen coordinates.
        if (row->rect().contains(x, y)) {
            return row;
        }
    }
    return nullptr;
}

QAccessibleInterface* RollUpMenuAccessible::focusChild() const {
    return Menu()->hasFocus() ? child(ChildOfRow(Menu()->KeyboardRow())) : nullptr;
}
