/*
 * Starts a Player, with the recording launcher unless a test hands in its own, and closes its main
 * window, waiting until mainWindow() is null.
 */
#pragma once

#include "player/main_window.h"
#include "player/player.h"
#include "tests/support/fake_media.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <memory>

// A player on a fake media component in a run directory of its own.
class PlayerFixture : public ::testing::Test {
  protected:
    Player& Start(ProgramLauncher* withLauncher = nullptr) {
        player = std::make_unique<Player>(media, media, withLauncher ? *withLauncher : launcher);
        player->Start();
        return *player;
    }
    void CloseMainWindow() {
        player->mainWindow()->close();
        WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    }

    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    // Last member, so it is destroyed before the fakes it was given.
    std::unique_ptr<Player> player;
};
