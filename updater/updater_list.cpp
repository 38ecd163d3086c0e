#include "shared/form_timer.h"
#include "shared/installed_version.h"
#include "shared/text_helpers.h"
#include "updater/scratch_folder.h"
#include "updater/update_list.h"
#include "updater/updater.h"
#include "updater/updater_window.h"
#include "updater/version_decision.h"

#include <QLabel>
#include <QTimer>

void Updater::OnListTick() {
    // The flag first: the list that the transfer brought is in place before the flag is set.
    if (state.transferFinished != 1) {
        return;
    }
    SetTimerInterval(*window_->listTimer, 0);
    // The one read of the list in this step; the routines below take their values from it.
    state.updateList = ReadUpdateList(ListFilePath());
    if (state.updateList.Usable()) {
        ProcessUpdateList();
    } else {
        ShowMessage(QStringLiteral("查询升级信息失败！"));
    }
}

void Updater::ProcessUpdateList() {
    window_->statusLabel->setText(QStringLiteral("正在获取升级数据....."));
    ReadVersions();
    if (!ListIsNewer(state.remoteVersion, state.localVersion)) {
        ShowMessage(QStringLiteral("您当前使用的已经是最新版本，无需升级！\r\n"
                                   "以后的升级消息请留意我们的论坛。"),
                    QStringLiteral("升级信息"));
        return;
    }
    const int count = EntryCount(state.updateList.quantity);
    for (int i = 1; i <= count; ++i) {
        state.updateQueue.append(state.updateList.Entry(i));
        window_->statusLabel->setText(QStringLiteral("获取升级文件成功....."));
    }
    StartQueue();
}

void Updater::ReadVersions() {
    if (state.updateList.found) {
        state.remoteVersion = TextToReal(state.updateList.version);
    } else {
        StartListDownload();
    }
    state.localVersion = TextToReal(ReadInstalledVersion());
}
