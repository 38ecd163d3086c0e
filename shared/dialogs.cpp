/*
 * Asks through a modal QMessageBox, waits in exec() for the user and turns the resulting standard
 * button into a DialogAnswer.
 */
#include "shared/dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>

DialogAnswer MessageBoxDialogs::Show(QWidget* parent, const QString& text, const QString& title,
                                     DialogIcon icon, DialogButtons buttons) {
    QMessageBox box(icon == DialogIcon::Question ? QMessageBox::Question : QMessageBox::NoIcon,
                    title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, text,
                    buttons == DialogButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                    : QMessageBox::Ok,
                    parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    default:
        // Results other than Yes and No land here: Ok for a plain message, No for a question, so
        // only Yes itself counts as consent.
        return buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Ok;
    }
}
