#include "player/display_name_delegate.h"

#include "shared/display_name.h"

DisplayNameDelegate::DisplayNameDelegate(QObject* parent, const QString& separator)
    : QStyledItemDelegate(parent), separator_(separator) {}

QString DisplayNameDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    const QString text = QStyledItemDelegate::displayText(value, locale);
    const qsizetype at = separator_.isEmpty() ? -1 : text.indexOf(separator_);
    const qsizetype nameStart = at < 0 ? 0 : at + separator_.size();
    return text.left(nameStart) + DisplayName(text.mid(nameStart));
}
