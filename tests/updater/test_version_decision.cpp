/*
 * Pins how version texts compare and how an entry count text becomes a number. Each test runs a
 * table of rows through one loop; the expectations do not abort, so a failing row leaves the later
 * ones running, and the streamed text names it.
 */
#include "shared/text_helpers.h"
#include "updater/version_decision.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionDecision, NewerOnlyByMoreThanTheTolerance) {
    // Versions compare as real numbers, not part by part: 1.10 equals 1.1, so 1.9 is newer than
    // 1.10. Empty text behaves as 0.
    const struct {
        const char* remote;
        const char* local;
        bool newer;
    } cases[] = {
        {"1.10", "1.1", false},   {"1.9", "1.10", true},   {"0.0000001", "", false},
        {"0.0000002", "", true},  {"1", "2", false},       {"2", "", true},
        {"", "", false},          {"not INI", "0", false}, {"2.10", "1.05", true},
        {"1.050", "1.05", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListIsNewer(TextToReal(QString::fromUtf8(c.remote)),
                              TextToReal(QString::fromUtf8(c.local))),
                  c.newer)
            << c.remote << " against " << c.local;
    }
}

// Versions that differ by exactly 0.0000001 are equal, also where binary rounding makes the
// difference of the two reals a little larger.
TEST(VersionDecision, ADifferenceOfTheToleranceItselfIsNotNewer) {
    // The rows bound the rounding slack from both sides. Doubles near 65535 lie about 7e-12 apart,
    // so errors of that size must be absorbed, yet 1.00000011 exceeds the tolerance by just 1e-8
    // and must count as newer.
    const struct {
        const char* remote;
        const char* local;
        bool newer;
    } cases[] = {
        {"1.0000001", "1", false},
        {"0.3000001", "0.3", false},
        {"2.5000001", "2.5", false},
        {"10.0000001", "10", false},
        {"123.4567001", "123.4567", false},
        {"1000.0000001", "1000", false},
        {"65535.0000001", "65535", false},
        {"3.0000002", "3.0000001", false},
        {"1.0000002", "1", true},
        {"1000.0000002", "1000", true},
        {"65535.0000002", "65535", true},
        {"1.00000011", "1", true},
        {"12345678.0000002", "12345678", true},
        {"100000000000000000000000", "1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListIsNewer(TextToReal(QString::fromUtf8(c.remote)),
                              TextToReal(QString::fromUtf8(c.local))),
                  c.newer)
            << c.remote << " against " << c.local;
    }
}

TEST(VersionDecision, EntryCountIsTruncatedAndBounded) {
    // The bound has to apply before the conversion to int: 1e300 fits no integer type, and
    // converting such a real is undefined.
    const struct {
        const char* quantity;
        int count;
    } cases[] = {
        {"3.9", 3},
        {"3", 3},
        {"0", 0},
        {"", 0},
        {"-2", 0},
        {"-1.5", 0},
        {"abc", 0},
        {"10000", 10000},
        {"10001", 10000},
        {"2147483647", 10000},
        {"99999999999999999999", 10000},
        {"1e300", 10000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryCount(QString::fromLatin1(c.quantity)), c.count) << c.quantity;
    }
}

} // namespace
