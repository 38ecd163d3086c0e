#pragma once

#include <QWidget>
#include <functional>

class CatalogTreeView;
class QAction;
class QFrame;
class QListWidget;
class QMenu;

// The story catalog, owned by MainWindow and docked below it: the folder tree of the run
// directory, loaded folder by folder, and the story list. Controls carry their form names.
class CatalogWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CatalogWindow(QWidget* owner);

    // Docks below the owner with width 463, builds the tree and expands the root item.
    void OnCatalogWindowCreated();
    // Docks below the owner's frame with the given width (the form's height stays).
    void Dock(int width);

    void OnTreeItemExpanding(int index);
    void OnTreeItemCollapsed(int index);
    // Builds the tree anew and expands the root item; asked for while a tree operation runs,
    // it runs once that has ended.
    void ReloadTree();

    // The texts from the root item down to the item, joined by "/"; empty for no item.
    QString ItemPath(int index) const;
    // Whether the item at index + 1 is a marker item: the item's folder is not loaded yet.
    // Never so for the root item, whose content the build always loads.
    bool MarkerFollows(int index) const;

    CatalogTreeView* tree;       // 目录树型框
    QFrame* separator;           // 外形框1
    QListWidget* storyList;      // 列表框2
    QFrame* bottomLine;          // 外形框2
    QListWidget* expandedRecord; // 目录树型框记录, hidden: indexes of expanded items
    QListWidget* scratchList;    // 列表框1, hidden: sub-folder names of the folder being read
    QListWidget* extensionList;  // 扩展名列表, hidden
    QMenu* contextMenu;          // 右键菜单
    QAction* addAction;          // 添加, no action
    QAction* deleteAction;       // 删除

  Q_SIGNALS:
    void closed();
    void storyListDoubleClicked();
    void storyListRightButton();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Listing { Stories, Marker };

    // Each returns false when the window was destroyed meanwhile (by an event let through);
    // the caller must then return at once without touching the window.
    [[nodiscard]] bool RunTreeOperation(const std::function<bool()>& work);
    [[nodiscard]] bool BuildCatalogTree();
    [[nodiscard]] bool BuildAndExpandRoot();
    // Each folder path ends with "/". The scan adds the sub-folders and stories below the
    // item parentIndex; the mark adds the marker item below folderIndex when that folder holds
    // a story or a sub-folder.
    [[nodiscard]] bool ScanFolder(const QString& folder, int parentIndex);
    [[nodiscard]] bool MarkIfHasContent(const QString& folder, int folderIndex);
    [[nodiscard]] bool ListStoryFiles(const QString& folder, int parentIndex, Listing mode);
    [[nodiscard]] bool LetPendingEventsRun();
    bool IsAcceptedStory(const QString& name) const;
    int RecordRow(int index) const;

    int treeOperations_ = 0;
    bool reloadPending_ = false;
};

// A part of a path chosen by kind: "完整名" the name after the last "/", "文件名" that name
// without its last extension, "扩展名" the text after the name's last "."; else empty text.
QString PathPart(const QString& path, const QString& kind);
