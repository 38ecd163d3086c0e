/*
 * Shows file names in list and tree views in another form while the entries keep their own text.
 * ShowEntriesAsNames installs the delegate for drawing and also listens for new rows, so that
 * Shown supplies both the drawn and the accessible text.
 */
#include "player/display_name_delegate.h"

#include "shared/display_name.h"

#include <QAbstractItemView>

DisplayNameDelegate::DisplayNameDelegate(QObject* parent, const QString& separator)
    : QStyledItemDelegate(parent), separator_(separator) {}

QString DisplayNameDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    return Shown(QStyledItemDelegate::displayText(value, locale));
}

QString DisplayNameDelegate::Shown(const QString& text) const {
    // With ". " as the separator, "3. tale.mp3" has it at 1 and the name starts at 3, so "3. "
    // stays as it is; without a match the whole text is a name.
    const qsizetype at = separator_.isEmpty() ? -1 : text.indexOf(separator_);
    const qsizetype nameStart = at < 0 ? 0 : at + separator_.size();
    return text.left(nameStart) + DisplayName(text.mid(nameStart));
}

void ShowEntriesAsNames(QAbstractItemView* view, const QString& separator) {
    auto* delegate = new DisplayNameDelegate(view, separator);
    // The view does not take ownership here; the delegate is deleted as the view's child.
    view->setItemDelegate(delegate);
    QAbstractItemModel* model = view->model();
    // Assistive tools read an entry's accessible text, or else its held text.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, delegate,
                     [model, delegate](const QModelIndex& parent, int first, int last) {
                         for (int row = first; row <= last; ++row) {
                             const QModelIndex entry = model->index(row, 0, parent);
                             const QString held = entry.data().toString();
                             const QString shown = delegate->Shown(held);
                             if (shown != held) {
                                 model->setData(entry, shown, Qt::AccessibleTextRole);
                             }
                         }
                     });
}
