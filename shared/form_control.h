#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

// A control of a form: made with its own arguments and its parent, its form name as
// objectName, and its place.
template <typename W, typename... Args>
W* Place(QWidget* parent, const char* name, QRect place, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

template <typename W, typename... Args>
W* Place(QWidget* parent, const char* name, int x, int y, int w, int h, Args&&... args) {
    return Place<W>(parent, name, QRect(x, y, w, h), std::forward<Args>(args)...);
}
