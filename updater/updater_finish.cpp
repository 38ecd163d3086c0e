#include "shared/dialogs.h"
#include "shared/file_names.h"
#include "shared/file_search.h"
#include "shared/form_timer.h"
#include "shared/installed_version.h"
#include "shared/program_launcher.h"
#include "shared/run_directory.h"
#include "shared/text_helpers.h"
#include "updater/authenticity.h"
#include "updater/progress_figures.h"
#include "updater/scratch_folder.h"
#include "updater/transfer_component.h"
#include "updater/update_entry.h"
#include "updater/update_list.h"
#include "updater/updater.h"
#include "updater/updater_settings.h"
#include "updater/updater_window.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

const QString PostUpdateProgram = QStringLiteral("updata.exe");

// A sub-folder spelled exactly "updata"; a file of that name or another letter case does not
// count.
bool HasUpdataFolder() {
    FileSearch search(RunPath(QStringLiteral("updata")), FileSearch::FoldersOnly);
    for (QString name = search.Next(); !name.isEmpty(); name = search.Next()) {
        if (name == QLatin1String("updata")) {
            return true;
        }
    }
    return false;
}

// Downloads never carry the execute permission; only a program that passed the check gets it.
// It passes only when signed for the version of this update's list.
bool PreparePostUpdateProgram(const QString& listVersion) {
    const QString program = RunPath(PostUpdateProgram);
    if (listVersion.isEmpty() ||
        !VerifyMinisignSignature(program, program + QStringLiteral(".minisig"),
                                 AuthenticityPublicKey(), PostUpdateTrustedComment(listVersion))) {
        return false;
    }
    return AllowExecution(program);
}

// An entry arrived when its transfer names its target as the file in place; a skipped entry has
// no target. The folders made for an entry that failed go again when nothing is in them.
void SettleCurrentEntry(UpdaterState& state) {
    const bool arrived = !state.currentTarget.isEmpty() &&
                         state.transferObject->TransferFileName() == state.currentTarget;
    if (!arrived) {
        ++state.failedEntries;
        RemoveMadeFolders(state.createdFolders);
    }
    state.createdFolders.clear();
}

QString FinishMessage(int32_t failedEntries) {
    if (failedEntries == 0) {
        return QStringLiteral("升级数据已经全部下载完成！\r\n以后的升级消息请留意我们的论坛。");
    }
    return QStringLiteral("升级没有完成：有") + IntToText(failedEntries) +
           QStringLiteral("个文件没有下载成功，请稍后再次升级。");
}

} // namespace

void Updater::OnProgressTick() {
    UpdaterWindow* w = window_;
    const qsizetype count = state.updateQueue.size();
    if (!w->upgradeButton->isEnabled()) {
        const QString name = TextAfter(
            TextBefore(state.updateQueue.value(state.currentItem - 1), QStringLiteral("*")),
            QStringLiteral("|"));
        const QString file = state.transferObject->TransferFileName();
        const int64_t fileSize = file.isEmpty() ? 0 : FileSize(file);
        const ProgressFigures figures = ComputeProgress(
            state.totalSize, state.transferObject->TransferredBytes(), fileSize, name);
        w->statusLabel->setText(figures.status);
        w->progressBar->setValue(
            std::clamp(figures.bar, w->progressBar->minimum(), w->progressBar->maximum()));
        w->kilobyteLabel->setText(figures.kilobytes);
    }
    w->itemCounter->setText(ItemCounterText(state.currentItem, count));
    if (state.transferFinished != 1) {
        return;
    }
    state.transferFinished = 0;
    SettleCurrentEntry(state);
    ++state.currentItem;
    if (state.currentItem > count) {
        FinishUpdate();
    } else {
        DownloadCurrentEntry();
    }
}

void Updater::FinishUpdate() {
    UpdaterWindow* w = window_;
    w->statusLabel->setText(QStringLiteral("请稍等……"));
    state.transferFinished = 0;
    SetTimerInterval(*w->progressTimer, 0);
    state.downloading = 0;
    if (w->animation) {
        w->animation->setPaused(true);
    }
    w->upgradeButton->setEnabled(true);
    const QString list = ListFilePath();
    // A list that has gone, or whose version is no plain number, leaves no version to record;
    // the installed one stays, and so it does when a file did not arrive, so that the next
    // update fetches it again.
    const UpdateList finished = ReadUpdateList(list);
    state.postUpdateVersion = finished.Usable() ? finished.version : QString();
    if (finished.Usable() && state.failedEntries == 0) {
        WriteInstalledVersion(finished.version);
    }
    QFile::remove(list);
    ShowMessage(FinishMessage(state.failedEntries));
    RestartPrograms();
}

void Updater::RestartPrograms() {
    const bool startPostUpdate =
        HasUpdataFolder() && PreparePostUpdateProgram(state.postUpdateVersion);
    launcher_.Start(startPostUpdate ? PostUpdateProgram : QStringLiteral("Mirelo.exe"));
    DestroyWindow();
}
