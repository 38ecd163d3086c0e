#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

// libcurl's process-wide set-up, once before any test starts a transfer thread, as the
// programs do in main. Include this in every test that reaches libcurl.
class CurlTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void TearDown() override { curl_global_cleanup(); }
};

inline ::testing::Environment* const curlTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlTestEnvironment);
