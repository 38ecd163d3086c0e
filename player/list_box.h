#pragma once

#include <QListWidget>

// List-box reads that the player relies on: an index the list does not hold reads as empty text.
inline QString ListEntry(const QListWidget* list, int index) {
    if (!list || index < 0 || index >= list->count()) {
        return {};
    }
    return list->item(index)->text();
}

// The selected entry, -1 for none. The current entry alone is no selection: a Control-click
// takes the selection off an entry and leaves it current.
inline int ListSelection(const QListWidget* list) {
    const QListWidgetItem* current = list ? list->currentItem() : nullptr;
    return current && current->isSelected() ? list->currentRow() : -1;
}

// Selecting an index that the list does not hold clears the selection.
inline void SetListSelection(QListWidget* list, int index) {
    if (list) {
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    }
}
