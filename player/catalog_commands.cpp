/*
 * Creates the player's catalog window once, on demand, and docks it again whenever the main window
 * moves.
 */
#include "catalog_window.h"
#include "main_window.h"
#include "player.h"

void Player::LoadCatalogWindow() {
    if (catalogWindow_) {
        return;
    }
    catalogWindow_ = new CatalogWindow(mainWindow_);
    catalogWindow_->show();
    catalogWindow_->OnCatalogWindowCreated();
}

void Player::OnMainWindowMoved() {
    // The main window can move before the catalog exists.
    if (catalogWindow_) {
        catalogWindow_->Dock(mainWindow_->width());
    }
}

void Player::OnTreeSelectionChanged() {}

void Player::OnStoryListDoubleClick() {}

void Player::OnStoryListRightButton() {}

void Player::OnDeleteStoryClicked() {}

void Player::OnCatalogToggleClicked() {}
