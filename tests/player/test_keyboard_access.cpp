/*
 * Drives the player's main and help windows by Tab, arrow keys, Enter and Space, and reads them
 * through Qt's accessibility interfaces as an assistive tool would. Each test gets a freshly
 * started player with fake media and a recording launcher, and reaches the help window by clicking
 * a button in the main one. Tests that depend on keyboard focus activate the window first, because
 * a widget reports focus only in the active window. Whether a focus mark is visible is judged by
 * comparing pictures of the widget grabbed before and after the focus moves.
 */
#include "player/help_window.h"
#include "player/main_window.h"
#include "player/player.h"
#include "player/roll_up_menu.h"
#include "tests/support/fake_media.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// A missing interface gives a readable text, so the comparison fails with a message instead of
// crashing on null.
std::string Name(QAccessibleInterface* node) {
    return node ? node->text(QAccessible::Name).toStdString() : std::string("(no interface)");
}

class KeyboardAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        player = std::make_unique<Player>(media, media, launcher);
        player->Start();
    }

    MainWindow* Main() const { return player->mainWindow(); }

    // The window is fetched straight after the click with no wait, so it has to be created while
    // the click is handled.
    HelpWindow* OpenHelp() {
        QTest::mouseClick(Main()->findChild<QPushButton*>(U("按钮2")), Qt::LeftButton);
        return player->helpWindow();
    }

    // The catalog window, shown after the main window, may take the activation first.
    static void Activate(QWidget* window) {
        // The request is part of the polled condition, so it is repeated until this window is the
        // active one. A single request could be undone by another window shown later.
        const auto activated = [window] {
            window->activateWindow();
            return QApplication::activeWindow() == window;
        };
        WAIT_UNTIL(activated(), 5000);
    }

    // Members are destroyed in reverse order, so the player goes first, while the launcher, the
    // media and the run directory it was started with still exist.
    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    std::unique_ptr<Player> player;
};

TEST_F(KeyboardAccessTest, EveryButtonAndSliderOfTheMainWindowHasAnAccessibleName) {
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"图形按钮3", "上一个"},
        {"图形按钮4", "下一个"},
        {"图形按钮7", "播放"},
        {"图形按钮5", "停止"},
        {"图形按钮6", "显示或隐藏目录"},
        {"多功能条2", "音量"},
        {"多功能条1", "播放位置"},
        {"按钮1", "升级"},
        {"按钮2", "设置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Looking up by object name as a plain QWidget lets one table cover both buttons and
        // sliders.
        QWidget* control = Main()->findChild<QWidget*>(U(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Name(QAccessible::queryAccessibleInterface(control)), c.name);
    }
}

TEST_F(KeyboardAccessTest, TabWalksTheTransportButtonsInTheirRowAndNeverIntoThePlaylist) {
    MainWindow* w = Main();
    Activate(w);
    w->previousButton->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->previousButton->hasFocus());
    QStringList walked{w->previousButton->objectName()};
    // Twelve Tabs give thirteen names with the starting button. The first five must be the row in
    // order; the rest may be other controls, but not the playlist.
    for (int k = 0; k < 12; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked.mid(0, 5).join(u' ').toStdString(),
              "图形按钮3 图形按钮4 图形按钮7 图形按钮5 图形按钮6");
    EXPECT_FALSE(walked.contains(U("列表框1"))) << walked.join(u' ').toStdString();
}

TEST_F(KeyboardAccessTest, AFocusedTransportButtonShowsItsFocusAndSpaceClicksIt) {
    MainWindow* w = Main();
    Activate(w);
    for (QToolButton* button :
         {w->previousButton, w->nextButton, w->playButton, w->stopButton, w->catalogButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        // Focus is parked on a button outside the loop's list, so the first picture shows this
        // button without focus.
        w->upgradeButton->setFocus(Qt::TabFocusReason);
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(button->grab().toImage(), unfocused);
    }
    int clicks = 0;
    QObject::connect(w->stopButton, &QToolButton::clicked, [&clicks] { ++clicks; });
    w->stopButton->setFocus(Qt::TabFocusReason);
    // keyClick sends a press and a release, which together must count as exactly one click.
    QTest::keyClick(w->stopButton, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

// The keyboard's place stays marked when the user goes to another window and comes back,
// which gives the focus back for the window's activation, not by the keyboard.
TEST_F(KeyboardAccessTest, TheFocusMarkStaysAfterTheWindowWasLeftAndActivatedAgain) {
    HelpWindow* help = OpenHelp();
    ASSERT_NE(help, nullptr);
    // Each case names a control and another widget of the same window that can take the focus away
    // from it.
    const struct {
        const char* name;
        QWidget* window;
        QWidget* control;
        QWidget* other; // of the same window
    } cases[] = {
        {"transport button", Main(), Main()->playButton, Main()->upgradeButton},
        {"roll-up menu", help, help->menu, help->pages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Activate(c.window);
        c.other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = c.control->grab().toImage();
        c.control->setFocus(Qt::TabFocusReason);
        const QImage marked = c.control->grab().toImage();
        // Without a visible mark here, the last comparison would pass on two equally unmarked
        // pictures.
        ASSERT_NE(marked, unfocused);
        // Activates whichever of the two windows is not under test. The cast gives both branches
        // of the conditional a common pointer type.
        Activate(c.window == help ? static_cast<QWidget*>(Main()) : help);
        Activate(c.window);
        ASSERT_TRUE(c.control->hasFocus());
        EXPECT_EQ(c.control->grab().toImage(), marked);
    }
}

TEST_F(KeyboardAccessTest, RollUpMenuShowsItsGroupAndItemsAsAccessibleChildren) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(w->menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Name(menu), "软件帮助");
    // Child 0 is the group and children 1 to 5 are its items, so child k stands for page k - 1.
    ASSERT_EQ(menu->childCount(), 6);
    const char* texts[] = {"软件帮助", "许可协议", "安装与卸载", "软件使用", "技术支持", "关于"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        QAccessibleInterface* child = menu->child(k);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(Name(child), texts[k]);
        // The tree must agree in both directions: the child names the menu as its parent, and the
        // menu finds the child at the same index.
        EXPECT_EQ(child->parent(), menu);
        EXPECT_EQ(menu->indexOfChild(child), k);
        EXPECT_FALSE(child->state().invisible);
        // Accessible rectangles are in screen coordinates, so the centre is mapped into the menu
        // before the test.
        EXPECT_TRUE(w->menu->rect().contains(w->menu->mapFromGlobal(child->rect().center())));
    }
    EXPECT_EQ(menu->child(0)->role(), QAccessible::Button);
    EXPECT_TRUE(menu->child(0)->state().expanded);
    EXPECT_EQ(menu->child(1)->role(), QAccessible::ListItem);
    EXPECT_TRUE(menu->child(1)->state().selected); // the page the window opens on
    EXPECT_FALSE(menu->child(2)->state().selected);

    // An assistive tool presses an item: its page shows.
    QAccessibleInterface* about = menu->child(5);
    ASSERT_NE(about->actionInterface(), nullptr);
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Child 5 is the fifth item, hence page 4.
    EXPECT_EQ(w->pages->currentIndex(), 4);
    EXPECT_TRUE(about->state().selected);
    EXPECT_FALSE(menu->child(1)->state().selected);

    // Pressing the group rolls the items up: they are there but not shown.
    menu->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(w->menu->RolledUp());
    EXPECT_TRUE(menu->child(0)->state().collapsed);
    EXPECT_TRUE(menu->child(3)->state().invisible);
    // The hit test also takes screen coordinates. The point lies in the group's row, which must
    // still be found while the items are hidden.
    EXPECT_EQ(menu->childAt(menu->rect().center().x(), menu->child(0)->rect().center().y()),
              menu->child(0));
}

TEST_F(KeyboardAccessTest, RollUpMenuIsUsedWithTheArrowKeysAndEnter) {
    HelpWindow* w = OpenHelp();
    Activate(w);
    RollUpMenu* menu = w->menu;
    EXPECT_TRUE(menu->focusPolicy() & Qt::TabFocus);
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(menu->hasFocus());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);

    // The steps share one menu, so each starts from the keyboard place, page and rolled state the
    // previous one left. The place begins on child 1: two Downs reach child 3, and Return opens
    // page 2. Four more Downs stop at child 5, page 4. One Up and then four more lead to the group
    // at child 0, where Return rolls up; while rolled up, Down stays there, so the next Return
    // rolls down again.
    const struct {
        const char* name;
        QList<Qt::Key> keys;
        int page;
        bool rolledUp;
    } steps[] = {
        {"down twice and enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2, false},
        {"down past the last item stays on it",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter},
         4,
         false},
        {"arrows alone change no page", {Qt::Key_Up}, 4, false},
        {"up to the group and enter rolls up",
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return},
         4,
         true},
        {"while rolled up only the group is reached", {Qt::Key_Down, Qt::Key_Return}, 4, false},
        {"rolled down, down goes to the first item", {Qt::Key_Down, Qt::Key_Return}, 0, false},
        {"space chooses too", {Qt::Key_Down, Qt::Key_Space}, 1, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (Qt::Key key : step.keys) {
            QTest::keyClick(menu, key);
        }
        EXPECT_EQ(w->pages->currentIndex(), step.page);
        EXPECT_EQ(menu->RolledUp(), step.rolledUp);
    }
    // The item under the keyboard is the focused accessible child.
    QTest::keyClick(menu, Qt::Key_Down);
    for (int k = 0; k < node->childCount(); ++k) {
        EXPECT_EQ(node->child(k)->state().focused, k == 3) << k;
    }
}

TEST_F(KeyboardAccessTest, TheRollUpMenuShowsWhereTheKeyboardIs) {
    HelpWindow* w = OpenHelp();
    Activate(w);
    // Focus goes to the pages first, so that the first picture shows the menu without its mark.
    w->pages->setFocus(Qt::TabFocusReason);
    const QImage unfocused = w->menu->grab().toImage();
    w->menu->setFocus(Qt::TabFocusReason);
    const QImage focused = w->menu->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // The menu keeps the widget focus here; the picture must change because the mark moves to
    // another row.
    QTest::keyClick(w->menu, Qt::Key_Down);
    EXPECT_NE(w->menu->grab().toImage(), focused);
}

} // namespace
