#include "updater/curl_download.h"

#include "updater/curl_easy.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long MinReceiveBuffer = 512 * 1024;

// How often the download looks at its stop flag and its time-outs while the network is quiet.
constexpr int pollIntervalMs = 50;
// Byte counts travel as 32-bit integers; a longer body is refused rather than miscounted.
constexpr qint64 maxBodyBytes = std::numeric_limits<int32_t>::max();

bool IsSuccess(long code) {
    return code >= 200 && code <= 299;
}

class Download {
  public:
    Download(const QString& target, const DownloadLimits& limits, const TransferCallback& callback,
             DownloadProgress& progress)
        : target_(target), working_(target + QStringLiteral(".part")), limits_(limits),
          callback_(callback), progress_(progress) {}

    bool Run(const QString& url) {
        progress_.SetFileName(working_);
        const bool arrived = Fetch(url) && Keep();
        if (!arrived) {
            Discard();
        }
        progress_.SetFileName(arrived ? target_ : QString());
        return arrived;
    }

  private:
    bool Fetch(const QString& url) {
        const QFileInfo target(target_);
        if (target.fileName().isEmpty() || target.isDir()) {
            return false;
        }
        const CurlEasy handle = MakeCurlEasy(url);
        if (!handle) {
            return false;
        }
        curl_ = handle.get();
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Download::OnHeader);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Download::OnBody);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
        if (limits_.connectTimeoutMs > 0) {
            curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
        }
        // With small buffers a fast server waits on many small writes to the working file.
        curl_easy_setopt(
            curl_, CURLOPT_BUFFERSIZE,
            std::clamp<long>(limits_.bufferSize, MinReceiveBuffer, CURL_MAX_READ_SIZE));
        const bool done = Perform() == CURLE_OK && IsSuccess(CurlResponseCode(curl_));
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
            if (progress_.stop.load()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (TimedOut(start)) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, pollIntervalMs, nullptr);
        }
        curl_multi_remove_handle(multi, curl_);
        curl_multi_cleanup(multi);
        return result;
    }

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
        if (length <= 2 && (data[0] == '\r' || data[0] == '\n')) {
            download->HeadersEnded();
        }
        return length;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        const size_t length = size * count;
        return static_cast<Download*>(self)->Write(data, length) ? length : 0;
    }

    void Heard() {
        answered_ = true;
        lastActivity_ = Clock::now();
    }

    // Redirects and other answers that carry no file report no size.
    void HeadersEnded() {
        if (!IsSuccess(CurlResponseCode(curl_))) {
            return;
        }
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
            NotifyTransferEvent(callback_, TransferEventTotalSize,
                                static_cast<int32_t>(std::min<curl_off_t>(length, maxBodyBytes)));
        }
    }

    // Only the body of a 2xx answer reaches the disk.
    bool Write(const char* data, size_t length) {
        Heard();
        if (!file_.isOpen() && !(IsSuccess(CurlResponseCode(curl_)) && OpenWorkingFile())) {
            return false;
        }
        const qint64 limit = limits_.maxBodyBytes > 0 ? limits_.maxBodyBytes : maxBodyBytes;
        if (received_ + static_cast<qint64>(length) > limit ||
            file_.write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
            return false;
        }
        received_ += static_cast<qint64>(length);
        progress_.transferred.store(static_cast<int32_t>(received_));
        return true;
    }

    // The working file is made anew: a leftover of an earlier run is removed (a link itself,
    // never what it points to), and a download never carries the execute permission.
    bool OpenWorkingFile() {
        QFile::remove(working_);
        file_.setFileName(working_);
        createdWorkingFile_ =
            file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
        return createdWorkingFile_;
    }

    // An empty body still makes an (empty) file; the data are on the disk before the rename.
    bool Keep() {
        if (!file_.isOpen() && !OpenWorkingFile()) {
            return false;
        }
        const bool synced = file_.flush() && ::fsync(file_.handle()) == 0;
        file_.close();
        if (!synced) {
            return false;
        }
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(working_).toStdString(),
                                QFile::encodeName(target_).toStdString(), error);
        return !error;
    }

    void Discard() {
        file_.close();
        if (createdWorkingFile_) {
            QFile::remove(working_);
        }
    }

    const QString target_;
    const QString working_;
    const DownloadLimits limits_;
    const TransferCallback& callback_;
    DownloadProgress& progress_;
    CURL* curl_ = nullptr;
    QFile file_;
    bool createdWorkingFile_ = false;
    qint64 received_ = 0;
    bool answered_ = false;
    Clock::time_point lastActivity_;
};

} // namespace

bool RunCurlDownload(const QString& url, const QString& target, const DownloadLimits& limits,
                     const TransferCallback& callback, DownloadProgress& progress) {
    return Download(target, limits, callback, progress).Run(url);
}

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
