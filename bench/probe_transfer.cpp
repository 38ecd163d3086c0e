// Fetches one URL into one file with the updater's transfer component, set up as for a listed
// file, and prints the seconds from the start of the transfer to its end event.
#include "updater/transfer_component.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: probe_transfer URL FILE\n");
        return 2;
    }
    // Process-wide libcurl setup, done before the transfer is created and undone only after it is
    // released.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::mutex mutex;
    std::condition_variable endedSignal;
    bool ended = false;

    TransferParams params;
    params.option1 = 4096;
    params.url = QString::fromLocal8Bit(argv[1]);
    params.option7 = 0;
    params.option11 = 1000;
    params.option6 = 10;
    params.localFile = QString::fromLocal8Bit(argv[2]);
    params.option8 = 5000;
    params.option9 = 5001;
    params.option10 = 10000;
    params.option12 = 20480;
    // Captures main's locals by reference, so they must outlive the transfer. Setting the flag
    // under the mutex keeps the wait below from missing the signal between its test and its sleep.
    params.callback = [&](int32_t code, int32_t, int32_t, int32_t, int32_t) {
        if (code == TransferEventEnded) {
            const std::lock_guard lock(mutex);
            ended = true;
            endedSignal.notify_all();
        }
        return code == TransferEventQuery ? 2 : 0;
    };

    const auto transfer = CreateCurlTransfer();
    // Started after the transfer object is created, so that creation is not counted.
    const auto start = std::chrono::steady_clock::now();
    transfer->StartTransfer(params);
    bool endedInTime = false;
    {
        std::unique_lock lock(mutex);
        // The predicate returns at once if the end came before the wait began, and it ignores
        // spurious wake-ups.
        endedInTime = endedSignal.wait_for(lock, std::chrono::minutes(2), [&] { return ended; });
    }
    if (!endedInTime) {
        std::fprintf(stderr, "the transfer did not end within two minutes\n");
        return 1;
    }
    // Taken before the release, which therefore stays out of the figure.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    transfer->ReleaseTransfer();
    std::printf("%.6f\n", elapsed.count());
    curl_global_cleanup();
    return 0;
}
