#include "updater/version_decision.h"

#include "shared/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Each version carries the rounding of its decimal text into a real, and so does their
// difference: a few units in the last place of the larger version.
constexpr double RoundingUlps = 4;
} // namespace

bool ListIsNewer(double remoteVersion, double localVersion) {
    const double larger = std::max(std::fabs(remoteVersion), std::fabs(localVersion));
    const double ulp = std::nextafter(larger, std::numeric_limits<double>::infinity()) - larger;
    return remoteVersion - localVersion > RealTolerance + RoundingUlps * ulp;
}

int EntryCount(const QString& quantity) {
    // "12000" gives 10000, "-3" gives 0.
    return std::clamp(TruncToInt(TextToReal(quantity)), 0, MaxUpdateEntries);
}
