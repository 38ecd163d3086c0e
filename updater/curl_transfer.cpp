#include "updater/curl_download.h"
#include "updater/transfer_component.h"

#include <system_error>
#include <thread>

// What the fields of TransferParams mean to this component:
//   url        http or https only, also after redirects (at most five), and an https address
//              leads to https addresses only; any other scheme fails before anything is
//              written.
//   localFile  the target; the body of a 200 answer goes first to a hidden working file of
//              its own beside it, which gets the announced length at once.
//   option6    ListTransferKind (the update list): a body longer than MaxListTransferBytes
//              fails the transfer.
//   option8    connect time-out in milliseconds.
//   option10   answer time-out in milliseconds: from the start until the answer begins.
//   option12   smallest receive buffer in bytes; the buffer is at least 512 KB and at most
//              libcurl's largest.
//   callback   gets event 3 (third argument: the announced size of a 200 body, when the
//              server announced one) and event 4 (the transfer has ended, arrived or not);
//              its answers are not used. No other event is sent.
//   userName, password  a login for servers of protocols that carry one; this component
//              speaks http and https only, so they are never sent (and never logged).
//   A value of 0 or less for a time-out means no limit of ours. Once the answer has begun,
//   only a server that sends nothing for the object's quiet limit (30 s unless made with
//   another) ends the transfer: a short pause loses no story.
// The other fields (option1, option7, option9, option11, option13, option14, text16,
// option17, extensionList, text19, text20) keep their values for the record's callers and
// mean nothing here.
namespace {

constexpr int32_t DefaultQuietLimitMs = 30000;

class CurlTransfer final : public TransferComponent {
  public:
    CurlTransfer(int32_t quietLimitMs, QString caFile)
        : quietLimitMs_(quietLimitMs), caFile_(std::move(caFile)) {}
    ~CurlTransfer() override { ReleaseTransfer(); }

    void StartTransfer(const TransferParams& params) override {
        EndWorker(false);
        progress_.stop.store(false);
        progress_.transferred.store(0);
        progress_.SetFileName(QString());
        reportEnd_.store(true);
        try {
            worker_ = std::thread([this, params] {
                RunCurlDownload(params.url, params.localFile, LimitsOf(params), params.callback,
                                progress_);
                if (reportEnd_.load()) {
                    NotifyTransferEvent(params.callback, TransferEventEnded, 0);
                }
            });
        } catch (const std::system_error&) {
            NotifyTransferEvent(params.callback, TransferEventEnded, 0);
        }
    }

    int32_t TransferredBytes() const override { return progress_.transferred.load(); }

    QString TransferFileName() const override { return progress_.FileName(); }

    void ReleaseTransfer() override { EndWorker(true); }

  private:
    // Stops the running transfer, if any, and waits for its thread; only when reportEnd is
    // true does its event 4 come (before this returns).
    void EndWorker(bool reportEnd) {
        if (!worker_.joinable()) {
            return;
        }
        if (!reportEnd) {
            reportEnd_.store(false);
        }
        progress_.stop.store(true);
        worker_.join();
    }

    DownloadLimits LimitsOf(const TransferParams& params) const {
        return {.connectTimeoutMs = params.option8,
                .answerTimeoutMs = params.option10,
                .stallTimeoutMs = quietLimitMs_,
                .bufferSize = params.option12,
                .maxBodyBytes = params.option6 == ListTransferKind ? MaxListTransferBytes : 0,
                .caFile = caFile_};
    }

    const int32_t quietLimitMs_;
    const QString caFile_;
    DownloadProgress progress_;
    std::atomic<bool> reportEnd_{true};
    std::thread worker_;
};

} // namespace

std::unique_ptr<TransferComponent> CreateCurlTransfer() {
    return CreateCurlTransferWithQuietLimit(DefaultQuietLimitMs);
}

std::unique_ptr<TransferComponent> CreateCurlTransferWithQuietLimit(int32_t quietLimitMs) {
    return std::make_unique<CurlTransfer>(quietLimitMs, QString());
}

std::unique_ptr<TransferComponent> CreateCurlTransferTrusting(const QString& caFile,
                                                              int32_t quietLimitMs) {
    return std::make_unique<CurlTransfer>(quietLimitMs, caFile);
}
