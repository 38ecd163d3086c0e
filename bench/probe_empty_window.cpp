// The baseline: the least a Qt Widgets program does to show one window.
#include "bench/first_paint_clock.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintClock clock({QStringLiteral("EmptyWindow")});
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.resize(463, 159);
    window.show();
    return app.exec();
}
