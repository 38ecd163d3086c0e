#pragma once

#include <QWidget>

class QListWidget;

// The story catalog, owned by MainWindow and docked below it.
class CatalogWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CatalogWindow(QWidget* owner);

    // Docks below the owner with width 463 (the form's height stays).
    void OnCatalogWindowCreated();
    // Docks below the owner with the owner's width.
    void Dock(int width);

    QListWidget* storyList; // 列表框2
};
