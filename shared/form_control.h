#pragma once

#include <QString>
#include <QWidget>

// A control of a form: made with its parent, its form name as objectName, and its place.
template <typename W> W* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
