#pragma once

#include <QListWidget>

// List-box reads that the player relies on: an index the list does not hold reads as empty text.
inline QString ListEntry(const QListWidget* list, int index) {
    if (!list || index < 0 || index >= list->count()) {
        return {};
    }
    return list->item(index)->text();
}

inline int ListSelection(const QListWidget* list) {
    return list ? list->currentRow() : -1;
}

// Selecting an index that the list does not hold clears the selection.
inline void SetListSelection(QListWidget* list, int index) {
    if (list) {
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    }
}
