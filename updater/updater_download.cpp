#include "shared/dialogs.h"
#include "shared/form_timer.h"
#include "updater/scratch_folder.h"
#include "updater/transfer_component.h"
#include "updater/updater.h"
#include "updater/updater_settings.h"
#include "updater/updater_window.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int ListTickMs = 100;
} // namespace

void Updater::OnUpgradeClicked() {
    window_->statusLabel->setText(QStringLiteral("正在查询升级信息......."));
    window_->statusLabel->repaint();
    if (!CheckServer(BaseAddress())) {
        ShowMessage(QStringLiteral("你没有连接网络或者网络故障！"));
        return;
    }
    SetTimerInterval(*window_->listTimer, ListTickMs);
    StartListDownload();
}

bool Updater::CheckServer(const QString& address) {
    return serverCheck_.HeadStatus(address) == 200;
}

void Updater::StartListDownload() {
    // A list left from before must never stand in for one that this download fails to bring.
    QFile::remove(ListFilePath());
    window_->statusLabel->setText(QStringLiteral("正在查询升级文件....."));
    SetTransferFields(BaseAddress() + QStringLiteral("updata/zqupdata.txt"), ListTransferKind,
                      ListFilePath());
    state.transferObject->StartTransfer(state.transferParams);
}

TransferCallback Updater::NewTransferCallback() {
    std::lock_guard lock(transferLock_);
    const uint64_t number = ++currentTransfer_;
    state.transferFinished = 0;
    return
        [this, number](int32_t code, int32_t second, int32_t value, int32_t fourth, int32_t fifth) {
            const std::lock_guard guard(transferLock_);
            if (number != currentTransfer_) {
                return code == TransferEventQuery ? 2 : 0;
            }
            return OnTransferEvent(code, second, value, fourth, fifth);
        };
}

void Updater::SetTransferFields(const QString& url, int32_t option6, const QString& localFile) {
    TransferCallback callback = NewTransferCallback();
    TransferParams& p = state.transferParams;
    p.option1 = 4096;
    p.url = url;
    p.option7 = 0;
    p.option11 = 1000;
    p.option6 = option6;
    p.localFile = localFile;
    p.option8 = 5000;
    p.option9 = 5001;
    p.option10 = 10000;
    p.option12 = 20480;
    p.callback = std::move(callback);
}

int32_t Updater::OnTransferEvent(int32_t code, int32_t, int32_t value, int32_t, int32_t) {
    switch (code) {
    case TransferEventTotalSize:
        state.totalSize = static_cast<double>(value);
        return 0;
    case TransferEventEnded:
        state.transferFinished = 1;
        return 0;
    case TransferEventQuery:
        return 2;
    default:
        return 0;
    }
}
