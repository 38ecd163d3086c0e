#include "shared/form_timer.h"
#include "shared/run_directory.h"
#include "updater/transfer_component.h"
#include "updater/update_entry.h"
#include "updater/updater.h"
#include "updater/updater_window.h"

#include <QDir>
#include <QFileInfo>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int ProgressTickMs = 100;
} // namespace

void Updater::StartQueue() {
    if (state.updateQueue.isEmpty()) {
        ShowMessage(QStringLiteral("没有找到可下载的升级文件!!。"));
        return;
    }
    if (window_->animation) {
        window_->animation->start();
    }
    state.downloading = 1;
    SetTimerInterval(*window_->progressTimer, ProgressTickMs);
    window_->upgradeButton->setEnabled(false);
    state.currentItem = 1;
    state.transferFinished = 0;
    DownloadCurrentEntry();
}

void Updater::DownloadCurrentEntry() {
    const UpdateEntry entry = CutUpdateEntry(state.updateQueue.value(state.currentItem - 1));
    const QString runDirectory = RunDirectory();
    const QString localPath = AllowedDownloadPath(runDirectory, EntryRelativePath(entry));
    const QString folder = ResolveInRunDirectory(runDirectory, entry.subfolder);
    if (localPath.isEmpty() || folder.isEmpty()) {
        state.transferFinished = 1;
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
    }
    state.currentUrl = entry.url;
    SetTransferFields(state.currentUrl, 10, localPath);
    state.transferObject->StartTransfer(state.transferParams);
}
