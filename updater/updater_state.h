#pragma once

#include "updater/transfer_component.h"
#include "updater/update_list.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

// The updater's program-wide variables, all zero or empty at start.
struct UpdaterState {
    int32_t downloading = 0; // 1 while the file queue runs; GUI thread only
    TransferParams transferParams;
    std::unique_ptr<TransferComponent> transferObject;
    // Written by the component's thread, read by the timers: each a whole value.
    std::atomic<double> totalSize = 0.0;
    std::atomic<int32_t> transferFinished = 0;
    QStringList updateQueue; // entry k is updateQueue[k - 1]
    int32_t currentItem = 0;
    QString currentUrl;
    double remoteVersion = 0.0;
    double localVersion = 0.0;
    UpdateList updateList;     // the update list as the list timer last read it
    QString postUpdateVersion; // the list version that the post-update program must be signed for
    // The file queue's record of its entries; GUI thread only.
    QString currentTarget;      // where the current entry's file goes; empty when it was skipped
    QStringList createdFolders; // the folders made for the current entry, outermost first
    int32_t failedEntries = 0;  // entries of the running queue whose file did not arrive
};
