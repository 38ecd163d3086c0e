#include "rich_edit_box.h"

RichEditBox::RichEditBox(QWidget* page) : FittedToPage<QTextEdit>(page) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
}

void RichEditBox::SetText(const QString& text) {
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(shown);
}
