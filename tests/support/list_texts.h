#pragma once

#include <QListWidget>
#include <QStringList>

// The texts of a list box's entries, in order; none for a list that is not there.
inline QStringList Entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}
