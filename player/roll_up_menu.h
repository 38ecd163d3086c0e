#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

// A menu of one group whose items roll up under the group's title and down again.
// The selected item is the one last clicked: 0-based, -1 after a click beside the items.
// The keyboard works it too: the arrow keys move among the group's title and the items shown,
// Enter or Space clicks there. Assistive tools see the title and the items as its children.
class RollUpMenu : public QWidget {
    Q_OBJECT
  public:
    static constexpr int GroupRow = -1; // the keyboard's row on the group's title

    RollUpMenu(const QString& group, const QStringList& items, QWidget* parent);

    QString Group() const { return group_; }
    QStringList Items() const { return items_; }
    int SelectedItem() const { return selected_; }
    void SetSelectedItem(int item);
    bool RolledUp() const { return rolledUp_; }
    QRect GroupRect() const;
    QRect ItemRect(int item) const;                  // empty while rolled up
    int KeyboardRow() const { return keyboardRow_; } // an item, or GroupRow

    // What a click does on the group's title and on an item.
    void ClickGroup();
    void ClickItem(int item);

  Q_SIGNALS:
    // After every click in the menu, on an item or not.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int ItemAt(QPoint point) const;
    void Click(bool onGroup, int item);
    void MoveKeyboardRow(int row);
    void TellAssistiveTools(int row, QAccessible::Event event) const;

    QString group_;
    QStringList items_;
    int selected_ = -1;
    int hovered_ = -1;
    int keyboardRow_ = GroupRow;
    bool rolledUp_ = false;
    bool keyboardFocusShown_ = false;
};
