#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Events the component reports: code, then four values; the answer goes back to the component.
using TransferCallback = std::function<int32_t(int32_t code, int32_t second, int32_t value,
                                               int32_t fourth, int32_t fifth)>;

enum TransferEvent : int32_t {
    TransferEventTotalSize = 3, // value = total size in bytes of the current transfer
    TransferEventEnded = 4,     // the transfer has ended, whether the file arrived or not
    TransferEventQuery = 18,    // answered 2
};

// option6 of a transfer that fetches the update list, a text, rather than a file.
inline constexpr int32_t ListTransferKind = 12;
// The largest body that such a transfer takes; a longer one fails the transfer.
inline constexpr qint64 MaxListTransferBytes = 4 * 1024 * 1024;

// The one parameter record of the updater's transfers. The numbered options keep their
// numbers; what each means to this component is documented in curl_transfer.cpp.
struct TransferParams {
    int32_t option1 = 1;
    QString url;
    QString localFile;
    QString userName = QStringLiteral("anonymous");
    QString password;
    int32_t option6 = 1;
    int32_t option7 = 0;
    int32_t option8 = 20000;
    int32_t option9 = 20000;
    int32_t option10 = 20000;
    int32_t option11 = 1000;
    int32_t option12 = 20480;
    int32_t option13 = 1024;
    int32_t option14 = 0;
    TransferCallback callback;
    QString text16;
    int32_t option17 = 1;
    QString extensionList = QStringLiteral(".exe|.rar|.zip|.gif|.jpg|.mp3|.rm");
    QString text19;
    QString text20;
};

// The transfer object: one transfer at a time, run on a worker thread of the component.
class TransferComponent {
  public:
    virtual ~TransferComponent() = default;
    // Starts fetching params.url into params.localFile and returns at once. A transfer of the
    // same object that is still running is ended first, without an event 4 of its own: the
    // caller now waits for the end of the new transfer.
    virtual void StartTransfer(const TransferParams& params) = 0;
    virtual int32_t TransferredBytes() const = 0;
    // The file of the current transfer: its working file while it runs, the target once it
    // has arrived, empty text after a failure.
    virtual QString TransferFileName() const = 0;
    // Ends a running transfer, whose event 4 comes before this returns; none comes after.
    virtual void ReleaseTransfer() = 0;
};

// A transfer whose answer has begun is given up after 30 s in which no byte came.
std::unique_ptr<TransferComponent> CreateCurlTransfer();
// The same with another quiet limit, in milliseconds.
std::unique_ptr<TransferComponent> CreateCurlTransferWithQuietLimit(int32_t quietLimitMs);
// The same, trusting the certificates of the PEM file caFile: for a local https server of
// the tests, whose certificate no system trusts.
std::unique_ptr<TransferComponent> CreateCurlTransferTrusting(const QString& caFile,
                                                              int32_t quietLimitMs);

// A synchronous HEAD request; the numeric HTTP status, 0 when no answer came within a few
// seconds.
class ServerCheck {
  public:
    virtual ~ServerCheck() = default;
    virtual int HeadStatus(const QString& url) = 0;
};

std::unique_ptr<ServerCheck> CreateCurlServerCheck();
