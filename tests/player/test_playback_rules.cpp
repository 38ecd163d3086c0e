/*
 * Checks the arithmetic that ties a story's time to the position bar, the time label and the
 * volume. Each test walks a table of inputs and prints the failing row's input. The results are
 * whole numbers with the remainder dropped, so a trip from bar to position and back may lose a
 * step: 133 of a 180'000 ms story gives 92'076 ms, which maps back to 132.
 */
#include "player/playback_rules.h"

#include <gtest/gtest.h>

namespace {

// Part seconds are dropped, and the minutes keep two digits by wrapping at 100: 6'125'000 ms is
// 102 minutes 5 seconds and shows as "02:05". There is no hour field, so one hour reads "60:00".
TEST(PlaybackRules, TimeText) {
    struct Case {
        long long ms;
        const char* text;
    };
    const Case cases[] = {{0, "00:00"},         {999, "00:00"},        {59'999, "00:59"},
                          {65'000, "01:05"},    {90'000, "01:30"},     {180'000, "03:00"},
                          {3'600'000, "60:00"}, {5'999'999, "99:59"},  {6'000'000, "00:00"},
                          {6'125'000, "02:05"}, {36'000'000, "00:00"}, {36'061'000, "01:01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimeText(c.ms), QString::fromLatin1(c.text)) << c.ms;
    }
}

TEST(PlaybackRules, PositionScaleBothWays) {
    struct Case {
        long long position;
        long long length;
        int bar;
    };
    // The scale is position * 260 / length: 692 * 260 / 180'000 is just under 1 and gives 0, while
    // 693 gives 1. The very end gives 260, and a length of zero gives 0 instead of a division by
    // zero.
    const Case cases[] = {{90'000, 180'000, 130},
                          {0, 180'000, 0},
                          {180'000, 180'000, 260},
                          {179'999, 180'000, 259},
                          {692, 180'000, 0},
                          {693, 180'000, 1},
                          {0, 0, 0},
                          {5'000, 0, 0},
                          {1, 3, 86}};
    for (const Case& c : cases) {
        EXPECT_EQ(BarValueForPosition(c.position, c.length), c.bar)
            << c.position << " of " << c.length;
    }
    EXPECT_EQ(PositionForBarValue(133, 180'000), 92'076);
    EXPECT_EQ(PositionForBarValue(130, 180'000), 90'000);
    EXPECT_EQ(PositionForBarValue(259, 180'000), 179'307);
    EXPECT_EQ(PositionForBarValue(200, 0), 0);
    // Long stories: the product is far beyond 32 bits.
    EXPECT_EQ(PositionForBarValue(259, 36'000'000), 35'861'538);
    EXPECT_EQ(BarValueForPosition(35'999'999, 36'000'000), 259);
}

TEST(PlaybackRules, OnlyAMoveOfThreeStepsOrMoreIsADrag) {
    struct Case {
        int last;
        int bar;
        bool moved;
    };
    // The distance counts in both directions, and the limit itself is a drag: 130 to 127 is a
    // move, 130 to 128 is not.
    const Case cases[] = {{130, 130, false}, {130, 131, false}, {130, 132, false},
                          {130, 128, false}, {130, 133, true},  {130, 127, true},
                          {0, 259, true},    {259, 0, true},    {0, 2, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(BarWasMoved(c.last, c.bar), c.moved) << c.last << " -> " << c.bar;
    }
}

TEST(PlaybackRules, VolumeForBar) {
    struct Case {
        int fullScale;
        int bar;
        int volume;
    };
    // The bar is a percentage of the full scale, rounded down: 65535 * 30 / 100 is 19660.5 and
    // gives 19660.
    const Case cases[] = {{255, 30, 76},      {255, 100, 255},     {255, 0, 0},
                          {65535, 30, 19660}, {65535, 100, 65535}, {65535, 1, 655}};
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeForBar(c.fullScale, c.bar), c.volume) << c.fullScale << " at " << c.bar;
    }
}

} // namespace
