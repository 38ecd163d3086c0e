#include "updater/updater.h"

#include "shared/dialogs.h"
#include "updater/scratch_folder.h"
#include "updater/update_entry.h"
#include "updater/updater_settings.h"
#include "updater/updater_window.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

// The art lives in the static updater_core library, which registers it on request.
static void RegisterUpdaterResources() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside the
    // unnamed one.
    Q_INIT_RESOURCE(updater);
}

namespace {
// The download animation is 270 × 40; it keeps its shape inside the 336 × 32 picture box.
constexpr QSize AnimationSize(216, 32);
} // namespace

Updater::Updater(TransferFactory createTransfer, ServerCheck& serverCheck, Dialogs& dialogs,
                 ProgramLauncher& launcher, std::function<void(int)> exitProgram)
    : createTransfer_(std::move(createTransfer)), serverCheck_(serverCheck), dialogs_(dialogs),
      launcher_(launcher), exitProgram_(std::move(exitProgram)) {}

Updater::~Updater() {
    if (window_) {
        // Without this, deleting the window would emit aboutToBeDestroyed and call exitProgram_
        // from within this destructor.
        disconnect(window_, nullptr, this, nullptr);
        delete window_;
    }
    ExitCleanup();
}

UpdaterWindow* Updater::window() const {
    return window_;
}

void Updater::Start() {
    // Comes first because the window's icon and the animation are loaded from these resources.
    RegisterUpdaterResources();
    InitGlobals();
    window_ = new UpdaterWindow;
    UpdaterWindow* w = window_;
    // An accepted close thus deletes the window, and its destructor's signal leads to
    // OnWindowDestroyed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->canClose = [this] { return OnCanClose(); };
    connect(w->upgradeButton, &QPushButton::clicked, this, &Updater::OnUpgradeClicked);
    connect(w->cancelButton, &QPushButton::clicked, this, &Updater::OnCancelClicked);
    connect(w->progressTimer, &QTimer::timeout, this, &Updater::OnProgressTick);
    connect(w->listTimer, &QTimer::timeout, this, &Updater::OnListTick);
    connect(w, &UpdaterWindow::aboutToBeDestroyed, this, &Updater::OnWindowDestroyed);
    w->show();
    OnWindowCreated();
}

void Updater::InitGlobals() {
    state.transferParams = TransferParams{};
    state.transferParams.userName = TransferUserName();
    state.transferParams.password = TransferPassword();
    state.transferObject = createTransfer_();
    state.updateQueue.clear();
}

void Updater::OnWindowCreated() {
    // The extension library's call with 111 has no counterpart here.
    window_->animation =
        new QMovie(QStringLiteral(":/updater/download.gif"), QByteArray(), window_);
    // Scaled by 32 / 40, the width of 270 becomes 216.
    window_->animation->setScaledSize(AnimationSize);
    window_->picture->setMovie(window_->animation);
    // Shows the first frame while the movie stands still; StartQueue sets it running.
    window_->animation->jumpToFrame(0);
}

bool Updater::AskBeforeClosing() {
    const DialogAnswer answer = dialogs_.Show(
        window_, QStringLiteral("当前正在下载文件!!\r\n如果退出,将结束当前下载任务,是否真的退出?"),
        QStringLiteral("提示:"), DialogIcon::Question, DialogButtons::YesNo);
    if (answer != DialogAnswer::Yes) {
        return false;
    }
    // With the list gone, FinishUpdate would find no version to record.
    QFile::remove(ListFilePath());
    return true;
}

void Updater::OnCancelClicked() {
    // The question is put only while the queue runs. DestroyWindow does not go through closeEvent,
    // so the user is not asked a second time.
    if (state.downloading == 1 && !AskBeforeClosing()) {
        return;
    }
    DestroyWindow();
}

bool Updater::OnCanClose() {
    return state.downloading != 1 || AskBeforeClosing();
}

void Updater::DestroyWindow() {
    if (!window_) {
        return;
    }
    // Nothing of the window may run between this request and its destruction.
    window_->progressTimer->stop();
    window_->listTimer->stop();
    window_->hide();
    // The callers are handlers of the window's own button and timer. Deleting it directly would
    // destroy the sender while its signal is still being delivered.
    window_->deleteLater();
}

void Updater::OnWindowDestroyed() {
    ExitCleanup();
    exitProgram_(0);
}

void Updater::ExitCleanup() {
    if (cleanedUp_) {
        return;
    }
    cleanedUp_ = true;
    if (state.transferObject) {
        state.transferObject->ReleaseTransfer();
        state.transferObject.reset();
    }
    // The entry under way has lost its working file with the transfer; its folders go too.
    RemoveMadeFolders(state.createdFolders);
    state.createdFolders.clear();
    state.transferParams = TransferParams{};
    state.updateQueue.clear();
    state.currentUrl.clear();
}

void Updater::ShowMessage(const QString& text, const QString& title) {
    dialogs_.Show(window_, text, title, DialogIcon::None, DialogButtons::Ok);
}
