#include "shared/file_names.h"
#include "shared/ini_file.h"
#include "shared/run_directory.h"
#include "shared/text_helpers.h"
#include "tests/support/first_look.h"
#include "tests/support/hang_guard.h"
#include "tests/support/wait_until.h"
#include "tests/updater/updater_test_fixture.h"
#include "updater/update_list.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <iterator>
#include <sys/stat.h>

namespace {

const QString Newest = QStringLiteral("您当前使用的已经是最新版本，无需升级！\r\n"
                                      "以后的升级消息请留意我们的论坛。");
const QString NothingToDownload = QStringLiteral("没有找到可下载的升级文件!!。");

class UpdateListTest : public UpdaterTest {
  protected:
    QTimer* ListTimer() const { return Control<QTimer>("时钟3"); }
    QString Status() const { return Control<QLabel>("标签1")->text(); }

    // Clicks 下载 and ends the list transfer with bytes as the list that arrived.
    void FetchList(const QByteArray& bytes) {
        // The click comes first because it starts the transfer that is ended below. The timer
        // stops once the end has been noticed, and that is what the wait looks for. A failed
        // assertion in here leaves this helper but not the test that called it.
        Click("下载");
        ASSERT_FALSE(transfers->starts.empty());
        WriteList(bytes);
        EndLatestTransfer();
        WAIT_UNTIL(!ListTimer()->isActive(), 5000);
    }
};

TEST_F(UpdateListTest, UpgradeClickChecksTheServerAndStartsTheListDownload) {
    run.Write("Tavrin.ini", "[Server]\nBaseAddress=http://127.0.0.1:9/site/\n");
    Click("下载");
    EXPECT_EQ(fixedCheck.asked, QStringList{"http://127.0.0.1:9/site/"});
    EXPECT_EQ(Status(), QStringLiteral("正在查询升级文件....."));
    EXPECT_TRUE(ListTimer()->isActive());
    EXPECT_EQ(ListTimer()->interval(), 100);
    EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
    ASSERT_EQ(transfers->starts.size(), 1u);
    ExpectTransferFields(transfers->starts[0],
                         QStringLiteral("http://127.0.0.1:9/site/updata/zqupdata.txt"), 12,
                         ListFile());
    EXPECT_TRUE(ListFile().endsWith("/zqUpdata.ini"));
    EXPECT_TRUE(ListFile().startsWith(cache.path() + "/"));
}

TEST_F(UpdateListTest, ServerThatDoesNotAnswer200GivesTheMessageAndNoTimer) {
    for (const int status : {0, 404, 500, 204}) {
        SCOPED_TRACE(status);
        fixedCheck.status = status;
        dialogs.shown.clear();
        Click("下载");
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("你没有连接网络或者网络故障！"));
        EXPECT_EQ(dialogs.shown[0].title, QString());
        EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::None);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
        EXPECT_EQ(Status(), QStringLiteral("正在查询升级信息......."));
        EXPECT_FALSE(ListTimer()->isActive());
        EXPECT_TRUE(transfers->starts.empty());
    }
}

TEST_F(UpdateListTest, TransferEventsOnlyStoreSizeAndEnd) {
    // The rows run in order on one updater, so what an event stores stays for the rows after it.
    // The number 4321 goes in with each call, but code 3 is the one that stores it as the size;
    // code 4 sets the end mark, and 18 is answered with 2.
    const struct {
        int32_t code;
        int32_t answer;
        double totalSize;
        int32_t finished;
    } cases[] = {
        {18, 2, 0, 0},   {5, 0, 0, 0},     {16, 0, 0, 0},
        {3, 0, 4321, 0}, {18, 2, 4321, 0}, {4, 0, 4321, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updater->OnTransferEvent(c.code, 7, 4321, 8, 9), c.answer) << c.code;
        EXPECT_EQ(updater->state.totalSize, c.totalSize) << c.code;
        EXPECT_EQ(updater->state.transferFinished, c.finished) << c.code;
    }
}

TEST_F(UpdateListTest, VersionDecision) {
    const struct {
        const char* remote;
        const char* installed; // nullptr: no 版本 key
        bool newer;
    } cases[] = {
        {"1.10", "1.1", false},          {"1.9", "1.10", true},    {"0.0000001", "0", false},
        {"0.0000002", "0", true},        {"1.5", "2", false},      {"2", nullptr, true},
        {"1.0000001", "1", false},       {"1.0000002", "1", true}, {"0.3000001", "0.3", false},
        {"1000.0000001", "1000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        run.Write("设置.ini", c.installed ? QByteArray("[软件版本]\r\n版本=") + c.installed + "\r\n"
                                          : QByteArray("[界面布局]\r\n音量位置=3\r\n"));
        dialogs.shown.clear();
        FetchList(QByteArray("[upver]\r\nver=") + c.remote + "\r\nQuantity=0\r\n");
        ASSERT_EQ(dialogs.shown.size(), 1);
        if (c.newer) {
            EXPECT_EQ(dialogs.shown[0].text, NothingToDownload);
            EXPECT_EQ(dialogs.shown[0].title, QString());
        } else {
            EXPECT_EQ(dialogs.shown[0].text, Newest);
            EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("升级信息"));
            EXPECT_EQ(Status(), QStringLiteral("正在获取升级数据....."));
            EXPECT_TRUE(QFileInfo::exists(ListFile()));
        }
        EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::None);
        EXPECT_EQ(updater->state.downloading, 0);
        EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
    }
}

TEST_F(UpdateListTest, QuantityDecidesHowManyEntriesAreQueued) {
    const QByteArray entries = "[uptest]\r\nUpweb1=a|1*u1\r\nUpweb3=c|3*u3\r\nUpweb4=d|4*u4\r\n"
                               "Upweb01=x|01*u01\r\n";
    // A quantity of 3.9 is cut to 3. Upweb2 is missing and keeps its place as an empty entry,
    // Upweb4 lies beyond the quantity, and Upweb01 is not taken for Upweb1. Section and key names
    // match whatever the case of their letters; an empty, missing or negative quantity queues
    // nothing.
    const struct {
        QByteArray versionSection;
        QStringList queue;
    } cases[] = {
        {"[upver]\r\nver=2\r\nQuantity=3.9\r\n", {"a|1*u1", "", "c|3*u3"}},
        {"[Upver]\r\nver=2\r\nQuantity=3\r\n", {"a|1*u1", "", "c|3*u3"}},
        {"[UPVER]\r\nVER=2\r\nquantity=1\r\n", {"a|1*u1"}},
        {"[upver]\r\nver=2\r\nQuantity=0\r\n", {}},
        {"[upver]\r\nver=2\r\nQuantity=\r\n", {}},
        {"[upver]\r\nver=2\r\n", {}},
        {"[upver]\r\nver=2\r\nQuantity=-2\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionSection.toStdString());
        // A filled queue sets the updater downloading, so each case gets a new one. Clearing the
        // starts keeps the assertion in FetchList from passing on a transfer of the case before.
        updater.reset();
        transfers->starts.clear();
        dialogs.shown.clear();
        MakeUpdater([this] { return std::make_unique<ControlledTransfer>(transfers); });
        FetchList(c.versionSection + entries);
        EXPECT_EQ(updater->state.updateQueue, c.queue);
        if (c.queue.isEmpty()) {
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].text, NothingToDownload);
            EXPECT_EQ(updater->state.downloading, 0);
            EXPECT_FALSE(Control<QTimer>("时钟1")->isActive());
        } else {
            EXPECT_TRUE(dialogs.shown.isEmpty());
            EXPECT_EQ(Status(), QStringLiteral("获取升级文件成功....."));
            EXPECT_EQ(updater->state.downloading, 1);
        }
    }
}

// The list's one-pass reader chooses the encoding as the settings file's reader does: UTF-8
// only with a BOM, a character from U+0800 on, or no byte above 0x7F.
TEST(UpdateListEncoding, ChosenAsTheSettingsFilesIs) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* subfolder;
    } cases[] = {
        {"GBK 小说, valid UTF-8 by chance", "\xD0\xA1\xCB\xB5", "小说"},
        {"UTF-8 小说", "\xE5\xB0\x8F\xE8\xAF\xB4", "小说"},
        {"ASCII", "stories", "stories"},
        {"UTF-8 with BOM", "\xD0\xA1\xCB\xB5", "С˵"},
        {"GBK with \"|\" as second byte", "\x83|\xB9\xCA\xCA\xC2", "億故事"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempRunDir run;
        const QByteArray bom = QByteArray(c.what).endsWith("BOM") ? "\xEF\xBB\xBF" : "";
        const QString path =
            run.Write(QStringLiteral("zqUpdata.ini"),
                      bom + "[upver]\r\nver=2\r\nQuantity=1\r\n[uptest]\r\nUpweb1=" + c.bytes +
                          "|story*http://h/f/a.mp3\r\n");
        const QString entry = ReadUpdateList(path).Entry(1);
        EXPECT_EQ(entry,
                  IniSnapshot(path).Value(QStringLiteral("uptest"), QStringLiteral("Upweb1")));
        EXPECT_EQ(TextBefore(entry, QStringLiteral("|")), QString::fromUtf8(c.subfolder));
    }
}

TEST_F(UpdateListTest, HugeQuantityAndLinesAreBounded) {
    const QByteArray longLine(1 << 20, 'x');
    FetchList("[upver]\r\nver=2\r\nQuantity=2147483647\r\n[uptest]\r\nUpweb1=a|1*" + longLine +
              "\r\nUpweb9999=b|2*u\r\n");
    const QStringList& queue = updater->state.updateQueue;
    // The queue stops at 10000 entries although the list announces 2147483647. Index 9998 holds
    // Upweb9999, since the keys count from 1, and the long entry keeps its full length: 4 for
    // "a|1*" plus 1048576.
    ASSERT_EQ(queue.size(), 10000);
    EXPECT_EQ(queue[0].size(), 4 + longLine.size());
    EXPECT_EQ(queue[9998], QStringLiteral("b|2*u"));
    EXPECT_TRUE(queue[9999].isEmpty());
}

// A list whose version is not a plain number text cannot be used: it is not read further, and
// the updater stays as after a list that did not arrive.
TEST_F(UpdateListTest, ListWithoutAPlainNumberAsVersionIsUnusable) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
    const QByteArray entries =
        "Quantity=1\r\n[uptest]\r\nUpweb1=a|1*http://127.0.0.1:9/f/a.mp3\r\n";
    const QByteArray unusable[] = {
        "[upver]\r\nver=\r\n",
        "[upver]\r\n",
        "[upver]\r\nver=2abc\r\n",
        "[upver]\r\nver=1.2.3\r\n",
        "[upver]\r\nver=+2\r\n",
        "[upver]\r\nver=-2\r\n",
        "[upver]\r\nver=2e3\r\n",
        "[upver]\r\nver=0x10\r\n",
        "[upver]\r\nver=1 2\r\n",
        "[upver]\r\nver=.\r\n",
        "[upver]\r\nver=\xef\xbc\x92\r\n", // a full-width 2
        "[upver]\r\nver=" + QByteArray(33, '9') + "\r\n",
        "[upver]\r\nver=" + QByteArray(1 << 20, '9') + "\r\n",
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0binary", 18),
    };
    for (const QByteArray& head : unusable) {
        SCOPED_TRACE(head.left(40).toStdString());
        dialogs.shown.clear();
        FetchList(head + entries);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("查询升级信息失败！"));
        EXPECT_EQ(dialogs.shown[0].title, QString());
        EXPECT_EQ(Status(), QStringLiteral("正在查询升级文件....."));
        EXPECT_TRUE(updater->state.updateQueue.isEmpty());
        EXPECT_EQ(updater->state.downloading, 0);
        EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
        EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1\r\n"));
    }
    EXPECT_EQ(transfers->starts.size(), std::size(unusable));
}

TEST_F(UpdateListTest, PlainNumberTextsAreVersions) {
    const struct {
        QByteArray version;
        bool newer;
    } cases[] = {
        {"2", true},
        {"0002.50", true},
        {"2.", true},
        {".5", false},
        {" 3 ", true},
        {QByteArray(32, '9'), true},
        {"1." + QByteArray(30, '0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        dialogs.shown.clear();
        FetchList("[upver]\r\nver=" + c.version + "\r\nQuantity=0\r\n");
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, c.newer ? NothingToDownload : Newest);
    }
}

TEST_F(UpdateListTest, ListMissingAtTheEndOfTheTransfer) {
    Click("下载");
    EndLatestTransfer();
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("查询升级信息失败！"));
    EXPECT_EQ(dialogs.shown[0].title, QString());
    EXPECT_FALSE(ListTimer()->isActive());
    EXPECT_EQ(Status(), QStringLiteral("正在查询升级文件....."));
    EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
}

// What lies in the list's place is read only when it is a regular file: a fifo there reads as
// a list that did not arrive, at once.
TEST_F(UpdateListTest, AFifoInTheListsPlaceIsNoList) {
    Click("下载");
    ASSERT_EQ(::mkfifo(QFile::encodeName(ListFile()).constData(), 0600), 0);
    const HangGuard guard(5000, "the list's place holds a fifo");
    EndLatestTransfer();
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("查询升级信息失败！"));
    EXPECT_TRUE(updater->state.updateQueue.isEmpty());
}

TEST_F(UpdateListTest, StaleListDoesNotEndTheWaitForTheNewOne) {
    WriteList("[upver]\r\nver=9\r\nQuantity=0\r\n");
    Click("下载");
    QTest::qWait(350);
    EXPECT_TRUE(ListTimer()->isActive());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    WriteList("[upver]\r\nver=0\r\n");
    EndLatestTransfer();
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, Newest);
}

// The component's thread puts the list in place and only then reports the end. Should that
// happen just after the timer has looked for the list, a timer that looked before it read the
// end would take an arrived list for one that failed: the end is read first.
TEST_F(UpdateListTest, AListThatArrivesJustAsTheTimerLooksForItIsRead) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
    Click("下载");
    const auto arrive = [this] {
        WriteList("[upver]\r\nver=1\r\n");
        EndLatestTransfer();
    };
    {
        const FirstLook look(EncodeFileName(ListFile()), arrive);
        // A few ticks, in which the end has not come.
        QTest::qWait(350);
        if (!look.Happened()) {
            arrive();
        }
    }
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, Newest);
    EXPECT_FALSE(ListTimer()->isActive());
}

// Only a list that this click fetched is read: one left from before is gone once the list
// download starts, so a download that fails cannot bring it back.
TEST_F(UpdateListTest, ListDownloadThatBringsNoListNeverUsesAnOlderOne) {
    WriteList("[upver]\r\nver=9\r\nQuantity=1\r\n[uptest]\r\nUpweb1=a|1*http://h/f/a.mp3\r\n");
    Click("下载");
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    EndLatestTransfer();
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("查询升级信息失败！"));
    EXPECT_TRUE(updater->state.updateQueue.isEmpty());
    EXPECT_EQ(transfers->starts.size(), 1u);
}

// Two installations never share a list: each run directory has a folder of its own below the
// user's cache folder.
TEST_F(UpdateListTest, EachRunDirectoryKeepsItsListInAFolderOfItsOwn) {
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QTemporaryDir other;
    const QString here = ListFilePath();
    SetRunDirectory(other.path());
    const QString there = ListFilePath();
    SetRunDirectory(run.Path() + "/");
    EXPECT_EQ(ListFilePath(), here);
    SetRunDirectory(run.Path());
    EXPECT_NE(here, there);
    for (const QString& list : {here, there}) {
        EXPECT_TRUE(list.startsWith(cacheFolder + "/")) << list.toStdString();
        EXPECT_TRUE(list.endsWith("/zqUpdata.ini")) << list.toStdString();
        EXPECT_NE(QFileInfo(list).path(), cacheFolder) << list.toStdString();
        EXPECT_TRUE(QFileInfo(QFileInfo(list).path()).isDir()) << list.toStdString();
    }
}

TEST_F(UpdateListTest, FurtherClickAfterNewestWaitsForTheNewListOnly) {
    FetchList("[upver]\r\nver=0\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The end mark of the first transfer is still set here; if the next click left it so, the
    // timer would take the old list at once.
    ASSERT_EQ(updater->state.transferFinished, 1);
    Click("下载");
    QTest::qWait(350);
    EXPECT_TRUE(ListTimer()->isActive());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(transfers->starts.size(), 2u);
}

TEST_F(UpdateListTest, SecondClickDuringTheListDownloadStartsItAgain) {
    Click("下载");
    // The callback is kept so that the replaced transfer can still report its end after the second
    // click.
    const TransferCallback first = transfers->starts.back().callback;
    Click("下载");
    ASSERT_EQ(transfers->starts.size(), 2u);
    EXPECT_EQ(fixedCheck.asked.size(), 2);
    EXPECT_EQ(transfers->starts[1].url, transfers->starts[0].url);
    EXPECT_TRUE(ListTimer()->isActive());
    // A late end of the replaced transfer is not the end of the new one.
    EXPECT_EQ(first(TransferEventEnded, 0, 0, 0, 0), 0);
    EXPECT_EQ(first(TransferEventQuery, 0, 0, 0, 0), 2);
    QTest::qWait(250);
    EXPECT_TRUE(ListTimer()->isActive());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    WriteList("[upver]\r\nver=0\r\n");
    EndLatestTransfer();
    WAIT_EQ(dialogs.shown.size(), 1, 5000);
    EXPECT_EQ(dialogs.shown[0].text, Newest);
}

TEST_F(UpdateListTest, ListGoneBeforeTheVersionsAreReadStartsTheDownloadAgain) {
    run.Write("设置.ini", "[软件版本]\r\n版本=1.5\r\n");
    // The 0.5 is a marker: it is still there afterwards because no list could be read, while the
    // installed 1.5 is read all the same. ReadVersions then starts the list transfer but leaves
    // the timer off.
    updater->state.remoteVersion = 0.5;
    updater->ReadVersions();
    ASSERT_EQ(transfers->starts.size(), 1u);
    EXPECT_EQ(transfers->starts[0].localFile, ListFile());
    EXPECT_FALSE(ListTimer()->isActive());
    EXPECT_EQ(updater->state.remoteVersion, 0.5);
    EXPECT_EQ(updater->state.localVersion, 1.5);
}

} // namespace
