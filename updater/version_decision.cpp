#include "updater/version_decision.h"

#include "shared/text_helpers.h"

#include <algorithm>

bool ListIsNewer(double remoteVersion, double localVersion) {
    return remoteVersion - localVersion > RealTolerance;
}

int EntryCount(const QString& quantity) {
    return std::clamp(TruncToInt(TextToReal(quantity)), 0, MaxUpdateEntries);
}
