// The whole updater, with its real transfers and server check, against servers that misbehave:
// it never crashes or hangs, keeps every story file it had, and can always be cancelled.
#include "shared/run_directory.h"
#include "shared/settings.h"
#include "tests/support/curl_test_environment.h"
#include "tests/support/local_http_server.h"
#include "tests/support/wait_until.h"
#include "tests/updater/updater_test_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace beside QString; inside the unnamed namespace below it would go unseen. Cutting to 200
// characters keeps a failed comparison of a megabyte-long text readable.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.left(200).toStdString() << '"';
}

namespace {

constexpr int WaitMs = 60000;
constexpr int MaxListBytes = 4 << 20;
const QString ListFailed = QStringLiteral("查询升级信息失败！");
const QString Complete =
    QStringLiteral("升级数据已经全部下载完成！\r\n以后的升级消息请留意我们的论坛。");
const QString NoNetwork = QStringLiteral("你没有连接网络或者网络故障！");
const QString CloseWhileDownloading =
    QStringLiteral("当前正在下载文件!!\r\n如果退出,将结束当前下载任务,是否真的退出?");

QString Incomplete(int failed) {
    return QStringLiteral("升级没有完成：有%1个文件没有下载成功，请稍后再次升级。").arg(failed);
}

// Transfers that give up a silent server after two seconds, so that stalls end quickly.
std::unique_ptr<TransferComponent> QuickTransfer() {
    return CreateCurlTransferWithQuietLimit(2000);
}

const QByteArray OldStory = "an old story that must survive";
const QByteArray NewStory = "a new story from the server";

class HostileServerTest : public UpdaterTest {
  protected:
    void SetUp() override {
        UpdaterTest::SetUp();
        ASSERT_TRUE(server.IsRunning());
        MakeUpdater(&QuickTransfer, realCheck.get());
        exitCodes.clear();
        for (const char* name : {"stories/old.mp3", "stories/a.mp3", "stories/b.mp3"}) {
            run.Write(QString::fromUtf8(name), OldStory);
        }
        QDir().mkpath(www.filePath("updata"));
        QDir().mkpath(www.filePath("files"));
        QFile file(www.filePath("files/new.mp3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(NewStory);
    }

    // The updater lives in the base class, whose members are destroyed after those of this class.
    // Without the reset it would outlive realCheck, to which it was given a bare pointer, and the
    // server its transfers talk to.
    void TearDown() override { updater.reset(); }

    void UseBase(const QString& path) const {
        run.Write("Tavrin.ini", ("[Server]\nBaseAddress=" + server.Url(path) + "\n").toUtf8());
    }
    void ServeList(const QByteArray& bytes) const {
        QFile file(www.filePath("updata/zqupdata.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Entry(const QByteArray& subfolderAndName, const QString& path) const {
        return subfolderAndName + "*" + server.Url(path).toUtf8();
    }
    // A list of version 2 with these entries under Upweb1, Upweb2, ...
    static QByteArray List(const QByteArray& quantity, const QList<QByteArray>& entries) {
        // The quantity is given as text apart from the entries, so a test can announce more than
        // the list holds. Version 2 is newer than the 1 that some tests install and than no
        // version at all.
        QByteArray list = "[upver]\r\nver=2\r\nQuantity=" + quantity + "\r\n[uptest]\r\n";
        for (qsizetype i = 0; i < entries.size(); ++i) {
            list += "Upweb" + QByteArray::number(i + 1) + "=" + entries[i] + "\r\n";
        }
        return list;
    }
    QStringList Messages() const {
        QStringList texts;
        for (const ScriptedDialogs::Shown& shown : dialogs.shown) {
            texts << shown.text;
        }
        return texts;
    }
    bool MessageShown(const QString& text) const { return Messages().contains(text); }

    // Ends the program as its main does once the window has gone.
    void CancelAndExit(bool asked) {
        // The answer has to be queued before the click, because the click itself brings up the
        // question.
        if (asked) {
            dialogs.Answer(DialogAnswer::Yes);
        }
        Click("按钮1");
        WAIT_UNTIL(WindowGone(), WaitMs);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_EQ(MessageShown(CloseWhileDownloading), asked);
        updater->ExitCleanup();
    }

    // Every story file that was there is whole, and no working file is left anywhere.
    void ExpectNothingLost(const QStringList& replaced = {}) const {
        for (const char* name : {"stories/old.mp3", "stories/a.mp3", "stories/b.mp3"}) {
            if (!replaced.contains(QString::fromUtf8(name))) {
                EXPECT_EQ(run.Read(QString::fromUtf8(name)), OldStory) << name;
            }
        }
        // Stories are written below the run directory and the list in the cache folder, each first
        // under its name with .part added, so both trees are searched, hidden files included.
        for (const QString& folder : {run.Path(), cache.path()}) {
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                EXPECT_FALSE(path.endsWith(".part")) << path.toStdString();
            }
        }
    }

    // This stands before server because server takes its folder from www while it is constructed;
    // as destruction runs in reverse, the folder also outlasts the server.
    QTemporaryDir www;
    LocalHttpServer server{www.path()};
    std::unique_ptr<ServerCheck> realCheck = CreateCurlServerCheck();
};

// For the first three bases the server check passes and the list transfer fails; for the last
// three the check itself fails. One updater goes through all six, so each round also shows that
// the failure before it left the updater able to start again.
TEST_F(HostileServerTest, AListThatBreaksOffEndsWithAMessageAndLeavesTheUpdaterReady) {
    const struct {
        const char* base;
        QString message;
    } cases[] = {
        {"reset/", ListFailed},            // the connection is reset in the middle of the body
        {"stall/", ListFailed},            // the server stops sending after the headers
        {"short/", ListFailed},            // the connection closes before the announced end
        {"status/500/", NoNetwork},        // the server check sees no 200
        {"silent/", NoNetwork},            // the server check gets no answer at all
        {"redirect-chain/40/", NoNetwork}, // redirects that never end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        dialogs.shown.clear();
        UseBase(QString::fromUtf8(c.base));
        Click("下载");
        WAIT_UNTIL(MessageShown(c.message), WaitMs);
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(ListFile()));
        EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
        EXPECT_TRUE(launcher.started.isEmpty());
        ExpectNothingLost();
    }
    CancelAndExit(false);
    ExpectNothingLost();
}

TEST_F(HostileServerTest, TheUserCanCancelAListThatNeverEndsOrStalls) {
    for (const char* base : {"endless/", "stall/", "slow/"}) {
        SCOPED_TRACE(base);
        MakeUpdater(&QuickTransfer, realCheck.get());
        exitCodes.clear();
        UseBase(QString::fromUtf8(base));
        Click("下载");
        WAIT_UNTIL(updater->state.transferObject->TransferredBytes() > 0, WaitMs);
        CancelAndExit(false);
        EXPECT_FALSE(QFileInfo::exists(ListFile()));
        ExpectNothingLost();
    }
}

TEST_F(HostileServerTest, FailedEntriesKeepTheirOldFilesAndTheQueueGoesOn) {
    UseBase(QString());
    run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
    ServeList(List("7", {Entry("stories|断开", "reset/a.mp3"), Entry("stories|停住", "stall/b.mp3"),
                         Entry("stories|缺失", "status/404/old.mp3"),
                         Entry("stories|太短", "short/old.mp3"), Entry("..|跳出", "files/new.mp3"),
                         Entry("stories|部分", "partial/old.mp3"),
                         Entry("stories|新", "files/new.mp3")}));
    Click("下载");
    WAIT_UNTIL(WindowGone(), WaitMs);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
    EXPECT_EQ(Messages(), QStringList{Incomplete(6)});
    EXPECT_EQ(ReadSetting("软件版本", "版本"), "1");
    EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(run.Path()).path() + "/new.mp3"));
    updater->ExitCleanup();
    ExpectNothingLost();
}

TEST_F(HostileServerTest, TheUserCanCancelAnEntryThatNeverEnds) {
    UseBase(QString());
    ServeList(
        List("2", {Entry("stories|无尽", "endless/a.mp3"), Entry("stories|新", "files/new.mp3")}));
    Click("下载");
    WAIT_UNTIL(updater->state.transferObject->TransferredBytes() > 100000, WaitMs);
    // The first question is answered No: the download goes on.
    Click("按钮1");
    EXPECT_EQ(Messages(), QStringList{CloseWhileDownloading});
    EXPECT_FALSE(WindowGone());
    CancelAndExit(true);
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    EXPECT_FALSE(QFileInfo::exists(run.File("stories/new.mp3")));
    EXPECT_TRUE(launcher.started.isEmpty());
    ExpectNothingLost();
}

// Lists far beyond what a maker writes, up to the largest list the updater takes: the update
// still runs to its end.
TEST_F(HostileServerTest, HugeListsAndLinesAndBytesOfNoEncodingStillUpdate) {
    // Five such lines stay below the bound of the list.
    const QByteArray longLine(800 << 10, 'x');
    const QByteArray head = List("1", {Entry("stories|新", "files/new.mp3")});
    QByteArray nearlyFourMegabytes = head + "[junk]\r\n";
    while (nearlyFourMegabytes.size() < MaxListBytes - 200) {
        nearlyFourMegabytes += "key=" + QByteArray(94, 'v') + "\r\n";
    }
    const QByteArray noEncoding = "\xff\xfe\x80\x81\x30\xff";
    const struct {
        const char* name;
        QByteArray list;
        QString base;
        int failed;
    } cases[] = {
        {"NearlyFourMegabytes", nearlyFourMegabytes, QString(), 0},
        {"FourMegabytesOfEmptyLines", head,
         QStringLiteral("padded/%1/").arg(MaxListBytes - head.size()), 0},
        {"LongLines",
         List("4", {"stories|" + longLine + Entry("", "files/new.mp3"),
                    "stories|长*http://127.0.0.1:1/d/" + longLine, longLine,
                    Entry("stories|" + longLine, "files/new.mp3")}) +
             "junk=" + longLine + "\r\n",
         QString(), 2},
        {"NeitherUtf8NorGbk",
         List("3",
              {Entry("stories" + noEncoding + "|" + noEncoding, "files/new.mp3"),
               noEncoding + "|" + noEncoding + "*" + server.Url("files/").toUtf8() + noEncoding,
               noEncoding}) +
             "[" + noEncoding + "]\r\n" + noEncoding + "=" + noEncoding + "\r\n",
         QString(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeUpdater(&QuickTransfer, realCheck.get());
        exitCodes.clear();
        launcher.started.clear();
        dialogs.shown.clear();
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        QFile::remove(run.File("stories/new.mp3"));
        UseBase(c.base);
        ServeList(c.list);
        Click("下载");
        WAIT_UNTIL(WindowGone(), WaitMs);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
        EXPECT_EQ(ReadSetting("软件版本", "版本"), c.failed == 0 ? "2" : "1");
        EXPECT_EQ(Messages(), QStringList{c.failed == 0 ? Complete : Incomplete(c.failed)});
        if (qstrcmp(c.name, "NeitherUtf8NorGbk") != 0) {
            EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
        }
        updater->ExitCleanup();
        ExpectNothingLost();
    }
}

// A list that this run did not fetch, a version that is no plain number and a list beyond
// four megabytes are never acted on: nothing is fetched or recorded, and the updater is ready
// for another click.
TEST_F(HostileServerTest, ListsThatCannotBeUsedFetchAndRecordNothing) {
    const QByteArray entries =
        "Quantity=1\r\n[uptest]\r\nUpweb1=" + Entry("stories|新", "files/new.mp3") + "\r\n";
    const QByteArray good = "[upver]\r\nver=2\r\n" + entries;
    const struct {
        const char* name;
        QByteArray served; // empty: the server has no list
        QString base;
    } cases[] = {
        {"StaleListsOfThisAndAnotherInstallation", QByteArray(), QString()},
        {"HugeVersion", "[upver]\r\nver=2." + QByteArray(20 << 20, '7') + "\r\n" + entries,
         QString()},
        {"MegabyteVersion", "[upver]\r\nver=2." + QByteArray(1 << 20, '7') + "\r\n" + entries,
         QString()},
        {"VersionThatIsNoPlainNumber", "[upver]\r\nver=2;rm -rf\r\n" + entries, QString()},
        {"JustOverFourMegabytes", good,
         QStringLiteral("padded/%1/").arg(MaxListBytes + 1 - good.size())},
        {"HundredMegabytesOfEmptyLines", good, QStringLiteral("padded/%1/").arg(100 << 20)},
    };
    TempRunDir other;
    SetRunDirectory(run.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        UseBase(c.base);
        QFile::remove(www.filePath("updata/zqupdata.txt"));
        if (!c.served.isEmpty()) {
            ServeList(c.served);
        }
        for (const QString& folder : {other.Path(), run.Path()}) {
            SetRunDirectory(folder);
            QDir().mkpath(QFileInfo(ListFile()).path());
            WriteList(good);
        }
        Click("下载");
        WAIT_UNTIL(MessageShown(ListFailed), WaitMs);
        EXPECT_EQ(Messages(), QStringList{ListFailed});
        EXPECT_TRUE(Control<QPushButton>("下载")->isEnabled());
        EXPECT_TRUE(updater->state.updateQueue.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(run.File("stories/new.mp3")));
        EXPECT_EQ(run.Read("设置.ini"), QByteArray("[软件版本]\r\n版本=1\r\n"));
        EXPECT_LE(QFileInfo(ListFile()).size(), MaxListBytes);
        EXPECT_TRUE(launcher.started.isEmpty());
        ExpectNothingLost();
    }
    CancelAndExit(false);
}

TEST_F(HostileServerTest, AQuantityOfTheLargestIntegerCanBeCancelled) {
    UseBase(QString());
    ServeList(List("2147483647", {Entry("stories|新", "files/new.mp3")}));
    Click("下载");
    WAIT_EQ(run.Read("stories/new.mp3"), NewStory, WaitMs);
    // The items from 2 on have no Upweb key, so passing 2 shows the updater walking through empty
    // entries.
    WAIT_UNTIL(updater->state.currentItem > 2, WaitMs);
    // The total in the counter is the size of the queue, which is held to 10000, and not the
    // announced 2147483647.
    const QString counter = Control<QLabel>("标签3")->text();
    EXPECT_TRUE(counter.endsWith("/" + QString::number(updater->state.updateQueue.size())))
        << counter.toStdString();
    CancelAndExit(true);
    EXPECT_EQ(ReadSetting("软件版本", "版本"), QString());
    ExpectNothingLost();
}

// The disk is full once a file reaches a megabyte: a body that never ends fails there, its
// working file goes, and what the run directory held stays whole.
TEST_F(HostileServerTest, AFullDiskFailsTheEndlessTransferAndDamagesNothing) {
    const struct {
        const char* name;
        const char* base;
        QString message;
    } cases[] = {
        {"EndlessList", "endless/", ListFailed},
        {"EndlessEntry", "", Incomplete(1)},
    };
    ServeList(
        List("2", {Entry("stories|无尽", "endless/a.mp3"), Entry("stories|新", "files/new.mp3")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        UseBase(QString::fromUtf8(c.base));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CACHE_HOME", cache.path());
        child.setProcessEnvironment(environment);
        child.start(UPDATE_IN_CHILD, {run.Path(), QString::number(1 << 20)});
        ASSERT_TRUE(child.waitForFinished(WaitMs + 10000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("message " + c.message)) << output.toStdString();
        EXPECT_FALSE(output.contains("still running"));
        ExpectNothingLost();
        if (c.base[0] == 0) {
            EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
            EXPECT_EQ(ReadSetting("软件版本", "版本"), "1");
            EXPECT_TRUE(output.contains("start Mirelo.exe")) << output.toStdString();
        } else {
            EXPECT_EQ(ReadSetting("软件版本", "版本"), "1");
            EXPECT_FALSE(QFileInfo::exists(ListFile()));
        }
    }
}

// A NUL cuts a name where the kernel reads it: "Tavrin.ini\0" would name the updater's own
// settings, whose key decides which post-update program runs, and "Mirelo\0" a program of the
// server's that the updater would start. The player's settings are never replaced either; its
// help page is.
TEST_F(HostileServerTest, NamesHoldingANulOrAControlCharacterReplaceNothing) {
    UseBase(QString());
    const QByteArray ownSettings = run.Read("Tavrin.ini");
    run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
    const QByteArray nul(1, '\0');
    const QString nulText(QChar(u'\0'));
    QFile help(www.filePath("files/help.htm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<p>new help</p>");
    help.close();
    ServeList(List(
        "9",
        {Entry("|坏", "large/Tavrin.ini" + nulText), Entry("|坏", "large/Mirelo" + nulText),
         Entry("|坏", "large/设置.ini" + nulText + ".mp3"), Entry("|坏", "large/设置.ini"),
         Entry("|帮助", "files/help.htm"), Entry("stories/old.mp3" + nul + "|坏", "large/x.mp3"),
         Entry("stories|坏", "large/old.mp3" + nulText + "x"),
         Entry("stories|坏", "large/a.mp3\x01"), Entry("stories|新", "files/new.mp3")}));
    Click("下载");
    WAIT_UNTIL(WindowGone(), WaitMs);
    EXPECT_EQ(Messages(), QStringList{Incomplete(7)});
    EXPECT_EQ(run.Read("help.htm"), "<p>new help</p>");
    EXPECT_EQ(run.Read("Tavrin.ini"), ownSettings);
    EXPECT_EQ(ReadSetting("软件版本", "版本"), "1");
    EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
    EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
    updater->ExitCleanup();
    ExpectNothingLost();
    QStringList top =
        QDir(run.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    top.sort();
    EXPECT_EQ(top, QStringList({"Tavrin.ini", "help.htm", "stories", "设置.ini"}));
}

// Qt reads qt.conf (and qt6.conf) beside the program, which may send its plugin search and
// its translations anywhere: a server's would load code of its own at the next start. Neither is
// ever written beside the programs; in a folder of stories it is a file like any other.
TEST_F(HostileServerTest, NoQtConfigurationIsWrittenBesideThePrograms) {
    UseBase(QString());
    run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
    for (const char* name : {"qt.conf", "qt6.conf", "QT.conf"}) {
        QFile file(www.filePath("files/" + QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Paths]\nPrefix=stories\nPlugins=.\n");
    }
    ServeList(List("5", {Entry("|坏", "files/qt.conf"), Entry("|坏", "files/qt6.conf"),
                         Entry("stories/..|坏", "files/qt.conf"), Entry("|坏", "files/QT.conf"),
                         Entry("stories|新", "files/qt.conf")}));
    Click("下载");
    WAIT_UNTIL(WindowGone(), WaitMs);
    EXPECT_EQ(Messages(), QStringList{Incomplete(4)});
    EXPECT_TRUE(QFileInfo::exists(run.File("stories/qt.conf")));
    updater->ExitCleanup();
    ExpectNothingLost();
    QStringList top =
        QDir(run.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    top.sort();
    EXPECT_EQ(top, QStringList({"Tavrin.ini", "stories", "设置.ini"}));
}

} // namespace
