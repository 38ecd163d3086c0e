#include "updater/curl_download.h"

#include "shared/file_names.h"
#include "shared/working_file.h"
#include "updater/curl_easy.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long MinReceiveBuffer = 512 * 1024;

// How often the download looks at its stop flag and its time-outs while the network is quiet.
constexpr int pollIntervalMs = 50;
// Byte counts travel as 32-bit integers; a longer body is refused rather than miscounted.
constexpr qint64 maxBodyBytes = std::numeric_limits<int32_t>::max();

// A 206 or any other answer but 200 carries no whole file.
bool IsWholeFile(long code) {
    return code == 200;
}

class Download {
  public:
    Download(const QString& target, const DownloadLimits& limits, const TransferCallback& callback,
             DownloadProgress& progress)
        : target_(target), limits_(limits), callback_(callback), progress_(progress) {}

    bool Run(const QString& url) {
        const bool arrived = Fetch(url) && Keep();
        if (!arrived) {
            Discard();
        }
        progress_.SetFileName(arrived ? target_ : QString());
        return arrived;
    }

  private:
    bool Fetch(const QString& url) {
        if (QFileInfo(target_).fileName().isEmpty() || IsFolder(target_)) {
            return false;
        }
        const CurlEasy handle = MakeCurlEasy(url);
        if (!handle) {
            return false;
        }
        curl_ = handle.get();
        // Once on https, a redirect may not fall back to plain http.
        if (QUrl(url.trimmed()).scheme().compare(u"https", Qt::CaseInsensitive) == 0) {
            curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        }
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Download::OnHeader);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Download::OnBody);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
        if (!limits_.caFile.isEmpty()) {
            curl_easy_setopt(curl_, CURLOPT_CAINFO, EncodeFileName(limits_.caFile).constData());
        }
        if (limits_.connectTimeoutMs > 0) {
            curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
        }
        // With small buffers a fast server waits on many small writes to the working file.
        curl_easy_setopt(
            curl_, CURLOPT_BUFFERSIZE,
            std::clamp<long>(limits_.bufferSize, MinReceiveBuffer, CURL_MAX_READ_SIZE));
        const bool done = Perform() == CURLE_OK && IsWholeFile(CurlResponseCode(curl_));
        curl_off_t announced = -1;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        curl_ = nullptr;
        return done && (announced < 0 || announced == received_);
    }

    // The transfer runs in a loop of our own so that a stop and the time-outs are seen within
    // a poll interval, also while the server sends nothing.
    CURLcode Perform() {
        CURLM* multi = curl_multi_init();
        if (multi == nullptr || curl_multi_add_handle(multi, curl_) != CURLM_OK) {
            curl_multi_cleanup(multi);
            return CURLE_FAILED_INIT;
        }
        const Clock::time_point start = Clock::now();
        lastActivity_ = start;
        // Stays a failure unless libcurl delivers a finished message with its own result.
        CURLcode result = CURLE_FAILED_INIT;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            if (running == 0) {
                int left = 0;
                const CURLMsg* message = curl_multi_info_read(multi, &left);
                if (message != nullptr && message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
                break;
            }
            // Looked at only after the check for completion, so a transfer that finishes in the
            // same round counts as arrived despite a stop.
            if (progress_.stop.load()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (TimedOut(start)) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            // Returns early when the sockets have work, so the interval delays only a quiet
            // connection.
            curl_multi_poll(multi, nullptr, 0, pollIntervalMs, nullptr);
        }
        // The easy handle has to leave the multi handle before either is cleaned up; Fetch still
        // reads the announced size from it afterwards.
        curl_multi_remove_handle(multi, curl_);
        curl_multi_cleanup(multi);
        return result;
    }

    // Two limits in turn: before the first header the time since the start counts, afterwards the
    // time since the last piece. The comparison is strict on whole milliseconds, so a stall limit
    // of 5001 trips at 5002.
    bool TimedOut(Clock::time_point start) const {
        const auto since = [](Clock::time_point from) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from)
                .count();
        };
        if (!answered_) {
            return limits_.answerTimeoutMs > 0 && since(start) > limits_.answerTimeoutMs;
        }
        return limits_.stallTimeoutMs > 0 && since(lastActivity_) > limits_.stallTimeoutMs;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* download = static_cast<Download*>(self);
        const size_t length = size * count;
        download->Heard();
        if (length <= 2 && (data[0] == '\r' || data[0] == '\n') && !download->HeadersEnded()) {
            return 0;
        }
        return length;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        const size_t length = size * count;
        // Returning fewer bytes than were offered makes libcurl abort the transfer.
        return static_cast<Download*>(self)->Write(data, length) ? length : 0;
    }

    void Heard() {
        answered_ = true;
        lastActivity_ = Clock::now();
    }

    // Redirects and other answers that carry no file report no size and make no file. A whole
    // file whose length is announced gets its room at once: a disk without it fails here,
    // before a byte is written. False ends the transfer.
    bool HeadersEnded() {
        if (!IsWholeFile(CurlResponseCode(curl_))) {
            return true;
        }
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
            length < 0) {
            return true;
        }
        NotifyTransferEvent(callback_, TransferEventTotalSize,
                            static_cast<int32_t>(std::min<curl_off_t>(length, maxBodyBytes)));
        return length <= BodyLimit() && OpenWorkingFile() &&
               (length == 0 || ::posix_fallocate(fd_, 0, static_cast<off_t>(length)) == 0);
    }

    qint64 BodyLimit() const {
        return limits_.maxBodyBytes > 0 ? limits_.maxBodyBytes : maxBodyBytes;
    }

    // Only the body of a 200 answer reaches the disk.
    bool Write(const char* data, size_t length) {
        Heard();
        if (fd_ < 0 && !(IsWholeFile(CurlResponseCode(curl_)) && OpenWorkingFile())) {
            return false;
        }
        if (received_ + static_cast<qint64>(length) > BodyLimit() || !WriteAll(fd_, data, length)) {
            return false;
        }
        received_ += static_cast<qint64>(length);
        progress_.transferred.store(static_cast<int32_t>(received_));
        return true;
    }

    // The working file is made anew under a name that no file has, so no file of the user's is
    // ever opened or removed; a download never carries the execute permission.
    bool OpenWorkingFile() {
        if (fd_ >= 0) {
            return true;
        }
        fd_ = CreateWorkingFile(target_, 0644, &working_);
        if (fd_ < 0) {
            return false;
        }
        progress_.SetFileName(working_);
        return true;
    }

    // An empty body still makes an (empty) file; the data are on the disk before the rename.
    bool Keep() {
        if (!OpenWorkingFile()) {
            return false;
        }
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return synced && closed && RenameFile(working_, target_);
    }

    void Discard() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!working_.isEmpty()) {
            RemoveFile(working_);
        }
    }

    const QString target_;
    QString working_; // empty until this download has created it
    const DownloadLimits limits_;
    const TransferCallback& callback_;
    DownloadProgress& progress_;
    CURL* curl_ = nullptr;
    int fd_ = -1;
    qint64 received_ = 0;
    bool answered_ = false;
    Clock::time_point lastActivity_;
};

} // namespace

bool RunCurlDownload(const QString& url, const QString& target, const DownloadLimits& limits,
                     const TransferCallback& callback, DownloadProgress& progress) {
    return Download(target, limits, callback, progress).Run(url);
}

// An exception from the callback stops here: it must not pass through libcurl's C frames or leave
// a worker thread, which would end the process. A missing or throwing callback counts as the
// answer 0.
int32_t NotifyTransferEvent(const TransferCallback& callback, int32_t code, int32_t value) {
    if (!callback) {
        return 0;
    }
    try {
        return callback(code, 0, value, 0, 0);
    } catch (...) {
        return 0;
    }
}
