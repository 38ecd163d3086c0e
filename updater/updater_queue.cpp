#include "shared/file_names.h"
#include "shared/form_timer.h"
#include "shared/run_directory.h"
#include "updater/transfer_component.h"
#include "updater/update_entry.h"
#include "updater/updater.h"
#include "updater/updater_settings.h"
#include "updater/updater_window.h"

#include <QMovie>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int ProgressTickMs = 100;

bool IsHttps(const QString& url) {
    return QUrl(url.trimmed()).scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

// Behind an https base address a file over plain http could be replaced on its way.
bool SchemeAllowed(const QString& url) {
    return !IsHttps(BaseAddress()) || IsHttps(url);
}

// Makes folder, a resolved path below root, with the levels above it that are missing; the
// folders it made, outermost first.
QStringList MakeFolders(const QString& root, const QString& folder) {
    QStringList made;
    QString path = root;
    const QString below = folder.mid(root.size());
    for (const QString& part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!IsFolder(path) && MakeFolder(path)) {
            made << path;
        }
    }
    return made;
}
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
    state.failedEntries = 0;
    DownloadCurrentEntry();
}

void Updater::DownloadCurrentEntry() {
    const UpdateEntry entry = CutUpdateEntry(state.updateQueue.value(state.currentItem - 1));
    const QString runDirectory = RunDirectory();
    const QString localPath = AllowedDownloadPath(runDirectory, EntryRelativePath(entry));
    const QString folder = ResolveInRunDirectory(runDirectory, entry.subfolder);
    state.currentTarget.clear();
    state.createdFolders.clear();
    if (localPath.isEmpty() || folder.isEmpty() || !SchemeAllowed(entry.url)) {
        state.transferFinished = 1;
        return;
    }
    if (!IsFolder(folder)) {
        state.createdFolders = MakeFolders(ResolveInRunDirectory(runDirectory, QString()), folder);
    }
    state.currentTarget = localPath;
    state.currentUrl = entry.url;
    SetTransferFields(state.currentUrl, 10, localPath);
    state.transferObject->StartTransfer(state.transferParams);
}
