/*
 * Loads each listed picture from the player's resources and compares its natural size with the one
 * expected here, then checks that the main window carries a style sheet. The window has to be
 * built first, since the resource paths resolve only after that.
 */
#include "player/main_window.h"

#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

TEST(PlayerArt, EveryPictureOfTheWindowsIsThereAndReadable) {
    MainWindow window; // registers the art
    struct Art {
        const char* name;
        QSize size;
    };
    const Art art[] = {
        {"background", {458, 134}},
        {"icon", {64, 64}},
        {"previous", {24, 24}},
        {"previous_pressed", {24, 24}},
        {"next", {30, 24}},
        {"next_pressed", {30, 24}},
        {"play", {25, 24}},
        {"play_pressed", {25, 24}},
        {"stop", {25, 24}},
        {"stop_pressed", {25, 24}},
        {"catalog", {24, 24}},
        {"catalog_pressed", {24, 24}},
        {"volume_handle", {16, 16}},
        {"position_handle", {16, 16}},
        {"position_handle_disabled", {16, 16}},
    };
    for (const Art& a : art) {
        SCOPED_TRACE(a.name);
        QSvgRenderer picture(QStringLiteral(":/player/%1.svg").arg(QLatin1String(a.name)));
        // Fails for a missing resource as well as for unreadable SVG, and ends the test there,
        // because the size of an invalid picture would say nothing; the trace names the picture.
        ASSERT_TRUE(picture.isValid());
        EXPECT_EQ(picture.defaultSize(), a.size);
    }
    EXPECT_FALSE(window.styleSheet().isEmpty());
}

} // namespace
