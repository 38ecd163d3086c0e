#include "player/player.h"

#include "player/catalog_tree_view.h"
#include "player/catalog_window.h"
#include "player/help_window.h"
#include "player/installed_version.h"
#include "player/main_window.h"
#include "player/media/media_player.h"
#include "player/settings_keys.h"
#include "shared/ini_file.h"
#include "shared/program_launcher.h"
#include "shared/settings.h"
#include "shared/text_helpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
// The system volume line whose left and right volume the volume bar sets.
constexpr int VolumeLine = 4;

// The form's slider bar reports every position written to it, an unchanged one too, so the
// restored volume is the one heard even when it equals the form's position.
void WriteBarPosition(QSlider* bar, int position) {
    const int clamped = std::clamp(position, bar->minimum(), bar->maximum());
    if (bar->value() == clamped) {
        // QSlider emits valueChanged only on a change, so for an equal value the signal is sent by
        // hand.
        Q_EMIT bar->valueChanged(clamped);
    } else {
        bar->setValue(clamped);
    }
}
} // namespace

Player::Player(MediaPlayer& mediaPlayer, SystemVolume& systemVolume, ProgramLauncher& launcher)
    : media(mediaPlayer), volume(systemVolume), launcher_(launcher) {
    // The exact total of a long story comes in after its open, from the media worker.
    media.SetLengthChangedHandler(
        [this] { QMetaObject::invokeMethod(this, &Player::ShowTotalTime, Qt::QueuedConnection); });
}

Player::~Player() {
    media.SetLengthChangedHandler({});
    delete mainWindow_;
}

MainWindow* Player::mainWindow() const {
    return mainWindow_;
}

CatalogWindow* Player::catalogWindow() const {
    return catalogWindow_;
}

HelpWindow* Player::helpWindow() const {
    return helpWindow_;
}

QListWidget* Player::playlist() const {
    return mainWindow_ ? mainWindow_->playlist : nullptr;
}

QListWidget* Player::storyList() const {
    return catalogWindow_ ? catalogWindow_->storyList : nullptr;
}

void Player::Start() {
    mainWindow_ = new MainWindow;
    MainWindow* w = mainWindow_;
    // Closing therefore also clears mainWindow_, which is why several handlers test it before use.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Connected before the window is shown, so that signals sent while it appears already reach
    // their handlers.
    connect(w->previousButton, &QToolButton::clicked, this, &Player::OnPreviousClicked);
    connect(w->nextButton, &QToolButton::clicked, this, &Player::OnNextClicked);
    connect(w->playButton, &QToolButton::clicked, this, &Player::OnPlayClicked);
    connect(w->stopButton, &QToolButton::clicked, this, &Player::OnStopClicked);
    connect(w->catalogButton, &QToolButton::clicked, this, &Player::OnCatalogToggleClicked);
    connect(w->volumeBar, &QSlider::valueChanged, this, &Player::OnVolumeChanged);
    connect(w->upgradeButton, &QPushButton::clicked, this, &Player::OnStartUpdaterClicked);
    connect(w->settingsButton, &QPushButton::clicked, this, &Player::OnSettingsClicked);
    connect(w->positionTimer, &QTimer::timeout, this, &Player::OnPositionTick);
    connect(w, &MainWindow::moved, this, &Player::OnMainWindowMoved);
    connect(w, &MainWindow::aboutToBeDestroyed, this, &Player::OnMainWindowDestroying);
    w->show();
    OnMainWindowCreated();
}

void Player::OnMainWindowCreated() {
    // A title's "[*]" stands for the mark of unsaved changes; doubled, it is shown as it is.
    mainWindow_->setWindowTitle(
        QStringLiteral("Mirelo V") +
        InstalledVersionText().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    LoadCatalogWindow();
    if (!mainWindow_) {
        return; // closed while the catalog scanned its folders
    }
    // A volume that could not be read must not be saved over the one in the file.
    const IniSnapshot layout(SettingsFilePath());
    settingsUnreadable_ = layout.Failed();
    WriteBarPosition(mainWindow_->volumeBar,
                     TruncToInt(TextToReal(layout.Value(LayoutSection, VolumeKey))));
    volume.SelectLine(VolumeLine);
    RestorePlaylist();
    settingsRestored_ = true;
    if (catalogWindow_) {
        catalogWindow_->tree->SetUserChoicesBlocked(false);
    }
}

void Player::OnMainWindowDestroying() {
    media.Stop();
    // Reads the volume bar and the playlist, so it needs the window's widgets to be still there.
    SaveSettings();
    delete helpWindow_;
    QCoreApplication::quit();
}

void Player::OnStopClicked() {
    media.Stop();
    mainWindow_->statusLabel->setText(QStringLiteral("现在没有播放故事......"));
    SaveSettings();
}

void Player::OnStartUpdaterClicked() {
    launcher_.Start(QStringLiteral("Tavrin"));
    // Closing leads on to OnMainWindowDestroying, which saves the settings and ends the program.
    mainWindow_->close();
}
