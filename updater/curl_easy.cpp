#include "updater/curl_easy.h"

#include <QUrl>

namespace {

constexpr long maxRedirects = 5;

} // namespace

CurlEasy MakeCurlEasy(const QString& url) {
    // The scheme is named, never guessed from the host. Spaces and non-ASCII letters (story
    // names) travel percent-encoded as UTF-8.
    const QUrl parsed(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        return nullptr;
    }
    CurlEasy handle(curl_easy_init());
    if (!handle) {
        return handle;
    }
    const QByteArray encoded = parsed.toEncoded();
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    return handle;
}

long CurlResponseCode(CURL* handle) {
    long code = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
        return 0;
    }
    return code;
}
