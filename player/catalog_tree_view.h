#pragma once

#include <QTreeWidget>
#include <functional>
#include <vector>

// The folder tree control: items are addressed by item index, and expansions and collapses,
// by the user or by command, go through one path that raises the same events.
//
// Numbering: an item keeps the index it got when it was added for as long as it exists. Each
// add hands out the next number, counting from 0 after the tree was cleared; a deleted item's
// number names no item until the tree is cleared. So the root item is 0, a first child added
// right after its parent has the parent's index + 1, and rebuilding the tree the same way with
// the same expansions in the same order gives the same items the same indexes.
class CatalogTreeView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit CatalogTreeView(QWidget* parent);

    // parent -1 adds a top item. The picture numbers are kept with the item; the form
    // supplies no pictures, so none is drawn.
    int AddItem(int parent, const QString& text, int picture, int selectedPicture);
    void DeleteItem(int index); // with its children
    void DeleteAllItems();
    // Raises expandingItem(index) and then expands the item, as the user's expansion does. An
    // item that is missing, expanded already or without children is left alone.
    void ExpandItem(int index);
    // Collapses the item and then raises collapsedItem(index), as the user's collapse does.
    void CollapseItem(int index);

    QString ItemText(int index) const; // empty text for an index that names no item
    int ItemParent(int index) const;   // -1 for a top item or a missing one
    bool HasChild(int index) const;
    bool IsExpanded(int index) const;
    int ItemIndex(const QTreeWidgetItem* item) const; // -1 for none
    QTreeWidgetItem* Item(int index) const;           // null for a missing index
    int CurrentItem() const;                          // -1 when there is none
    // Making an item current by command raises no selectionChosen().
    void SetCurrentItem(int index);

    // While blocked, the user's expansions and collapses are ignored.
    void SetUserChangesBlocked(bool blocked);
    // While blocked, the user's clicks and keys choose no item.
    void SetUserChoicesBlocked(bool blocked);

  Q_SIGNALS:
    // The user chose another current item.
    void selectionChosen();
    void expandingItem(int index);
    void collapsedItem(int index);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void OnCurrentItemChanged();
    // The view's own handling of the user's click or key, which may choose an item; while
    // choices are blocked the event is taken without it.
    void PassUserInput(QEvent* event, const std::function<void()>& viewHandling);
    void Toggle(int index);
    bool OnBranch(const QTreeWidgetItem* item, const QPoint& at) const;
    void ForgetIndexes(const QTreeWidgetItem* item);

    std::vector<QTreeWidgetItem*> items_;
    unsigned generation_ = 0; // counts clears, so an index can be told from a reused one
    int userInput_ = 0;       // inside the user's own mouse or key handling
    bool userChangesBlocked_ = false;
    bool userChoicesBlocked_ = false;
};
