#pragma once

#include "updater/updater_state.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>

class Dialogs;
class ProgramLauncher;
class ServerCheck;
class TransferComponent;
class UpdaterWindow;

// The updater program: its state, its window and the handlers of their events.
class Updater : public QObject {
    Q_OBJECT
  public:
    using TransferFactory = std::function<std::unique_ptr<TransferComponent>()>;
    // exitProgram ends the program with the code it is given once the current event is
    // handled (the real one is QCoreApplication::exit); ExitCleanup has run before.
    Updater(TransferFactory createTransfer, ServerCheck& serverCheck, Dialogs& dialogs,
            ProgramLauncher& launcher, std::function<void(int)> exitProgram);
    ~Updater() override;

    // InitGlobals, then loads UpdaterWindow and shows it; its creation runs OnWindowCreated.
    void Start();
    UpdaterWindow* window() const;

    // Life cycle
    void InitGlobals();
    void OnWindowCreated();
    void OnCancelClicked();
    bool OnCanClose();
    void OnWindowDestroyed();
    // Releases the transfer (ending a running one) before the record is freed; runs once.
    void ExitCleanup();

    // Server check and list download
    void OnUpgradeClicked();
    bool CheckServer(const QString& address);
    void StartListDownload();
    int32_t OnTransferEvent(int32_t code, int32_t second, int32_t value, int32_t fourth,
                            int32_t fifth);

    // Update list and version decision
    void OnListTick();
    void ProcessUpdateList();
    void ReadVersions();

    // Update queue
    void StartQueue();
    void DownloadCurrentEntry();

    // Progress, finish and restart
    void OnProgressTick();
    void FinishUpdate();
    void RestartPrograms();

    UpdaterState state;

  private:
    bool AskBeforeClosing();
    void DestroyWindow();
    void ShowMessage(const QString& text, const QString& title = QString());
    void SetTransferFields(const QString& url, int32_t option6, const QString& localFile);
    // Clears transferFinished for a transfer about to start and gives the callback that
    // reports its events; events of a transfer that a later start replaced are not stored.
    TransferCallback NewTransferCallback();

    TransferFactory createTransfer_;
    ServerCheck& serverCheck_;
    Dialogs& dialogs_;
    ProgramLauncher& launcher_;
    std::function<void(int)> exitProgram_;
    QPointer<UpdaterWindow> window_;
    bool cleanedUp_ = false;
    std::mutex transferLock_;
    uint64_t currentTransfer_ = 0; // guarded by transferLock_
};
