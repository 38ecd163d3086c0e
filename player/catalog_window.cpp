#include "catalog_window.h"

#include <QListWidget>

CatalogWindow::CatalogWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("CatalogWindow"));
    setWindowTitle(QStringLiteral("故事目录"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(463, 295);
    move(50, 50);

    storyList = new QListWidget(this);
    storyList->setObjectName(QStringLiteral("列表框2"));
    storyList->setGeometry(182, 0, 275, 264);
}

void CatalogWindow::OnCatalogWindowCreated() {
    Dock(463);
}

void CatalogWindow::Dock(int width) {
    const QWidget* owner = parentWidget();
    const QRect frame = owner->frameGeometry();
    move(frame.left(), frame.top() + frame.height());
    resize(width, height());
}
