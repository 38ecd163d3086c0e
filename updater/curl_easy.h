#pragma once

#include <QString>
#include <curl/curl.h>
#include <memory>

struct CurlEasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

// An easy handle for url with what every request of the updater needs: no signals (it runs on
// worker threads), http and https only, also after redirects, and at most a few redirects.
// Empty for an address of another scheme or none, or when libcurl cannot make one.
CurlEasy MakeCurlEasy(const QString& url);

// The response code of the last answer; 0 when none came.
long CurlResponseCode(CURL* handle);
