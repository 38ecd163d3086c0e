#pragma once

#include <QAccessibleWidget>
#include <QHash>

class RollUpMenu;

// What assistive tools see of a roll-up menu: a list whose first child is the group's title (a
// button that rolls the items up and down) and whose further children are the items.
class RollUpMenuAccessible : public QAccessibleWidget {
  public:
    explicit RollUpMenuAccessible(RollUpMenu* menu);
    ~RollUpMenuAccessible() override;

    // The factory that QAccessible asks for every object.
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    // The child index of a row of the menu: the group's title (RollUpMenu::GroupRow) is child 0,
    // item k is child k + 1.
    static int ChildOfRow(int row) { return row + 1; }

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

  private:
    RollUpMenu* Menu() const;

    mutable QHash<int, QAccessible::Id> children_;
};
