#pragma once

#include "updater/transfer_component.h"

#include <QString>
#include <atomic>
#include <mutex>

// What one download shares with the thread that follows it.
class DownloadProgress {
  public:
    std::atomic<bool> stop{false};
    std::atomic<int32_t> transferred{0};

    void SetFileName(const QString& name) {
        const std::lock_guard lock(mutex_);
        fileName_ = name;
    }
    QString FileName() const {
        const std::lock_guard lock(mutex_);
        return fileName_;
    }

  private:
    mutable std::mutex mutex_;
    QString fileName_;
};

struct DownloadLimits {
    long connectTimeoutMs = 0; // 0: libcurl's own
    long answerTimeoutMs = 0;  // from the start until the answer begins; 0: none
    long stallTimeoutMs = 0;   // between two pieces of the answer; 0: none
    long bufferSize = 0;       // smallest receive buffer in bytes
    qint64 maxBodyBytes = 0;   // a longer body fails the download; 0: none of ours
    QString caFile; // PEM certificates trusted in place of the default bundle; tests only
};

// Fetches url into target on the calling thread through a working file of its own beside the
// target, which replaces the target only when the whole body of a 200 answer has arrived; any
// failure or a stop removes the working file and leaves the target as it was. No other file is
// ever removed. Reports event 3 to callback; event 4 is the caller's. True when the target was
// replaced.
bool RunCurlDownload(const QString& url, const QString& target, const DownloadLimits& limits,
                     const TransferCallback& callback, DownloadProgress& progress);

// Calls callback, when there is one, with code and value as its third argument; its answer.
int32_t NotifyTransferEvent(const TransferCallback& callback, int32_t code, int32_t value);
