#include "player.h"

void Player::OnPlayClicked() {}

void Player::OnNextClicked() {}

void Player::OnPreviousClicked() {}

void Player::PlayItem() {}

void Player::PlayCurrentItem() {}

void Player::ShowTotalTime() {}

void Player::OnPositionTick() {}

void Player::OnVolumeChanged() {}
