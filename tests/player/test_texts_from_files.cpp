/*
 * Checks that text from outside, a story's file name or the version in the settings file, reaches
 * the labels and the window title literally, without being read as markup or as a title
 * placeholder. The checks look at what is displayed, not at the string handed to the widget, since
 * the two differ just when something is interpreted.
 */
#include "player/help_window.h"
#include "tests/player/catalog_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

// What a reader of the label gets: its text as the label lays it out, markup taken away when
// the label reads it as rich text.
QString ShownText(QLabel* label) {
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
}

using TextsFromFilesTest = CatalogTest;

TEST_F(TextsFromFilesTest, AStoryNameIsShownAsItIs) {
    // Read as rich text, this name would show as a large 大字 with its tag gone. The plain 大字 beside
    // it gives the height to compare with.
    const char* const name = "<font size=7>大字";
    run.Write(U("F/") + U(name) + U(".mp3"), "x");
    run.Write(U("F/大字.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    QListWidget* stories = Catalog()->storyList;
    QLabel* status = player->mainWindow()->statusLabel;
    QList<int> heights;
    for (const char* story : {"大字", name}) {
        SCOPED_TRACE(story);
        // The leading "、" makes the match exact: both names end in 大字, so searching for that alone
        // would find two rows.
        const QList<QListWidgetItem*> found =
            stories->findItems(U("、") + U(story), Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1);
        const int row = stories->row(found[0]);
        const QPoint at = stories->visualItemRect(stories->item(row)).center();
        QTest::mouseClick(stories->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(stories->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(ShownText(status), U("正在播放...") + U(story));
        heights << status->sizeHint().height();
    }
    EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(TextsFromFilesTest, TheVersionIsShownAsItIsAndCutAfter32Characters) {
    // The last character lies outside the 16-bit range and takes two QString units. A cut after 32
    // units would split it, so this case shows that characters are counted.
    const QByteArray long32 = "1.05678901234567890123456789012𝄞"; // 32 characters, 33 units
    const struct {
        const char* name;
        QByteArray version;
        QString shown;
    } cases[] = {
        {"markup", "<b>1.05</b>", U("<b>1.05</b>")},
        {"the title's placeholder", "1.0[*]5[*][*]", U("1.0[*]5[*][*]")},
        {"32 characters", long32, U(long32.constData())},
        {"longer", long32 + "9<i>", U(long32.constData())},
        {"a megabyte", QByteArray(1 << 20, '7'), QString(32, QLatin1Char('7'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.Write(U("设置.ini"), "[软件版本]\n版本=" + c.version + "\n");
        Start();
        // The title as the window shows it, once the window has taken out its placeholders.
        EXPECT_EQ(player->mainWindow()->windowHandle()->title(), U("Mirelo V") + c.shown);
        QTest::mouseClick(player->mainWindow()->settingsButton, Qt::LeftButton);
        ASSERT_NE(player->helpWindow(), nullptr);
        EXPECT_EQ(ShownText(player->helpWindow()->versionLabel), U("版本： V") + c.shown);
        player.reset();
    }
}

} // namespace
