#include "player/help_window.h"
#include "player/installed_version.h"
#include "player/player.h"
#include "player/rich_edit_box.h"
#include "player/roll_up_menu.h"
#include "shared/run_directory.h"

#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>

void Player::OnSettingsClicked() {
    if (helpWindow_) {
        helpWindow_->show();
        helpWindow_->raise();
        helpWindow_->activateWindow();
        return;
    }
    helpWindow_ = new HelpWindow; // no owner; deletes itself when closed
    helpWindow_->setAttribute(Qt::WA_DeleteOnClose);
    connect(helpWindow_->menu, &RollUpMenu::clicked, this, &Player::OnRollUpMenuClicked);
    helpWindow_->show();
    OnHelpWindowCreated();
}

void Player::OnHelpWindowCreated() {
    helpWindow_->helpView->setSource(QUrl::fromLocalFile(RunPath(QStringLiteral("help.htm"))));
    helpWindow_->versionLabel->setText(QStringLiteral("版本： V") + InstalledVersionText());
}

void Player::OnRollUpMenuClicked() {
    const int item = helpWindow_->menu->SelectedItem();
    if (item >= 0 && item < HelpWindow::PageCount) {
        helpWindow_->pages->setCurrentIndex(item);
    }
}
