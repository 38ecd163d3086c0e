#pragma once

#include <QStringList>
#include <QWidget>

// A menu of one group whose items roll up under the group's title and down again.
// The selected item is the one last clicked: 0-based, -1 after a click beside the items.
class RollUpMenu : public QWidget {
    Q_OBJECT
  public:
    RollUpMenu(const QString& group, const QStringList& items, QWidget* parent);

    QString Group() const { return group_; }
    QStringList Items() const { return items_; }
    int SelectedItem() const { return selected_; }
    void SetSelectedItem(int item);
    bool RolledUp() const { return rolledUp_; }
    QRect GroupRect() const;
    QRect ItemRect(int item) const; // empty while rolled up

  Q_SIGNALS:
    // After every click in the menu, on an item or not.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int ItemAt(QPoint point) const;

    QString group_;
    QStringList items_;
    int selected_ = -1;
    int hovered_ = -1;
    bool rolledUp_ = false;
};
