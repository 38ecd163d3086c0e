/*
 * Sets up the story catalog's controls and turns raw window events into signals. The constructor
 * builds the folder tree, the story list, three hidden lists of working data for the tree
 * operations, and the context menu. OnCatalogWindowCreated then docks the window and starts the
 * first tree build. Mouse events of the story list pass through eventFilter.
 */
#include "player/catalog_window.h"

#include "player/catalog_tree_view.h"
#include "player/display_name_delegate.h"
#include "shared/form_control.h"
#include "shared/story_entry.h"

#include <QCloseEvent>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace {

QFrame* ShapeBox(QWidget* parent, const char* name, QFrame::Shape shape, int x, int y, int w,
                 int h) {
    auto* frame = Place<QFrame>(parent, name, x, y, w, h);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Entries become current only when chosen. The item views make the first entry current when
// they get the keyboard focus (as when a pop-up menu closes), which would read as a selection
// that nobody made: the delete command would then remove the first story.
class StoryListBox : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        // The item view skips its choice of a first entry when the focus came by the mouse, so the
        // base class is handed a copy of the event with that reason.
        QFocusEvent focus(event->type(), Qt::MouseFocusReason);
        QListWidget::focusInEvent(&focus);
    }
};

QListWidget* HiddenList(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* list = Place<QListWidget>(parent, name, x, y, w, h);
    list->hide();
    return list;
}

} // namespace

CatalogWindow::CatalogWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("CatalogWindow"));
    setWindowTitle(QStringLiteral("故事目录"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(463, 295);
    move(50, 50);

    tree = new CatalogTreeView(this);
    tree->setObjectName(QStringLiteral("目录树型框"));
    tree->setGeometry(0, 0, 177, 264);
    QFont treeFont(QStringLiteral("宋体"));
    treeFont.setPixelSize(12);
    treeFont.setBold(true);
    tree->setFont(treeFont);
    separator = ShapeBox(this, "外形框1", QFrame::VLine, 176, 0, 6, 264);
    storyList = Place<StoryListBox>(this, "列表框2", 182, 0, 275, 264);
    bottomLine = ShapeBox(this, "外形框2", QFrame::HLine, 0, 264, 458, 2);
    expandedRecord = HiddenList(this, "目录树型框记录", 104, 40, 64, 64);
    scratchList = HiddenList(this, "列表框1", 104, 104, 64, 56);
    extensionList = HiddenList(this, "扩展名列表", 104, 160, 64, 56);
    // IsAcceptedStory compares the text after a name's first dot with these entries: tale.mp3
    // gives mp3 and passes. ListStoryFiles searches for *.mp3, so another file type needs that
    // search changed as well.
    extensionList->addItem(QStringLiteral("mp3"));

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("右键菜单"));
    addAction = contextMenu->addAction(QStringLiteral("添加"));
    addAction->setObjectName(QStringLiteral("添加"));
    deleteAction = contextMenu->addAction(QStringLiteral("删除"));
    deleteAction->setObjectName(QStringLiteral("删除"));

    connect(tree, &CatalogTreeView::expandingItem, this, &CatalogWindow::OnTreeItemExpanding);
    connect(tree, &CatalogTreeView::collapsedItem, this, &CatalogWindow::OnTreeItemCollapsed);
    storyList->viewport()->installEventFilter(this);
    // Done while both views are empty, since the accessible text is set as rows are inserted; an
    // entry added earlier would get none.
    ShowEntriesAsNames(tree);
    ShowEntriesAsNames(storyList, StoryEntrySeparator());
}

// Docking comes first because the tree build lets events run and the window may be gone when it
// returns; nothing after that call may touch the window.
void CatalogWindow::OnCatalogWindowCreated() {
    Dock(463);
    (void)RunTreeOperation([this] { return BuildAndExpandRoot(); });
}

// Needs an owner. An owner frame with top 100 and height 400 puts this window's top at 500.
void CatalogWindow::Dock(int width) {
    const QRect frame = parentWidget()->frameGeometry();
    move(frame.left(), frame.top() + frame.height());
    resize(width, height());
}

void CatalogWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base class decides first, so a refused close sends no signal.
    if (event->isAccepted()) {
        Q_EMIT closed();
    }
}

bool CatalogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != storyList->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    // Only a mouse event may be taken as one.
    const auto button = [event] { return static_cast<const QMouseEvent*>(event)->button(); };
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (button() == Qt::LeftButton) {
            Q_EMIT storyListDoubleClicked();
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The right button leaves the list's selection alone: the menu acts on it.
        if (button() != Qt::RightButton) {
            return false;
        }
        // Press and release are both kept from the list, but only the press emits, so one click
        // gives one signal.
        if (event->type() == QEvent::MouseButtonPress) {
            Q_EMIT storyListRightButton();
        }
        return true;
    default:
        return false;
    }
}
