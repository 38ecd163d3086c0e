#include "player/catalog_tree_view.h"
#include "player/catalog_window.h"
#include "player/list_box.h"
#include "player/main_window.h"
#include "player/player.h"
#include "player/settings_keys.h"
#include "player/story_file_delete.h"
#include "shared/display_name.h"
#include "shared/file_search.h"
#include "shared/run_directory.h"
#include "shared/settings.h"
#include "shared/story_entry.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>

void Player::LoadCatalogWindow() {
    if (catalogWindow_) {
        return;
    }
    auto* catalog = new CatalogWindow(mainWindow_);
    catalogWindow_ = catalog;
    // A closed catalog is gone at once for the player, before its deferred destruction.
    connect(catalog, &CatalogWindow::closed, this, [this, catalog] {
        if (catalogWindow_ == catalog) {
            catalogWindow_ = nullptr;
        }
    });
    connect(catalog->tree, &CatalogTreeView::selectionChosen, this,
            &Player::OnTreeSelectionChanged);
    connect(catalog, &CatalogWindow::storyListDoubleClicked, this, &Player::OnStoryListDoubleClick);
    connect(catalog, &CatalogWindow::storyListRightButton, this, &Player::OnStoryListRightButton);
    connect(catalog->deleteAction, &QAction::triggered, this, &Player::OnDeleteStoryClicked);
    // A choice before the start-up's restore would fill the story list that the restore then
    // appends to, shifting it against the playlist.
    catalog->tree->SetUserChoicesBlocked(!settingsRestored_);
    catalog->show();
    catalog->OnCatalogWindowCreated();
}

void Player::OnMainWindowMoved() {
    if (catalogWindow_) {
        catalogWindow_->Dock(mainWindow_->width());
    }
}

void Player::OnTreeSelectionChanged() {
    CatalogWindow* catalog = catalogWindow_;
    const int item = catalog ? catalog->tree->CurrentItem() : -1;
    if (item < 0) {
        return;
    }
    QListWidget* paths = playlist();
    QListWidget* stories = catalog->storyList;
    state.currentFolder = catalog->ItemPath(item);
    paths->clear();
    stories->clear();
    if (catalog->MarkerFollows(item)) {
        FileSearch files(state.currentFolder + QStringLiteral("/*.mp3"), FileSearch::FilesOnly);
        for (QString name = files.Next(); !name.isEmpty(); name = files.Next()) {
            const QString path = state.currentFolder + QLatin1Char('/') + name;
            stories->addItem(StoryEntry(stories->count() + 1, path));
            paths->addItem(path);
        }
        files.End();
        return;
    }
    const QString itemPath = state.currentFolder;
    paths->addItem(itemPath);
    const int parent = catalog->tree->ItemParent(item);
    state.currentFolder = parent < 0 ? RunDirectory() : catalog->ItemPath(parent);
    stories->addItem(StoryEntry(1, itemPath));
    if (StoryNameOfEntry(ListEntry(stories, 0)).isEmpty()) {
        stories->clear();
    }
}

void Player::OnStoryListDoubleClick() {
    const int selected = ListSelection(storyList());
    state.currentStoryIndex = selected + 1;
    mainWindow_->statusLabel->setText(
        QStringLiteral("正在播放...") +
        DisplayName(StoryNameOfEntry(ListEntry(storyList(), selected))));
    state.currentStoryPath = ListEntry(playlist(), selected);
    OnPlayClicked();
}

void Player::OnStoryListRightButton() {
    CatalogWindow* catalog = catalogWindow_;
    if (!catalog) {
        return;
    }
    catalog->storyList->repaint();
    catalog->contextMenu->popup(QCursor::pos());
}

void Player::OnDeleteStoryClicked() {
    QCoreApplication::processEvents();
    CatalogWindow* catalog = catalogWindow_;
    if (!catalog || !mainWindow_) {
        return;
    }
    const int selected = ListSelection(catalog->storyList);
    if (selected < 0) {
        return; // nothing selected: nothing to delete and no entry to remove
    }
    // The playlist entry of the same index is the path that the selected entry stands for.
    // currentFolder, "/", the name and ".mp3" name the same file wherever they name that
    // entry's file at all; they do not before any tree choice (restored entries), for an
    // entry of a folder, or for a story whose extension is not ".mp3" in lower case.
    DeleteStoryFile(ListEntry(playlist(), selected));
    delete catalog->storyList->takeItem(selected);
    delete playlist()->takeItem(selected);
    // With its entry gone no story is selected, so a second delete removes nothing more.
    SetListSelection(catalog->storyList, -1);
    catalog->ReloadTree();
}

void Player::OnCatalogToggleClicked() {
    if (catalogWindow_ && catalogWindow_->isVisible()) {
        catalogWindow_->hide();
        WriteSetting(LayoutSection, CatalogShownKey, QStringLiteral("假"));
        return;
    }
    if (catalogWindow_) {
        catalogWindow_->show();
    } else {
        LoadCatalogWindow();
    }
    WriteSetting(LayoutSection, CatalogShownKey, QStringLiteral("真"));
}
