/*
 * Wraps the tree widget so that callers name items by number. A table leads from index to item,
 * and each item carries its index for the way back. Branch clicks, double clicks and expansion
 * keys go through Toggle to the same ExpandItem and CollapseItem that commands use, while other
 * clicks and keys reach the base view through PassUserInput, which marks them as the user's. That
 * mark decides whether a change of the current item is announced. Signal handlers may rebuild the
 * tree, so an item pointer must not be used after a signal without checking it again.
 */
#include "player/catalog_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {
constexpr int IndexRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
constexpr int SelectedPictureRole = Qt::UserRole + 2;
} // namespace

CatalogTreeView::CatalogTreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    // Lets the view measure one row instead of each, which matters in a folder with very many
    // items.
    setUniformRowHeights(true);
    setAnimated(false);
    // The user's expansions and collapses come through this class's own handlers, so that
    // they and those by command take one path.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::currentItemChanged, this, &CatalogTreeView::OnCurrentItemChanged);
}

int CatalogTreeView::AddItem(int parent, const QString& text, int picture, int selectedPicture) {
    QTreeWidgetItem* parentItem = nullptr;
    if (parent >= 0) {
        parentItem = Item(parent);
        // A missing parent refuses the item instead of letting it land at the top level.
        if (parentItem == nullptr) {
            return -1;
        }
    }
    // The table never shrinks on a delete, so numbers are not reused: after adding 0, 1 and 2 and
    // deleting 1, the next item is 3.
    const int index = static_cast<int>(items_.size());
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, IndexRole, index);
    item->setData(0, PictureRole, picture);
    item->setData(0, SelectedPictureRole, selectedPicture);
    items_.push_back(item);
    if (parentItem != nullptr) {
        parentItem->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    return index;
}

void CatalogTreeView::DeleteItem(int index) {
    QTreeWidgetItem* item = Item(index);
    if (item != nullptr) {
        // Must come before the delete, which destroys the children too: their table entries can be
        // cleared only while the children can still be walked.
        ForgetIndexes(item);
        delete item;
    }
}

void CatalogTreeView::ForgetIndexes(const QTreeWidgetItem* item) {
    items_[static_cast<size_t>(ItemIndex(item))] = nullptr;
    for (int k = 0; k < item->childCount(); ++k) {
        ForgetIndexes(item->child(k));
    }
}

void CatalogTreeView::DeleteAllItems() {
    // The count and the table change before the items are destroyed, so a handler that runs during
    // clear() finds no index leading to a dying item.
    ++generation_;
    items_.clear();
    clear();
}

void CatalogTreeView::ExpandItem(int index) {
    QTreeWidgetItem* item = Item(index);
    if (item == nullptr || item->isExpanded() || item->childCount() == 0) {
        return;
    }
    const QPointer<CatalogTreeView> alive(this);
    // Comparing pointers alone is not enough: a rebuilt tree can hand out the same index again,
    // and a new item may even sit at the old address.
    const unsigned generation = generation_;
    Q_EMIT expandingItem(index);
    // The handler may have rebuilt the tree, or its window may be gone.
    if (alive.isNull() || generation != generation_ || Item(index) != item) {
        return;
    }
    // The handler may have replaced or removed the children; an item left with none stays
    // collapsed.
    if (item->childCount() > 0) {
        item->setExpanded(true);
    }
}

void CatalogTreeView::CollapseItem(int index) {
    QTreeWidgetItem* item = Item(index);
    if (item == nullptr || !item->isExpanded()) {
        return;
    }
    item->setExpanded(false);
    Q_EMIT collapsedItem(index); // its handler may rebuild the tree: nothing follows here
}

QString CatalogTreeView::ItemText(int index) const {
    const QTreeWidgetItem* item = Item(index);
    return item != nullptr ? item->text(0) : QString();
}

int CatalogTreeView::ItemParent(int index) const {
    const QTreeWidgetItem* item = Item(index);
    // A top item has a null parent, which ItemIndex turns into -1.
    return item != nullptr ? ItemIndex(item->parent()) : -1;
}

bool CatalogTreeView::HasChild(int index) const {
    const QTreeWidgetItem* item = Item(index);
    return item != nullptr && item->childCount() > 0;
}

bool CatalogTreeView::IsExpanded(int index) const {
    const QTreeWidgetItem* item = Item(index);
    return item != nullptr && item->isExpanded();
}

int CatalogTreeView::ItemIndex(const QTreeWidgetItem* item) const {
    return item != nullptr ? item->data(0, IndexRole).toInt() : -1;
}

QTreeWidgetItem* CatalogTreeView::Item(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        return nullptr;
    }
    // Null for a deleted item, whose place in the table remains.
    return items_[static_cast<size_t>(index)];
}

int CatalogTreeView::CurrentItem() const {
    return ItemIndex(currentItem());
}

void CatalogTreeView::SetCurrentItem(int index) {
    setCurrentItem(Item(index));
}

void CatalogTreeView::SetUserChangesBlocked(bool blocked) {
    userChangesBlocked_ = blocked;
}

void CatalogTreeView::SetUserChoicesBlocked(bool blocked) {
    userChoicesBlocked_ = blocked;
}

void CatalogTreeView::OnCurrentItemChanged() {
    // Above zero only while PassUserInput runs the view's handling, so a change made by
    // SetCurrentItem outside it stays silent.
    if (userInput_ > 0) {
        Q_EMIT selectionChosen();
    }
}

void CatalogTreeView::Toggle(int index) {
    // The block is tested here and not in ExpandItem or CollapseItem, so commands still work while
    // the user is held off.
    if (userChangesBlocked_) {
        return;
    }
    if (IsExpanded(index)) {
        CollapseItem(index);
    } else {
        ExpandItem(index);
    }
}

bool CatalogTreeView::OnBranch(const QTreeWidgetItem* item, const QPoint& at) const {
    const QRect row = visualItemRect(item);
    // The branch area is the strip one indentation wide just left of the row: with the row at x =
    // 40 and an indentation of 20, it covers x from 20 to 39.
    return QRect(row.left() - indentation(), row.top(), indentation(), row.height()).contains(at);
}

// Only the left button chooses an item: the others leave the current item alone.
void CatalogTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QTreeWidgetItem* item = itemAt(at);
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A click on the branch only toggles the item; it does not reach the view, so the current item
    // stays as it is.
    if (item != nullptr && item->childCount() > 0 && OnBranch(item, at)) {
        event->accept();
        Toggle(ItemIndex(item));
        return;
    }
    PassUserInput(event, [this, event] { QTreeWidget::mousePressEvent(event); });
}

void CatalogTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    PassUserInput(event, [this, event] { QTreeWidget::mouseReleaseEvent(event); });
}

// The view's drag with the left button held would select the items it passes.
void CatalogTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (userChoicesBlocked_) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CatalogTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Not passed to the view. The first press of the pair has already gone through
    // mousePressEvent, so a double click on a branch toggles twice, as two single clicks would.
    event->accept();
    if (event->button() == Qt::LeftButton && item != nullptr && item->childCount() > 0) {
        Toggle(ItemIndex(item));
    }
}

void CatalogTreeView::keyPressEvent(QKeyEvent* event) {
    const QTreeWidgetItem* item = currentItem();
    const bool canExpand = item != nullptr && item->childCount() > 0 && !item->isExpanded();
    const bool canCollapse = item != nullptr && item->isExpanded();
    const int key = event->key();
    // Only a key that would change the item is taken here. Right on an expanded item, or Left on a
    // collapsed one, goes on to the view's own key handling.
    if (((key == Qt::Key_Right || key == Qt::Key_Plus) && canExpand) ||
        ((key == Qt::Key_Left || key == Qt::Key_Minus) && canCollapse)) {
        event->accept();
        Toggle(ItemIndex(item));
        return;
    }
    PassUserInput(event, [this, event] { QTreeWidget::keyPressEvent(event); });
}

void CatalogTreeView::PassUserInput(QEvent* event, const std::function<void()>& viewHandling) {
    if (userChoicesBlocked_) {
        event->accept();
        return;
    }
    // A count and not a flag, so that input handled inside another input's handler does not end
    // the outer one's mark.
    ++userInput_;
    viewHandling();
    --userInput_;
}

void CatalogTreeView::focusInEvent(QFocusEvent* event) {
    // The item views make the first item current when they get the keyboard focus; here an
    // item becomes current only when the user or the catalog chooses it, so that the user's
    // first choice of that item still counts as a change.
    QFocusEvent focus(event->type(), Qt::MouseFocusReason);
    // The view gets a copy that names the mouse as the reason, the case in which it does not pick
    // a first item itself.
    QTreeWidget::focusInEvent(&focus);
}
