#include "updater/curl_easy.h"
#include "updater/transfer_component.h"

namespace {

// The window waits for the check, so it gives up after a few seconds.
constexpr long checkTimeoutMs = 5000;

class CurlServerCheck : public ServerCheck {
  public:
    int HeadStatus(const QString& url) override {
        const CurlEasy handle = MakeCurlEasy(url);
        if (!handle) {
            return 0;
        }
        CURL* curl = handle.get();
        // Every status is an answer here, not an error.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, checkTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, checkTimeoutMs);
        if (curl_easy_perform(curl) != CURLE_OK) {
            return 0;
        }
        return static_cast<int>(CurlResponseCode(curl));
    }
};

} // namespace

std::unique_ptr<ServerCheck> CreateCurlServerCheck() {
    return std::make_unique<CurlServerCheck>();
}
