/*
 * Runs whole updates of the real updater against a local HTTP server and checks what they leave
 * behind. A test publishes a list and its files into the served folder, clicks the upgrade button
 * through QueueRun and waits until the window is gone. Then it looks at the run directory, the
 * recorded version, the messages, the started program and the exit code. Publishing has to come
 * before the click, since the updater fetches the list from that folder. The fixture's site is
 * shared by the runs of one test, while each run has its own run directory and cache.
 */
#include "shared/encoding.h"
#include "shared/run_directory.h"
#include "shared/settings.h"
#include "tests/support/curl_test_environment.h"
#include "tests/support/local_http_server.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/wait_until.h"
#include "tests/updater/minisign_test_key.h"
#include "tests/updater/updater_test_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <optional>
#include <set>

namespace {

// Expected also when the post-update program is refused: the message speaks of the files that
// arrived, not of what is started afterwards.
const QString Complete = QStringLiteral("升级数据已经全部下载完成！\r\n"
                                        "以后的升级消息请留意我们的论坛。");
// The volume setting has nothing to do with updates. It is here so that a comparison of the whole
// file also notices a change outside the version section.
const QByteArray InstalledSettings = EncodeGb18030("[软件版本]\r\n版本=1.05\r\n"
                                                   "[界面布局]\r\n音量位置=35\r\n");

// One entry of the list. An empty subfolder puts the file into the run directory itself. The saved
// file takes its name from the end of remote, not from name: 小红帽 with stories/xiaohongmao.mp3 in
// 童话故事 arrives as 童话故事/xiaohongmao.mp3.
struct Published {
    const char* subfolder;
    const char* name;
    const char* remote;
    std::optional<QByteArray> bytes; // none: the server answers 404
};

// Notes what the window shows when a message comes.
class WatchingDialogs : public ScriptedDialogs {
  public:
    // Notes the label before handing over to the scripted answer, so the text is the one that
    // stood there as the message came.
    DialogAnswer Show(QWidget* parent, const QString& text, const QString& title, DialogIcon icon,
                      DialogButtons buttons) override {
        statusAtMessage << (watched ? watched->text() : QString());
        return ScriptedDialogs::Show(parent, text, title, icon, buttons);
    }
    // Null until QueueRun has started the updater. A message before that notes an empty string, so
    // the texts still line up with the messages.
    QLabel* watched = nullptr;
    QStringList statusAtMessage;
};

// The real updater against a real HTTP server, in a fresh run directory and scratch folder.
class QueueRun {
  public:
    enum Folder { PlainRunDirectory, NoUtf8RunDirectory };

    // Prepares the cache, the run directory and both settings files before Start, so that the
    // updater finds them in place. The base address is used twice: in Tavrin.ini for the updater
    // and in Publish for the addresses of the entries.
    explicit QueueRun(const QString& siteFolder, const QString& baseAddress,
                      const QString& publicKey = QString(), Folder folder = PlainRunDirectory)
        : site_(siteFolder), base_(baseAddress) {
        // Qt takes its cache folder on Linux from this variable, so it has to be set before the
        // updater is made. The user's own cache stays out of the test.
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        // Has to come before the settings are written: WriteInRunDirectory chooses its target by
        // whether noUtf8 is set.
        if (folder == NoUtf8RunDirectory) {
            noUtf8 = std::make_unique<NoUtf8Folder>(run.Path());
            SetRunDirectory(noUtf8->Path());
        }
        QByteArray settings = "[Server]\nBaseAddress=" + baseAddress.toUtf8() + "\n";
        // Without a key the whole section is left out, which is the "no key" case of the signature
        // test.
        if (!publicKey.isEmpty()) {
            settings += "[Authenticity]\nPublicKey=" + publicKey.toUtf8() + "\n";
        }
        WriteInRunDirectory("Tavrin.ini", settings);
        WriteInRunDirectory("设置.ini", InstalledSettings);
        // The server check and the transfers are the real curl ones. Dialogs, launcher and exit
        // only record, so no message box blocks the test and no program is started.
        serverCheck = CreateCurlServerCheck();
        updater = std::make_unique<Updater>(&CreateCurlTransfer, *serverCheck, dialogs, launcher,
                                            [this](int code) { exitCodes.push_back(code); });
        updater->Start();
        dialogs.watched = updater->window()->statusLabel;
        // Samples the labels on the timer's ticks. A text that comes and goes between two ticks is
        // missed, so tests may ask for a text that stays long enough but not for a complete
        // sequence.
        QObject::connect(updater->window()->progressTimer, &QTimer::timeout, [this] {
            if (updater->window()) {
                counters.insert(updater->window()->itemCounter->text());
                kilobytes.insert(updater->window()->kilobyteLabel->text());
            }
        });
    }

    // Writes to the folder the updater was pointed at, which is below run but not run's own when
    // noUtf8 is set.
    void WriteInRunDirectory(const QString& relative, const QByteArray& bytes) const {
        if (noUtf8) {
            noUtf8->Write(relative, bytes);
        } else {
            run.Write(relative, bytes);
        }
    }

    // The list, in GBK as the maker's tools write it, and the files it names.
    void Publish(const char* version, const std::vector<Published>& entries) const {
        // Quantity is the number of entries, including those the server will answer with 404.
        QString list = QStringLiteral("[upver]\r\nver=%1\r\nQuantity=%2\r\n[uptest]\r\n")
                           .arg(QString::fromLatin1(version))
                           .arg(entries.size());
        int number = 0;
        for (const Published& e : entries) {
            const QString remote = QString::fromUtf8(e.remote);
            // Entry 1 of the first test becomes "Upweb1=童话故事|小红帽* ", then the address, a space and
            // the line end; the updater has to cope with both spaces. Base and remote are joined
            // as they are, so the base must end in a slash. The last four values go in with one
            // arg call, so a percent sign in them is not taken for a place marker.
            list +=
                QStringLiteral("Upweb%1=%2|%3* %4%5 \r\n")
                    .arg(++number)
                    .arg(QString::fromUtf8(e.subfolder), QString::fromUtf8(e.name), base_, remote);
            // An earlier run of the same test may have left this file on the shared site. Without
            // the removal an entry without bytes would be served instead of answered with 404.
            QFile::remove(site_ + "/" + remote);
            if (e.bytes) {
                WriteFile(site_ + "/" + remote, *e.bytes);
            }
        }
        WriteFile(site_ + "/updata/zqupdata.txt", EncodeGb18030(list));
    }

    // Clicks 下载 and waits until the updater has ended.
    void Update() {
        // Only for runs that reach their end: after a failed server check the window stays open,
        // and this would wait the full 60 seconds.
        QTest::mouseClick(updater->window()->upgradeButton, Qt::LeftButton);
        WAIT_UNTIL(updater->window() == nullptr, 60000);
    }

    // Hidden files count too, so a leftover working file shows up even if its name begins with a
    // dot.
    std::set<QString> FilesBelowRunDirectory() const {
        std::set<QString> files;
        QDirIterator it(run.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.insert(QDir(run.Path()).relativeFilePath(it.next()));
        }
        return files;
    }

    // Makes missing parent folders first, as QFile does not. A failed ASSERT_TRUE leaves just this
    // function; the calling test goes on, marked as failed.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir cache;
    TempRunDir run;
    std::unique_ptr<NoUtf8Folder> noUtf8; // the run directory instead of run's own folder
    WatchingDialogs dialogs;
    RecordingLauncher launcher;
    std::unique_ptr<ServerCheck> serverCheck;
    std::vector<int> exitCodes;
    std::set<QString> counters;
    std::set<QString> kilobytes;
    // Declared after the dialogs, the launcher, the server check and the sets its callbacks fill,
    // so it is destroyed before them. Moving it up would leave it with references to dead members.
    std::unique_ptr<Updater> updater;

  private:
    QString site_;
    QString base_;
};

// Makes bytes that can be worked out again and differ by seed. The i / 253 term keeps the pattern
// from repeating every 256 bytes: with seed 1, byte 0 is 7 and byte 256 is 8, so a block written
// at the wrong place is likely to show.
QByteArray Story(int seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 253) & 0xff);
    }
    return bytes;
}

// The site is declared before the server because the server is constructed with its path.
class UpdateQueueTest : public ::testing::Test {
  protected:
    QTemporaryDir site;
    LocalHttpServer server{site.path()};
};

// A story that did not arrive keeps the installed version, so that the next update fetches it.
TEST_F(UpdateQueueTest,
       WholeQueueFetchesEveryFileKeepsTheVersionForTheMissingOneAndStartsThePlayer) {
    ASSERT_TRUE(server.IsRunning());
    QueueRun r(site.path(), server.Url());
    const QByteArray littleRed = Story(1, 20000);
    const QByteArray tigers = Story(2, 7777);
    const QByteArray tortoise = Story(3, 300000);
    r.Publish("1.10", {
                          {"童话故事", "小红帽", "stories/xiaohongmao.mp3", littleRed},
                          {"儿歌", "两只老虎", "songs/liangzhilaohu.mp3", tigers},
                          {"童话故事", "丢失的故事", "stories/missing.mp3", std::nullopt},
                          {"新故事", "龟兔赛跑", "stories/guitusaipao.mp3", tortoise},
                      });
    r.run.Write("童话故事/小白兔.mp3", "kept");
    // Taken after the settings and the old story are written, so that only what the update brings
    // counts as added.
    const std::set<QString> before = r.FilesBelowRunDirectory();

    r.Update();

    EXPECT_EQ(r.exitCodes, std::vector<int>{0});
    std::set<QString> added;
    for (const QString& file : r.FilesBelowRunDirectory()) {
        if (!before.count(file)) {
            added.insert(file);
        }
    }
    const std::set<QString> expected = {"童话故事/xiaohongmao.mp3", "儿歌/liangzhilaohu.mp3",
                                        "新故事/guitusaipao.mp3"};
    EXPECT_EQ(added, expected);
    EXPECT_EQ(r.run.Read("童话故事/xiaohongmao.mp3"), littleRed);
    EXPECT_EQ(r.run.Read("儿歌/liangzhilaohu.mp3"), tigers);
    EXPECT_EQ(r.run.Read("新故事/guitusaipao.mp3"), tortoise);
    EXPECT_EQ(r.run.Read("童话故事/小白兔.mp3"), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo(r.run.File("儿歌/liangzhilaohu.mp3")).isExecutable());

    // Byte for byte the old file: one missing story is enough to keep 1.05 from becoming 1.10.
    EXPECT_EQ(r.run.Read("设置.ini"), InstalledSettings);
    EXPECT_FALSE(QFileInfo::exists(ListFilePath()));
    EXPECT_EQ(r.launcher.started, QStringList{"Mirelo.exe"});

    ASSERT_EQ(r.dialogs.shown.size(), 1);
    EXPECT_EQ(r.dialogs.shown[0].text,
              QStringLiteral("升级没有完成：有1个文件没有下载成功，请稍后再次升级。"));
    EXPECT_EQ(r.dialogs.shown[0].title, QString());
    EXPECT_EQ(r.dialogs.shown[0].icon, DialogIcon::None);
    EXPECT_EQ(r.dialogs.statusAtMessage, QStringList{"请稍等……"});
    // The counter goes on to the last entry although the third one failed.
    EXPECT_TRUE(r.counters.count("4/4"));
    for (const QString& counter : r.counters) {
        EXPECT_TRUE(QStringList({"1/4", "2/4", "3/4", "4/4"}).contains(counter))
            << counter.toStdString();
    }
}

// The program starts only if the folder updata exists, a key is configured, the signature fits the
// bytes and its trusted comment names the version of the list. The cases each spoil one of these.
// The update itself succeeds in all of them, so version and message stay the same.
TEST_F(UpdateQueueTest, PostUpdateProgramStartsOnlyFromTheFolderCaseWithAGoodSignature) {
    ASSERT_TRUE(server.IsRunning());
    const MakerKey maker;
    const QByteArray program = "#!/bin/sh\necho post-update\n";
    // Its content does not matter; its subfolder is what makes the folder updata.
    const Published readme = {"updata", "升级说明", "post/readme.txt", QByteArray("read me")};
    const Published exe = {"", "升级程序", "post/updata.exe", program};
    const QByteArray forThisList = "file:updata.exe ver:3";
    const Published goodSig = {"", "签名", "post/updata.exe.minisig",
                               maker.Signature(program, "ED", forThisList)};
    // A well-formed signature by the right key, but over a program with one more line than the one
    // served.
    const Published badSig = {"", "签名", "post/updata.exe.minisig",
                              maker.Signature(program + "# other\n", "ED", forThisList)};
    // Good signatures of the same key, but not for this list: an older one, and one whose
    // trusted comment names no version.
    const Published olderSig = {"", "签名", "post/updata.exe.minisig",
                                maker.Signature(program, "ED", "file:updata.exe ver:2")};
    const Published plainSig = {"", "签名", "post/updata.exe.minisig",
                                maker.Signature(program, "ED", "timestamp:1\tfile:updata.exe")};
    // The cases "a plain file named updata" and "folder Updata" need a file system that tells
    // upper from lower case and show that neither will do for the folder.
    const struct {
        const char* what;
        std::vector<Published> entries;
        bool withKey;
        const char* started;
    } cases[] = {
        {"folder and good signature", {readme, exe, goodSig}, true, "updata.exe"},
        {"no folder", {exe, goodSig}, true, "Mirelo.exe"},
        {"a plain file named updata",
         {{"", "x", "post/updata", QByteArray("file")}, exe, goodSig},
         true,
         "Mirelo.exe"},
        {"folder Updata",
         {{"Updata", "x", "post/x.txt", QByteArray("x")}, exe, goodSig},
         true,
         "Mirelo.exe"},
        {"bad signature", {readme, exe, badSig}, true, "Mirelo.exe"},
        {"signature for an older list", {readme, exe, olderSig}, true, "Mirelo.exe"},
        {"signature without a version", {readme, exe, plainSig}, true, "Mirelo.exe"},
        {"missing signature", {readme, exe}, true, "Mirelo.exe"},
        {"no key", {readme, exe, goodSig}, false, "Mirelo.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run directory for each case; otherwise the folder updata of the first case would
        // still be there in the next.
        QueueRun r(site.path(), server.Url(), c.withKey ? maker.PublicKeyText() : QString());
        r.Publish("3", c.entries);
        r.Update();
        EXPECT_EQ(r.launcher.started, QStringList{QString::fromLatin1(c.started)});
        EXPECT_EQ(r.exitCodes, std::vector<int>{0});
        EXPECT_EQ(ReadSetting("软件版本", "版本"), QStringLiteral("3"));
        EXPECT_EQ(r.dialogs.shown.value(0).text, Complete);
        const QFileInfo updata(r.run.File("updata.exe"));
        ASSERT_TRUE(updata.isFile());
        // A refused program stays on disk as a plain file. The executable bit comes only with the
        // decision to start it.
        EXPECT_EQ(updata.isExecutable(), QString::fromLatin1(c.started) == "updata.exe");
    }
}

// An installation unpacked from an old archive into a folder whose name is GBK bytes updates as
// any other: the entries land in it, the version is recorded, the post-update program is checked
// and started.
TEST_F(UpdateQueueTest, AWholeUpdateInARunDirectoryWhoseNameIsNoUtf8) {
    ASSERT_TRUE(server.IsRunning());
    const MakerKey maker;
    const QByteArray program = "#!/bin/sh\necho post-update\n";
    const QByteArray story = Story(4, 300000);
    QueueRun r(site.path(), server.Url(), maker.PublicKeyText(), QueueRun::NoUtf8RunDirectory);
    // A file system may refuse such a name; then the checks below would say nothing about the
    // updater.
    ASSERT_TRUE(r.noUtf8->Made());
    r.Publish("3", {
                       {"童话故事", "龟兔赛跑", "stories/guitusaipao.mp3", story},
                       {"updata", "升级说明", "post/readme.txt", QByteArray("read me")},
                       {"", "升级程序", "post/updata.exe", program},
                       {"", "签名", "post/updata.exe.minisig",
                        maker.Signature(program, "ED", "file:updata.exe ver:3")},
                   });

    r.Update();

    EXPECT_EQ(r.exitCodes, std::vector<int>{0});
    EXPECT_EQ(r.dialogs.shown.value(0).text, Complete);
    EXPECT_EQ(r.noUtf8->Read("童话故事/guitusaipao.mp3"), story);
    EXPECT_EQ(r.noUtf8->Read("updata/readme.txt"), QByteArray("read me"));
    // 300000 bytes are 292.97 KB of 1024 bytes, shown as 293.
    EXPECT_TRUE(r.kilobytes.count("293KB/293KB"));
    EXPECT_EQ(ReadSetting("软件版本", "版本"), QStringLiteral("3"));
    EXPECT_TRUE(r.noUtf8->IsExecutable("updata.exe"));
    EXPECT_EQ(r.launcher.started, QStringList{"updata.exe"});
    EXPECT_FALSE(QFileInfo::exists(ListFilePath()));
}

// Covers a server that answers with an error and one that does not answer at all. In both cases
// the updater stays open and fetches no list.
TEST_F(UpdateQueueTest, BaseAddressThatFailsTheCheckGivesTheMessageAndNoTimer) {
    ASSERT_TRUE(server.IsRunning());
    for (const QString& base :
         {server.Url("status/404/"), server.Url("status/500/"), server.UnreachableUrl()}) {
        SCOPED_TRACE(base.toStdString());
        QueueRun r(site.path(), base);
        r.Publish("3", {{"A", "n", "a.mp3", QByteArray("a")}});
        // Clicked directly, not through Update, because the window is expected to stay. The
        // message is there as soon as the click returns, so the check runs within the click.
        QTest::mouseClick(r.updater->window()->upgradeButton, Qt::LeftButton);
        ASSERT_EQ(r.dialogs.shown.size(), 1);
        EXPECT_EQ(r.dialogs.shown[0].text, QStringLiteral("你没有连接网络或者网络故障！"));
        EXPECT_FALSE(r.updater->window()->listTimer->isActive());
        EXPECT_EQ(r.updater->window()->statusLabel->text(),
                  QStringLiteral("正在查询升级信息......."));
        // Lets the event loop run, so that a transfer or timer started by mistake would have time
        // to leave a list.
        QTest::qWait(200);
        EXPECT_FALSE(QFileInfo::exists(ListFilePath()));
    }
}

} // namespace
