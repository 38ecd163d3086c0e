#pragma once

#include <QTest>
#include <gtest/gtest.h>

// Qt's QTRY_ macros report to Qt Test, which a GoogleTest run never reads; these wait the same
// way (events run while waiting, with a bound) and fail the GoogleTest test on time-out.
#define WAIT_UNTIL(condition, timeoutMs)                                                           \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(condition); }, timeoutMs))        \
        << "timed out waiting for " #condition

#define WAIT_EQ(actual, expected, timeoutMs)                                                       \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&]() { return (actual) == (expected); }, timeoutMs));   \
        ASSERT_EQ(actual, expected) << "timed out waiting";                                        \
    } while (false)
