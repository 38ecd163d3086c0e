/*
 * Checks the updater's window and the ways it can end, without a real download. The tests reach
 * the controls by their object names, and set state.downloading by hand where a running download
 * is needed. That field decides how the cancel button and the close box behave: at 0 they end at
 * once and keep the list, at 1 they ask first and a Yes also removes the list. Endings go through
 * the event loop, so the tests wait for the window to go before they look at the exit codes. The
 * last test calls the cleanup directly to check its order.
 */
#include "tests/support/wait_until.h"
#include "tests/updater/updater_test_fixture.h"

#include <QAccessible>
#include <QFileInfo>
#include <QIcon>
#include <QMovie>

namespace {

// Shared by the cancel button and the close box. The comparison is exact, including the ASCII
// commas and exclamation marks between the Chinese characters.
const QString Question =
    QStringLiteral("当前正在下载文件!!\r\n如果退出,将结束当前下载任务,是否真的退出?");

TEST_F(UpdaterTest, WindowHasTheWholeForm) {
    UpdaterWindow* w = Window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_EQ(w->size(), QSize(457, 224));
    EXPECT_TRUE(w->isVisible());
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 72, 96, 128}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }

    // Geometry is relative to the parent. A null text means that there is none to compare, as for
    // the progress bar. The two labels for the downloaded size start hidden.
    const struct {
        const char* name;
        const char* className;
        QRect geometry;
        const char* text;
        bool visible;
    } controls[] = {
        {"图片框1", "QLabel", {48, 16, 336, 32}, "", true},
        {"标签1", "QLabel", {16, 72, 424, 20}, "待命中.....", true},
        {"标签2", "QLabel", {16, 92, 64, 24}, "当前进度：", true},
        {"标签3", "QLabel", {96, 92, 136, 20}, "", true},
        {"标签4", "QLabel", {272, 96, 80, 16}, "已下载文件：", false},
        {"标签5", "QLabel", {352, 96, 72, 16}, "标签", false},
        {"进度条", "QProgressBar", {16, 120, 424, 24}, nullptr, true},
        {"透明标签1", "QLabel", {152, 120, 104, 24}, "", true},
        {"下载", "QPushButton", {112, 152, 66, 24}, "升级", true},
        {"按钮1", "QPushButton", {240, 152, 66, 24}, "取消", true},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = Control<QWidget>(c.name);
        ASSERT_NE(control, nullptr);
        // Compares the exact class name, so a subclass with its own meta-object would fail here
        // although a cast to QLabel would work.
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(control->isVisible(), c.visible);
        EXPECT_TRUE(control->isEnabled());
        if (auto* label = qobject_cast<QLabel*>(control); label && c.text) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        }
    }
    auto* bar = Control<QProgressBar>("进度条");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    // Both timers must exist from the start but stand still until an upgrade begins.
    for (const char* name : {"时钟1", "时钟3"}) {
        auto* timer = Control<QTimer>(name);
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
    // The transparent label lies over the bar.
    EXPECT_GT(w->children().indexOf(Control<QLabel>("透明标签1")), w->children().indexOf(bar));
}

TEST_F(UpdaterTest, ButtonsHaveAccessibleNamesAndTabReachesThem) {
    // Qt gives keyboard focus only within the active window, so without this the Tab check below
    // would find no focused widget.
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    const struct {
        const char* button;
        const char* name;
    } cases[] = {{"下载", "升级"}, {"按钮1", "取消"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = Control<QPushButton>(c.button);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(c.name));
        // Tests one bit, since a button's usual policy combines Tab with click focus.
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    }
    Control<QPushButton>("下载")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("按钮1"));
}

// The movie does not run, yet its current picture must not be null: a frame has to be loaded
// without starting the animation, or the box would be empty.
TEST_F(UpdaterTest, AnimationStandsStillOnThePictureBox) {
    QMovie* movie = Control<QLabel>("图片框1")->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid());
    EXPECT_EQ(movie->frameCount(), 13);
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
    EXPECT_FALSE(movie->currentPixmap().isNull());
}

TEST_F(UpdaterTest, RecordHasItsDefaultsAndTheLoginOfTheSettings) {
    run.Write("Tavrin.ini", "[Transfer]\nUserName=reader\nPassword=secret-words\n");
    // The fixture's updater was made before Tavrin.ini had a login. It goes first, then a new one
    // is made that reads the file.
    updater.reset();
    MakeUpdater([this] { return std::make_unique<ControlledTransfer>(transfers); });
    const TransferParams& p = updater->state.transferParams;
    EXPECT_EQ(p.option1, 1);
    EXPECT_EQ(p.userName, QStringLiteral("reader"));
    EXPECT_EQ(p.password, QStringLiteral("secret-words"));
    EXPECT_EQ(p.extensionList, QStringLiteral(".exe|.rar|.zip|.gif|.jpg|.mp3|.rm"));
    EXPECT_NE(updater->state.transferObject, nullptr);
    EXPECT_TRUE(updater->state.updateQueue.isEmpty());
    EXPECT_EQ(updater->state.downloading, 0);
}

// Nothing sets downloading here, so it still has its starting value 0.
TEST_F(UpdaterTest, CancelWhileNotDownloadingEndsAtOnceWithoutAQuestion) {
    WriteList("[upver]\nver=2\n");
    Click("按钮1");
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ListFile())) << "a list that has arrived stays";
}

TEST_F(UpdaterTest, CancelWhileDownloadingAsksAndOnlyYesEnds) {
    WriteList("[upver]\nver=2\n");
    // No transfer runs; the field alone makes the updater ask.
    updater->state.downloading = 1;
    dialogs.Answer(DialogAnswer::No);
    Click("按钮1");
    // Gives an ending that was wrongly queued time to happen before the window is checked.
    QTest::qWait(50);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, Question);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("提示:"));
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Question);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_FALSE(WindowGone());
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(QFileInfo::exists(ListFile()));

    // The second click also shows that the window still works after a No. This time the list is
    // removed, unlike in the idle case.
    dialogs.Answer(DialogAnswer::Yes);
    Click("按钮1");
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(dialogs.shown.size(), 2) << "the destroy asks nothing more";
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
}

TEST_F(UpdaterTest, CloseBoxAsksOnlyWhileDownloading) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.5\r\n");
    WriteList("[upver]\nver=2\n");
    updater->state.downloading = 1;
    dialogs.Answer(DialogAnswer::No);
    // QWidget::close returns false when the window refuses the close event, which is what a No has
    // to lead to.
    EXPECT_FALSE(Window()->close());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(ListFile()));

    dialogs.Answer(DialogAnswer::Yes);
    EXPECT_TRUE(Window()->close());
    WAIT_UNTIL(WindowGone(), 5000);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text, Question);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    // The list offers version 2, but a stopped download must leave the recorded 1.5 as it was.
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.5\r\n"));
}

// The close box follows the same rule as the cancel button: without a download there is no
// question and the list stays.
TEST_F(UpdaterTest, CloseBoxWhileIdleClosesAtOnceAndKeepsTheList) {
    WriteList("[upver]\nver=2\n");
    EXPECT_TRUE(Window()->close());
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(QFileInfo::exists(ListFile()));
}

// The transfer may still use the record while it is being released, so address and callback must
// be intact at that moment and be cleared only afterwards.
TEST_F(UpdaterTest, ExitCleanupReleasesTheTransferBeforeTheRecordIsFreed) {
    updater->state.transferParams.url = QStringLiteral("http://127.0.0.1:1/file.mp3");
    updater->state.updateQueue << QStringLiteral("a|b*c");
    QString urlAtRelease;
    bool callbackAtRelease = false;
    // Looks at the record from inside the release, the one moment at which the order can be seen.
    transfers->onRelease = [&] {
        urlAtRelease = updater->state.transferParams.url;
        callbackAtRelease = static_cast<bool>(updater->state.transferParams.callback);
    };
    // The callback is never called. It has to be set so that its presence during the release and
    // its absence afterwards mean something.
    updater->state.transferParams.callback = [](int32_t, int32_t, int32_t, int32_t, int32_t) {
        return 0;
    };
    // The second call must find nothing left to do; the count of one release below proves it.
    updater->ExitCleanup();
    updater->ExitCleanup();
    EXPECT_EQ(transfers->releases, 1);
    EXPECT_EQ(urlAtRelease, QStringLiteral("http://127.0.0.1:1/file.mp3"));
    EXPECT_TRUE(callbackAtRelease);
    EXPECT_TRUE(updater->state.transferParams.url.isEmpty());
    EXPECT_FALSE(updater->state.transferParams.callback);
    EXPECT_TRUE(updater->state.updateQueue.isEmpty());
    EXPECT_EQ(updater->state.transferObject, nullptr);
    // The hook refers to locals of this test, while the transfers belong to the fixture and
    // outlive them.
    transfers->onRelease = nullptr;
}

} // namespace
