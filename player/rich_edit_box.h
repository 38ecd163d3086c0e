#pragma once

#include "player/fitted_to_page.h"

#include <QTextEdit>

// A read-only text box of a tab page; it keeps its text as given, line ends included.
class RichEditBox : public FittedToPage<QTextEdit> {
    Q_OBJECT
  public:
    explicit RichEditBox(QWidget* page);
    void SetText(const QString& text);
    QString Text() const { return text_; }

  private:
    QString text_;
};
