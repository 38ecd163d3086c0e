#pragma once

#include <QToolButton>

// A button of pictures only: its pictures come from the window's style sheet, its name for
// assistive tools from its role. It marks the focus only while the focus came by the keyboard
// (focus_mark.h), as desktop buttons do, so a window that opens with the focus on it looks as
// always.
class ImageButton : public QToolButton {
    Q_OBJECT
  public:
    ImageButton(const QString& role, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool keyboardFocus_ = false;
};
