// The real updater against a real server, one entry at a time failing or pausing: a failure is
// never reported as success, nothing of the user's is deleted, and no empty folder stays behind.
#include "shared/settings.h"
#include "tests/support/curl_test_environment.h"
#include "tests/support/local_http_server.h"
#include "tests/support/wait_until.h"
#include "tests/updater/updater_test_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.left(200).toStdString() << '"';
}

namespace {

constexpr int WaitMs = 30000;
const QString Complete =
    QStringLiteral("升级数据已经全部下载完成！\r\n以后的升级消息请留意我们的论坛。");
const QByteArray NewStory = "a new story from the server";

QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

QString Incomplete(int failed) {
    return QStringLiteral("升级没有完成：有%1个文件没有下载成功，请稍后再次升级。").arg(failed);
}

class EntryFailureTest : public UpdaterTest {
  protected:
    void SetUp() override {
        UpdaterTest::SetUp();
        ASSERT_TRUE(server.IsRunning());
        MakeUpdater(&CreateCurlTransfer, realCheck.get());
        exitCodes.clear();
        run.Write("Tavrin.ini", ("[Server]\nBaseAddress=" + server.Url() + "\n").toUtf8());
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        QDir().mkpath(www.filePath("files"));
        QFile file(www.filePath("files/new.mp3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(NewStory);
    }
    void TearDown() override { updater.reset(); }

    // A list of version 2 with these entries: subfolder "|" name, then a path on the server.
    void Publish(const QList<std::pair<QByteArray, QString>>& entries) const {
        QByteArray list = "[upver]\r\nver=2\r\nQuantity=" + QByteArray::number(entries.size()) +
                          "\r\n[uptest]\r\n";
        for (qsizetype i = 0; i < entries.size(); ++i) {
            list += "Upweb" + QByteArray::number(i + 1) + "=" + entries[i].first + "*" +
                    server.Url(entries[i].second).toUtf8() + "\r\n";
        }
        QDir().mkpath(www.filePath("updata"));
        QFile file(www.filePath("updata/zqupdata.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list);
    }
    void UpdateToTheEnd() {
        Click("下载");
        WAIT_UNTIL(WindowGone(), WaitMs);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        updater->ExitCleanup();
    }
    QString Version() const { return ReadSetting("软件版本", "版本"); }
    QStringList FilesAndFolders() const {
        QStringList names;
        QDirIterator it(run.Path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            names << QDir(run.Path()).relativeFilePath(it.next());
        }
        names.sort();
        return names;
    }

    QTemporaryDir www;
    LocalHttpServer server{www.path()};
    std::unique_ptr<ServerCheck> realCheck = CreateCurlServerCheck();
};

TEST_F(EntryFailureTest, AFailedOrSkippedEntryKeepsTheVersionAndSaysSo) {
    const struct {
        const char* what;
        QList<std::pair<QByteArray, QString>> entries;
        int failed;
    } cases[] = {
        {"one missing",
         {{"stories|缺失", "files/missing.mp3"}, {"stories|新", "files/new.mp3"}},
         1},
        {"missing and skipped",
         {{"stories|缺失", "files/missing.mp3"},
          {"..|跳出", "files/new.mp3"},
          {"stories|新", "files/new.mp3"}},
         2},
        {"short and cut off",
         {{"stories|太短", "short/x.mp3"}, {"stories|断开", "reset/y.mp3"}},
         2},
        {"all arrive", {{"stories|新", "files/new.mp3"}, {"more|新", "files/new.mp3"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeUpdater(&CreateCurlTransfer, realCheck.get());
        exitCodes.clear();
        launcher.started.clear();
        dialogs.shown.clear();
        QFile::remove(run.File("stories/new.mp3"));
        run.Write("设置.ini", "[软件版本]\r\n版本=1\r\n");
        Publish(c.entries);
        UpdateToTheEnd();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, c.failed == 0 ? Complete : Incomplete(c.failed));
        EXPECT_EQ(dialogs.shown[0].title, QString());
        EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::None);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
        EXPECT_EQ(Version(), c.failed == 0 ? "2" : "1");
        EXPECT_EQ(launcher.started, QStringList{"Mirelo.exe"});
        EXPECT_FALSE(QFileInfo::exists(ListFile()));
        if (c.entries.back().second == "files/new.mp3") {
            EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
        }
    }
}

// A server that pauses for six seconds in the middle of the body still delivers the story.
TEST_F(EntryFailureTest, APauseOfTheServerInTheMiddleOfTheBodyDoesNotLoseTheStory) {
    Publish({{"stories|停顿", "pause/a.mp3?size=100000&sent=40000&pause=6000"}});
    UpdateToTheEnd();
    EXPECT_EQ(run.Read("stories/a.mp3?size=100000&sent=40000&pause=6000"), PatternBytes(100000));
    EXPECT_EQ(Version(), "2");
}

// The working file has the announced length from the start, so the second figure is the file's
// whole size while the first one grows.
TEST_F(EntryFailureTest, TheKilobyteLabelShowsReceivedOverTheWholeFile) {
    Publish({{"stories|停住", "stall/a.mp3?size=1048576&sent=300000"}});
    Click("下载");
    WAIT_UNTIL(updater->state.transferObject->TransferredBytes() == 300000, WaitMs);
    const auto shown = [this] {
        return Window() ? Control<QLabel>("透明标签1")->text() : QString();
    };
    WAIT_EQ(shown(), QStringLiteral("293KB/1024KB"), WaitMs);
    EXPECT_EQ(Control<QProgressBar>("进度条")->value(), 29);
    dialogs.Answer(DialogAnswer::Yes);
    Click("按钮1");
    WAIT_UNTIL(WindowGone(), WaitMs);
    updater->ExitCleanup();
    EXPECT_EQ(FilesAndFolders(), Sorted({"Tavrin.ini", "设置.ini"}));
}

// The user's own files beside the target, whatever their names, are never touched; the working
// file has a name of its own.
TEST_F(EntryFailureTest, TheUsersFilesBesideTheTargetSurviveTheDownload) {
    const QByteArray mine = "the user's own file";
    for (const char* name : {"stories/new.mp3.part", "stories/.new.mp3.part", "stories/a.mp3.part",
                             "stories/.a.mp3.part"}) {
        run.Write(QString::fromUtf8(name), mine);
    }
    Publish({{"stories|停住", "stall/a.mp3"}, {"stories|新", "files/new.mp3"}});
    Click("下载");
    const QString stories = QDir(run.Path()).canonicalPath() + "/stories";
    WAIT_UNTIL(updater->state.currentItem == 1 &&
                   QFileInfo(updater->state.transferObject->TransferFileName()).absolutePath() ==
                       stories,
               WaitMs);
    WAIT_UNTIL(updater->state.transferObject->TransferredBytes() > 0, WaitMs);
    const QString working = updater->state.transferObject->TransferFileName();
    EXPECT_TRUE(QFileInfo(working).fileName().startsWith('.')) << working.toStdString();
    for (const char* name : {"stories/a.mp3.part", "stories/.a.mp3.part"}) {
        EXPECT_EQ(run.Read(QString::fromUtf8(name)), mine) << name;
        EXPECT_NE(QFileInfo(working).fileName(), QFileInfo(QString::fromUtf8(name)).fileName());
    }
    // The stalled entry is given up by hand; the next one still arrives.
    updater->state.transferObject->ReleaseTransfer();
    WAIT_UNTIL(WindowGone(), WaitMs);
    updater->ExitCleanup();
    EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
    for (const char* name : {"stories/new.mp3.part", "stories/.new.mp3.part", "stories/a.mp3.part",
                             "stories/.a.mp3.part"}) {
        EXPECT_EQ(run.Read(QString::fromUtf8(name)), mine) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(working));
}

TEST_F(EntryFailureTest, FoldersMadeForAFailedEntryGoAgainWhenEmpty) {
    run.Write("old/kept.mp3", "x");
    Publish({{"新/深/层|缺失", "files/missing.mp3"},
             {"old/新|缺失", "files/missing.mp3"},
             {"..|跳出", "files/new.mp3"},
             {"新|新", "files/new.mp3"}});
    UpdateToTheEnd();
    EXPECT_EQ(FilesAndFolders(),
              Sorted({"Tavrin.ini", "新", "新/new.mp3", "old", "old/kept.mp3", "设置.ini"}));
}

// Ending the updater in the middle of an entry, by 取消 or the close box, takes the folders made
// for that entry along once the transfer's working file has gone.
TEST_F(EntryFailureTest, FoldersMadeForAnEntryThatIsCancelledGoToo) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "取消");
        MakeUpdater(&CreateCurlTransfer, realCheck.get());
        exitCodes.clear();
        Publish({{"新\\深\\层|停住", "stall/a.mp3"}});
        Click("下载");
        WAIT_UNTIL(updater->state.downloading == 1 &&
                       updater->state.transferObject->TransferFileName().contains("/层/.a.mp3"),
                   WaitMs);
        ASSERT_TRUE(QFileInfo(run.File("新/深/层")).isDir());
        dialogs.Answer(DialogAnswer::Yes);
        if (closeBox) {
            Window()->close();
        } else {
            Click("按钮1");
        }
        WAIT_UNTIL(WindowGone(), WaitMs);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_EQ(FilesAndFolders(), Sorted({"Tavrin.ini", "设置.ini"}));
    }
}

// A disk without room for the announced length fails the entry before anything is written,
// instead of filling the disk up to the last byte and waiting for the server.
TEST_F(EntryFailureTest, ADiskWithoutRoomFailsTheEntryAtOnce) {
    Publish(
        {{"stories|大", "stall/big.mp3?size=2097152&sent=1024"}, {"stories|新", "files/new.mp3"}});
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", cache.path());
    child.setProcessEnvironment(environment);
    // The watchdog is shorter than the time a stalled transfer is given.
    child.start(UPDATE_IN_CHILD, {run.Path(), QString::number(1 << 20), "20000"});
    ASSERT_TRUE(child.waitForFinished(WaitMs + 10000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("message " + Incomplete(1))) << output.toStdString();
    EXPECT_FALSE(output.contains("still running"));
    EXPECT_EQ(run.Read("stories/new.mp3"), NewStory);
    EXPECT_EQ(Version(), "1");
    EXPECT_EQ(FilesAndFolders(), Sorted({"stories", "stories/new.mp3", "Tavrin.ini", "设置.ini"}));
}

// Behind an https base address every file comes over https: an entry over http and one whose
// redirect falls back to http fail, reach no plain server and leave no folder; redirects within
// https arrive.
TEST_F(EntryFailureTest, BehindAnHttpsBaseOnlyHttpsBringsAFile) {
    LocalHttpServer tls(www.path(), LocalHttpServer::Protocol::Https);
    ASSERT_TRUE(tls.IsRunning());
    const QString certificate = tls.CertificateFile();
    MakeUpdater([certificate] { return CreateCurlTransferTrusting(certificate, 30000); });
    exitCodes.clear();
    run.Write("Tavrin.ini", ("[Server]\nBaseAddress=" + tls.Url() + "\n").toUtf8());
    // The redirect's target is percent-encoded, so that the file name is the text after the
    // route's folder.
    const auto redirect = [&tls](const QString& to) {
        return tls.Url("redirect/new.mp3?to=" + QString::fromLatin1(QUrl::toPercentEncoding(to)))
            .toUtf8();
    };
    const QByteArray entries[] = {
        "stories|新*" + tls.Url("files/new.mp3").toUtf8(),
        "more|转向*" + redirect("/files/new.mp3"),
        "down|降级*" + redirect(server.Url("files/new.mp3")),
        "plain|明文*" + server.Url("files/new.mp3").toUtf8(),
    };
    QByteArray list = "[upver]\r\nver=2\r\nQuantity=4\r\n[uptest]\r\n";
    for (int i = 0; i < 4; ++i) {
        list += "Upweb" + QByteArray::number(i + 1) + "=" + entries[i] + "\r\n";
    }
    QDir().mkpath(www.filePath("updata"));
    QFile file(www.filePath("updata/zqupdata.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();
    UpdateToTheEnd();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, Incomplete(2));
    EXPECT_EQ(Version(), "1");
    const QString redirected = "more/new.mp3?to=%2Ffiles%2Fnew.mp3";
    EXPECT_EQ(FilesAndFolders(),
              Sorted({"more", redirected, "stories", "stories/new.mp3", "Tavrin.ini", "设置.ini"}));
    EXPECT_EQ(run.Read(redirected), NewStory);
    EXPECT_EQ(server.Requests(), QStringList());
}

} // namespace
