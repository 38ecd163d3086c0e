/*
 * Checks the helpers for paths, text cuts and numbers against tables of inputs and expected
 * results, most of them edge cases. The tests share no state, and each failure message names the
 * input, so a new case needs only a new row.
 */
#include "shared/text_helpers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct FileNameCase {
    const char* path;
    // 0 drops the extension and 1 keeps it; the row with 7 expects the same as 0.
    int mode;
    const char* expected;
};

TEST(FileNameOfPath, TakesTheNamePartAndDropsItsLastExtension) {
    // With mode 0 a name without a dot gives an empty result, and a dot in a folder name, as in
    // /s.old/bear, does not count.
    const FileNameCase cases[] = {
        {"/s/bear.mp3", 0, "bear"},
        {"/s/bear.mp3", 1, "bear.mp3"},
        {"/s/a.b.mp3", 0, "a.b"},
        {"/s.old/bear", 0, ""},
        {"/s/.mp3", 0, ""},
        {"/s/", 0, ""},
        {"/s/", 1, ""},
        {"bear.mp3", 0, "bear"},
        {"/故事/小白兔.mp3", 0, "小白兔"},
        {"/s/bear.mp3", 7, "bear"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOfPath(QString::fromUtf8(c.path), c.mode), QString::fromUtf8(c.expected))
            << c.path << " mode " << c.mode;
    }
}

struct CutCase {
    const char* text;
    const char* separator;
    const char* after;
    const char* before;
};

TEST(TextAfterAndBefore, CutAtTheFirstOccurrenceIgnoringCase) {
    // "1、a、b" is cut at its first "、" only, into "1" and "a、b".
    const CutCase cases[] = {
        {"12、bear", "、", "bear", "12"},
        {"1、a、b", "、", "a、b", "1"},
        {"3、", "、", "", "3"},
        {"/s/t", "/", "s/t", ""},
        {"", "、", "", ""},
        {"S|Bear*http://h/f/x.mp3", "*", "http://h/f/x.mp3", "S|Bear"},
        {"abcXdef", "x", "def", "abc"},
        // Without the separator the text after is the text as a whole, the text before empty.
        {"file.mp3", "/", "file.mp3", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString separator = QString::fromUtf8(c.separator);
        EXPECT_EQ(TextAfter(text, separator), QString::fromUtf8(c.after)) << c.text;
        EXPECT_EQ(TextBefore(text, separator), QString::fromUtf8(c.before)) << c.text;
    }
}

TEST(NumberText, ReadsTheLeadingNumberAndTruncatesTowardZero) {
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    const struct {
        const char* text;
        double real;
        int whole;
    } cases[] = {
        {"", 0, 0},
        {"30", 30, 30},
        {" 2.9 ", 2.9, 2},
        {"-2.9", -2.9, -2},
        {"1.05", 1.05, 1},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {".5", 0.5, 0},
        {"-", 0, 0},
        {"1e3", 1000, 1000},
        {"0.00000001", 0.00000001, 0},
        {"2147483647", 2147483647.0, 2147483647},
        {"99999999999", 99999999999.0, 2147483647},
        // Beyond the reals too, a number saturates instead of counting as 0.
        {"1e400", std::numeric_limits<double>::max(), 2147483647},
        {"-1e400", -std::numeric_limits<double>::max(), -2147483647 - 1},
        {"1e-400", 0, 0},
    };
    for (const auto& c : cases) {
        // The real result feeds the truncation: " 2.9 " is read as 2.9 and then becomes 2, while
        // 99999999999 stays exact as a real and saturates only as an int.
        const double real = TextToReal(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(real, c.real) << c.text;
        EXPECT_EQ(TruncToInt(real), c.whole) << c.text;
    }
    // 400 nines exceed the range of a double through digits alone, without an exponent.
    EXPECT_EQ(TruncToInt(TextToReal(QString(400, QLatin1Char('9')))), 2147483647);
    EXPECT_EQ(IntToText(-12), QStringLiteral("-12"));
    EXPECT_EQ(IntToText(0), QStringLiteral("0"));
}

TEST(RealsEqual, AllowsOneTenMillionth) {
    // The difference here is 1e-8, below the tolerance of 1e-7; the last pair differs by 2e-7 and
    // must count as unequal.
    EXPECT_TRUE(RealsEqual(0.00000001, 0));
    EXPECT_TRUE(RealsEqual(1.1, 1.10));
    EXPECT_FALSE(RealsEqual(1.0, 1.0000002));
}

} // namespace
