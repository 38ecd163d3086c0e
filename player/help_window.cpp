#include "help_window.h"

#include "player.h"

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("HelpWindow"));
}

void Player::OnSettingsClicked() {}

void Player::OnHelpWindowCreated() {}

void Player::OnRollUpMenuClicked() {}
