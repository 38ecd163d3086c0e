/*
 * Line ends are changed only in the copy handed to QTextEdit; text_ is stored first and as given.
 */
#include "player/rich_edit_box.h"

RichEditBox::RichEditBox(QWidget* page) : FittedToPage<QTextEdit>(page) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
}

void RichEditBox::SetText(const QString& text) {
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n'))) {
        // Only one line end goes: "a\n\n" still shows an empty second line.
        shown.chop(1); // the last line's end starts no further line
    }
    setPlainText(shown);
}
