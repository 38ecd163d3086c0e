#pragma once

#include "player/player_state.h"

#include <QObject>
#include <QPointer>

class CatalogWindow;
class HelpWindow;
class MainWindow;
class MediaPlayer;
class ProgramLauncher;
class QListWidget;
class SystemVolume;

// The player program: its state, its windows and the handlers of their events.
class Player : public QObject {
    Q_OBJECT
  public:
    Player(MediaPlayer& media, SystemVolume& volume, ProgramLauncher& launcher);
    ~Player() override;

    // Loads MainWindow and shows it; its creation runs OnMainWindowCreated.
    void Start();

    MainWindow* mainWindow() const;
    CatalogWindow* catalogWindow() const; // null while not loaded
    HelpWindow* helpWindow() const;       // null while not open
    QListWidget* playlist() const;
    QListWidget* storyList() const; // null while CatalogWindow is not loaded

    // Start-up and shut-down
    void OnMainWindowCreated();
    void OnMainWindowDestroying();
    void OnStopClicked();
    void OnStartUpdaterClicked();

    // Settings file
    void RestorePlaylist();
    void SaveSettings();

    // Playback
    void OnPlayClicked();
    void OnNextClicked();
    void OnPreviousClicked();
    void PlayItem();
    void PlayCurrentItem();
    void ShowTotalTime();
    void OnPositionTick();
    void OnVolumeChanged();

    // Catalog window
    void LoadCatalogWindow();
    void OnMainWindowMoved();
    void OnTreeSelectionChanged();
    void OnStoryListDoubleClick();
    void OnStoryListRightButton();
    void OnDeleteStoryClicked();
    void OnCatalogToggleClicked();

    // Help window
    void OnSettingsClicked();
    void OnHelpWindowCreated();
    void OnRollUpMenuClicked();

    PlayerState state;
    MediaPlayer& media;
    SystemVolume& volume;

  private:
    ProgramLauncher& launcher_;
    QPointer<MainWindow> mainWindow_;
    QPointer<CatalogWindow> catalogWindow_;
    QPointer<HelpWindow> helpWindow_;
    // Until the start-up has read the settings file, a save would overwrite it with the form's
    // defaults and an empty playlist.
    bool settingsRestored_ = false;
    // The start-up could not read the settings file whole: saving would replace what it holds.
    bool settingsUnreadable_ = false;
};
