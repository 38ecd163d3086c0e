#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws the entries of a list or tree whose texts are file names as DisplayName shows them;
// the entries keep their texts, from which paths are built. With a separator, what precedes
// its first occurrence is the program's own text (the number of a story-list entry) and only
// the rest is a name.
class DisplayNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit DisplayNameDelegate(QObject* parent, const QString& separator = {});
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QString Shown(const QString& text) const;

  private:
    QString separator_;
};

// Shows the view's entries through a DisplayNameDelegate, and gives assistive tools the shown
// text of each entry as it is added (entries whose texts change later are not followed).
void ShowEntriesAsNames(QAbstractItemView* view, const QString& separator = {});
