#include "shared/settings.h"
#include "tests/support/wait_until.h"
#include "tests/updater/updater_test_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QMovie>

namespace {

class UpdateProgressTest : public UpdaterTest {
  protected:
    // Takes a list that is newer than the installed version through to the running queue.
    void StartQueueWith(const QStringList& entries, const char* version = "2") {
        QByteArray list = QByteArray("[upver]\r\nver=") + version +
                          "\r\nQuantity=" + QByteArray::number(entries.size()) + "\r\n[uptest]\r\n";
        for (int i = 0; i < entries.size(); ++i) {
            list += "Upweb" + QByteArray::number(i + 1) + "=" + entries[i].toUtf8() + "\r\n";
        }
        // The click has to come first: it starts the list's transfer, which is the one ended here.
        // The size given at that end stays in totalSize.
        Click("下载");
        WriteList(list);
        EndLatestTransfer(static_cast<int32_t>(list.size()));
        WAIT_UNTIL(updater->state.downloading == 1, 5000);
    }
    QTimer* ProgressTimer() const { return Control<QTimer>("时钟1"); }
    QString Text(const char* label) const { return Control<QLabel>(label)->text(); }
    // Runs one tick of 时钟1 by hand; the timer itself is stopped so that ticks are counted.
    void Tick() const { updater->OnProgressTick(); }
};

TEST_F(UpdateProgressTest, QueueStartPutsTheWindowIntoItsDownloadingState) {
    // The blanks around the address are there to be stripped: the URL expected below has none.
    StartQueueWith({"新/故事|小红帽*  http://127.0.0.1:9/stories/xhm.mp3  "});
    EXPECT_TRUE(ProgressTimer()->isActive());
    EXPECT_EQ(ProgressTimer()->interval(), 100);
    EXPECT_FALSE(Control<QPushButton>("下载")->isEnabled());
    EXPECT_EQ(Control<QLabel>("图片框1")->movie()->state(), QMovie::Running);
    EXPECT_EQ(updater->state.currentItem, 1);
    EXPECT_EQ(updater->state.transferFinished, 0);
    EXPECT_EQ(updater->state.currentUrl, QStringLiteral("http://127.0.0.1:9/stories/xhm.mp3"));
    // The "/" in the subfolder moves the cut: the URL's folder becomes part of the file name.
    EXPECT_TRUE(QFileInfo(run.File("新/故事")).isDir());
    ASSERT_EQ(transfers->starts.size(), 2u);
    ExpectTransferFields(transfers->starts[1], QStringLiteral("http://127.0.0.1:9/stories/xhm.mp3"),
                         10, QDir(run.Path()).canonicalPath() + "/新/故事/stories/xhm.mp3");
}

TEST_F(UpdateProgressTest, TicksShowTheFiguresAndStepOncePerEnd) {
    StartQueueWith({"A|小红帽*http://h/f/a.mp3", "B|两只老虎*http://h/f/b.mp3"});
    ProgressTimer()->stop();
    const int32_t listSize = static_cast<int32_t>(updater->state.totalSize);
    ASSERT_GT(listSize, 0);
    // The first file is measured against the list's size until its own is reported.
    transfers->bytes = listSize * 2;
    Tick();
    // Twice the total gives 200%. The label shows it as it is, while the bar stops at its maximum
    // of 100.
    EXPECT_EQ(Text("标签1"), QStringLiteral("正在下载...小红帽...已完成：200%"));
    EXPECT_EQ(Control<QProgressBar>("进度条")->value(), 100);
    EXPECT_EQ(Text("标签3"), QStringLiteral("1/2"));

    // Reporting 4000 replaces the list's size as the total, so 1600 bytes come out as 1600 / 4000
    // = 40%.
    transfers->starts.back().callback(TransferEventTotalSize, 0, 4000, 0, 0);
    transfers->bytes = 1600;
    transfers->fileName = run.Write("A/a.mp3.part", QByteArray(500, 'x'));
    Tick();
    EXPECT_EQ(Text("标签1"), QStringLiteral("正在下载...小红帽...已完成：40%"));
    EXPECT_EQ(Control<QProgressBar>("进度条")->value(), 40);
    // 1600 bytes round to 2KB. The second figure is not the total, since 4000 bytes would not read
    // 0KB.
    EXPECT_EQ(Text("透明标签1"), QStringLiteral("2KB/0KB"));

    EndLatestTransfer();
    // One tick writes the counter and then takes the step, so 标签3 still says 1/2 although
    // currentItem is already 2 and the next transfer has started.
    Tick();
    EXPECT_EQ(Text("标签3"), QStringLiteral("1/2")) << "the step's tick shows the ended entry";
    EXPECT_EQ(updater->state.currentItem, 2);
    ASSERT_EQ(transfers->starts.size(), 3u);
    EXPECT_EQ(transfers->starts.back().url, QStringLiteral("http://h/f/b.mp3"));
    Tick();
    EXPECT_EQ(transfers->starts.size(), 3u) << "no step without an end";
    EXPECT_EQ(Text("标签3"), QStringLiteral("2/2"));

    transfers->fileName.clear();
    EndLatestTransfer();
    Tick();
    EXPECT_EQ(Text("标签3"), QStringLiteral("2/2"));
    EXPECT_EQ(Text("透明标签1"), QStringLiteral("2KB/0KB"));
    EXPECT_EQ(Text("标签1"), QStringLiteral("请稍等……"));
    EXPECT_EQ(updater->state.downloading, 0);
    EXPECT_FALSE(ProgressTimer()->isActive());
    EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
    EXPECT_NE(Control<QLabel>("图片框1")->movie()->state(), QMovie::Running);
    // The program start is recorded by the time the tick returns, whereas the window goes later,
    // so its controls can still be read up to here.
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(UpdateProgressTest, NoSizeYetShowsZeroPercent) {
    StartQueueWith({"A|n*http://h/f/a.mp3"});
    ProgressTimer()->stop();
    // A zero total must not be divided by. The label then shows 0% and leaves out the entry's
    // name, although 1600 bytes have arrived.
    updater->state.totalSize = 0;
    transfers->bytes = 1600;
    Tick();
    EXPECT_EQ(Text("标签1"), QStringLiteral("正在下载...已完成：0%"));
    EXPECT_EQ(Control<QProgressBar>("进度条")->value(), 0);
    EXPECT_EQ(Text("透明标签1"), QStringLiteral("2KB/0KB"));
}

// The display name comes from the server's list: markup in it is shown as it is, and a
// picture that it names is never loaded.
TEST_F(UpdateProgressTest, TheStatusShowsTheDisplayNameAsItIs) {
    const QString name = QStringLiteral("<font size=7>大字</font><img src=\"a.png\">");
    StartQueueWith({QStringLiteral("A|") + name + QStringLiteral("*http://h/f/a.mp3")});
    ProgressTimer()->stop();
    updater->state.totalSize = 4000;
    transfers->bytes = 1600;
    Tick();
    QLabel* status = Control<QLabel>("标签1");
    const QString shown = QStringLiteral("正在下载...") + name + QStringLiteral("...已完成：40%");
    EXPECT_EQ(status->text(), shown);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), shown);
}

TEST_F(UpdateProgressTest, EntriesLeadingOutOrOntoTheProgramsAreSkipped) {
    run.Write("Tavrin.ini", "[Server]\nBaseAddress=http://127.0.0.1:9/\n");
    // The first folder leads out of the run directory, and the second entry, with an empty folder,
    // would land on Tavrin.ini itself. Both are passed over without a transfer, so the list and
    // c.mp3 make two starts while currentItem is 3.
    StartQueueWith({"..|n*http://h/f/a.mp3", "|n*http://h/f/Tavrin.ini", "ok|n*http://h/f/c.mp3"});
    WAIT_EQ(transfers->starts.size(), 2u, 5000);
    EXPECT_EQ(transfers->starts.back().url, QStringLiteral("http://h/f/c.mp3"));
    EXPECT_EQ(updater->state.currentItem, 3);
    EXPECT_FALSE(QFileInfo::exists(run.File("../a.mp3")));
    EXPECT_EQ(run.Read("Tavrin.ini"), QByteArray("[Server]\nBaseAddress=http://127.0.0.1:9/\n"));
}

// Behind an https base address the entries are fetched over https alone: an http entry would
// let anyone on the way replace the file.
TEST_F(UpdateProgressTest, BehindAnHttpsBaseAnHttpEntryFails) {
    run.Write("Tavrin.ini", "[Server]\nBaseAddress=https://127.0.0.1:9/\n");
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    StartQueueWith({"A|n*http://h/f/a.mp3", "B|n*HTTPS://h/f/b.mp3", "C|n*ftp://h/f/c.mp3"});
    ProgressTimer()->stop();
    ASSERT_EQ(transfers->starts.size(), 1u) << "only the list";
    Tick();
    ASSERT_EQ(transfers->starts.size(), 2u);
    EXPECT_EQ(transfers->starts.back().url, QStringLiteral("HTTPS://h/f/b.mp3"));
    EndLatestTransfer();
    Tick();
    Tick();
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(transfers->starts.size(), 2u);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("升级没有完成：有2个文件没有下载成功，请稍后再次升级。"));
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.05\r\n"));
}

// The component names the target once the file has arrived; an end without it is a failure.
TEST_F(UpdateProgressTest, AnEndWithoutTheFileKeepsTheVersion) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    StartQueueWith({"A|n*http://h/f/a.mp3", "B|n*http://h/f/b.mp3"});
    ProgressTimer()->stop();
    EndLatestTransfer(-1, false);
    Tick();
    EndLatestTransfer();
    Tick();
    WAIT_UNTIL(WindowGone(), 5000);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("升级没有完成：有1个文件没有下载成功，请稍后再次升级。"));
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::None);
    EXPECT_EQ(dialogs.shown[0].title, QString());
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.05\r\n"));
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
}

TEST_F(UpdateProgressTest, FinishRecordsTheVersionAsTextAndDeletesTheList) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    // As a number 1.10 would become 1.1; the settings must hold the text as the list gives it.
    StartQueueWith({"A|n*http://h/f/a.mp3"}, "1.10");
    EndLatestTransfer();
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.10\r\n"));
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("升级数据已经全部下载完成！\r\n"
                                                    "以后的升级消息请留意我们的论坛。"));
}

TEST_F(UpdateProgressTest, ListGoneByTheFinishRecordsNothing) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    StartQueueWith({"A|n*http://h/f/a.mp3"});
    // The version to record comes from the list file at the finish. Without it the old version
    // stays, but the message and the program start still follow.
    QFile::remove(ListFile());
    EndLatestTransfer();
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.05\r\n"));
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
}

TEST_F(UpdateProgressTest, ListWhoseVersionIsNoPlainNumberByTheFinishRecordsNothing) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    StartQueueWith({"A|n*http://h/f/a.mp3"});
    WriteList("[upver]\r\nver=2" + QByteArray(1 << 20, 'x') + "\r\n");
    EndLatestTransfer();
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.05\r\n"));
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
}

TEST_F(UpdateProgressTest, CancelDuringTheQueueEndsTheUpdaterAndKeepsTheVersion) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.05\r\n");
    StartQueueWith({"A|n*http://h/f/a.mp3"});
    dialogs.Answer(DialogAnswer::Yes);
    Click("按钮1");
    WAIT_UNTIL(WindowGone(), 5000);
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1.05\r\n"));
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

} // namespace
