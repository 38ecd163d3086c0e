/*
 * Runs the curl transfer against a real local server and checks what a caller can see of it: the
 * files in the target folder, the reported events, the byte count and the file name. Each test
 * builds a record with Params, whose callback writes into an EventLog, starts the transfer and
 * waits with a bound until the log holds the end event. Only then does it compare results, because
 * the transfer works on a thread of its own. Folders are listed in full, so a working file left
 * behind makes a test fail.
 */
#include "tests/support/curl_test_environment.h"
#include "tests/support/local_http_server.h"
#include "tests/support/wait_until.h"
#include "updater/transfer_component.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Upper bound for one wait, not a delay: a wait ends as soon as its condition holds. It is far
// above the quiet limit of 1000 ms that the failure tests set.
constexpr int waitMs = 15000;

// The events one transfer reported, with the thread each came on.
class EventLog {
  public:
    struct Event {
        int32_t code;
        int32_t value;
        bool onGuiThread;
    };

    // The function keeps a pointer to this log, so the log must outlive the transfer. The tests
    // therefore declare the log first: locals are destroyed in reverse order, and a transfer that
    // is still running reports its end while it is being destroyed.
    TransferCallback Callback() {
        return [this](int32_t code, int32_t, int32_t value, int32_t, int32_t) {
            const QMutexLocker lock(&mutex_);
            // Every code is recorded, queries too, so the tests that compare the exact number of
            // events also show that no others came.
            events_.push_back({code, value, QThread::currentThread() == qApp->thread()});
            return code == TransferEventQuery ? 2 : 0;
        };
    }
    // Returns a copy made under the lock, so a test can walk through the events while the
    // transfer's thread adds more.
    std::vector<Event> Events() const {
        const QMutexLocker lock(&mutex_);
        return events_;
    }
    // Takes no lock itself, since Events() does: the mutex is not recursive, and locking it twice
    // on one thread would hang.
    int Count(int32_t code) const {
        int count = 0;
        for (const Event& event : Events()) {
            count += event.code == code ? 1 : 0;
        }
        return count;
    }
    bool Ended() const { return Count(TransferEventEnded) > 0; }

  private:
    mutable QMutex mutex_;
    std::vector<Event> events_;
};

// Hidden entries and folders are listed too, so leftovers show up whatever their name or kind.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class CurlTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starts at offset 7 of the pattern and so has 149993 bytes. Its content differs from a
        // /large body from the first byte on, so the two cannot be mistaken for each other.
        WriteFile(www_.filePath("story.mp3"), PatternBytes(150000).mid(7));
        WriteFile(www_.filePath("故事 一.mp3"), "a story with a name of its own");
        ASSERT_TRUE(server_.IsRunning());
    }

    // The record as the updater fills it for an entry.
    TransferParams Params(const QString& url, const QString& target, EventLog& log) const {
        TransferParams params;
        params.option1 = 4096;
        params.url = url;
        params.option7 = 0;
        params.option11 = 1000;
        params.option6 = 10;
        params.localFile = target;
        params.option8 = 5000;
        params.option9 = 5001;
        params.option10 = 10000;
        params.option12 = 20480;
        params.callback = log.Callback();
        return params;
    }

    QString Target(const QString& name = "target.mp3") const { return downloads_.filePath(name); }

    QTemporaryDir www_;
    QTemporaryDir downloads_;
    // Declared after www_ because it needs that path when it is built; it is also destroyed first,
    // so the folder outlives the server that reads from it.
    LocalHttpServer server_{www_.path()};
};

TEST_F(CurlTransferTest, TheBodyArrivesWholeWithItsSizeAndItsEnd) {
    // The story with the Chinese name is asked for once percent-encoded and once as plain text,
    // and both must give the same 30 bytes. A length of 0 is still announced, as a size event with
    // value 0, while a body without a length brings no size event at all. For redirects the size
    // and body are those of the last answer.
    const struct {
        QString path;
        QByteArray body;
        int32_t announced; // -1: no event 3
    } cases[] = {
        {"story.mp3", PatternBytes(150000).mid(7), 149993},
        {"%E6%95%85%E4%BA%8B%20%E4%B8%80.mp3", "a story with a name of its own", 30},
        {"故事 一.mp3", "a story with a name of its own", 30},
        {"large?size=3000000", PatternBytes(3000000), 3000000},
        {"large?size=0", QByteArray(), 0},
        {"no-length?size=70000", PatternBytes(70000), -1},
        {"slow?size=30000&chunk=10000&delay=50", PatternBytes(30000), 30000},
        {"redirect?to=/large%3Fsize%3D1000", PatternBytes(1000), 1000},
        {"redirect-chain/3", "end of chain\n", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QTemporaryDir folder;
        const QString target = folder.filePath("story.mp3");
        // An earlier, executable copy is replaced, and the new file may not be run.
        WriteFile(target, "old");
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
        EventLog log;
        const auto transfer = CreateCurlTransfer();
        transfer->StartTransfer(Params(server_.Url(c.path), target, log));
        WAIT_UNTIL(log.Ended(), waitMs);

        EXPECT_EQ(ReadFile(target), c.body);
        EXPECT_EQ(FilesIn(folder.path()), QStringList{"story.mp3"});
        EXPECT_FALSE(QFile::permissions(target) &
                     (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        // Counts the bytes of the final body only; the answers that merely redirect add nothing.
        EXPECT_EQ(transfer->TransferredBytes(), c.body.size());
        EXPECT_EQ(transfer->TransferFileName(), target);

        const std::vector<EventLog::Event> events = log.Events();
        // One event when no length was announced, just the end; otherwise two, the size first and
        // then the end.
        ASSERT_EQ(events.size(), c.announced < 0 ? 1u : 2u);
        if (c.announced >= 0) {
            EXPECT_EQ(events.front().code, TransferEventTotalSize);
            EXPECT_EQ(events.front().value, c.announced);
        }
        EXPECT_EQ(events.back().code, TransferEventEnded);
        for (const auto& event : events) {
            // Events come on the transfer's own thread, which is why EventLog needs its mutex and
            // why a callback must not touch widgets directly.
            EXPECT_FALSE(event.onGuiThread);
        }
    }
}

TEST_F(CurlTransferTest, AFailedTransferLeavesNoFileAndKeepsTheOldOne) {
    const QString refused = server_.UnreachableUrl("story.mp3");
    // The flag tells whether the server logs a request. The refused port, the other schemes, the
    // address without a scheme and the empty one must fail before anything reaches it; a forbidden
    // or endless redirect fails only after its first request was answered.
    const struct {
        QString url;
        bool reachesTheServer;
    } cases[] = {
        {server_.Url("status/404"), true},
        {server_.Url("status/500"), true},
        {server_.Url("missing.mp3"), true},
        {server_.Url("short?size=100000&sent=5000"), true},
        {server_.Url("partial?size=5000"), true},
        {server_.Url("reset?sent=20000"), true},
        {server_.Url("stall?size=100000&sent=1000"), true},
        {server_.Url("silent"), true},
        {server_.Url("redirect?to=file:///etc/hostname"), true},
        {server_.Url("redirect-chain/20"), true},
        {refused, false},
        {"file://" + www_.filePath("story.mp3"), false},
        {server_.Url("story.mp3").mid(QString("http://").size()), false},
        {server_.Url("story.mp3").replace("http:", "gopher:"), false},
        {QString("ftp://127.0.0.1:%1/story.mp3").arg(server_.Port()), false},
        {"", false},
    };
    // Each failure runs once into an empty folder, which must stay empty, and once over an
    // existing file, which must keep its content.
    for (const bool hadOldFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.url.toStdString() + (hadOldFile ? " over an old file" : ""));
            QTemporaryDir folder;
            const QString target = folder.filePath("story.mp3");
            if (hadOldFile) {
                WriteFile(target, "the old story");
            }
            const qsizetype requestsBefore = server_.Requests().size();
            EventLog log;
            // The short quiet limit lets "stall" and "silent", where the server stops sending but
            // keeps the connection, fail after about a second, well within waitMs.
            const auto transfer = CreateCurlTransferWithQuietLimit(1000);
            TransferParams params = Params(c.url, target, log);
            params.option10 = 1000;
            transfer->StartTransfer(params);
            WAIT_UNTIL(log.Ended(), waitMs);

            EXPECT_EQ(FilesIn(folder.path()),
                      hadOldFile ? QStringList{"story.mp3"} : QStringList());
            if (hadOldFile) {
                EXPECT_EQ(ReadFile(target), "the old story");
            }
            // After a failure there is no file to name, so the name is empty even when an old file
            // still lies at the target.
            EXPECT_EQ(transfer->TransferFileName(), QString());
            EXPECT_EQ(log.Count(TransferEventEnded), 1);
            EXPECT_EQ(log.Events().back().code, TransferEventEnded);
            EXPECT_EQ(server_.Requests().size() > requestsBefore, c.reachesTheServer);
        }
    }
}

TEST_F(CurlTransferTest, WhileTheBodyArrivesTheWorkingFileHoldsItAndTheTargetStaysOld) {
    const QString target = Target();
    WriteFile(target, "the old story");
    EventLog log;
    const auto transfer = CreateCurlTransfer();
    transfer->StartTransfer(Params(server_.Url("stall?size=100000&sent=3000"), target, log));
    // The server sends 3000 of 100000 bytes and then stalls, so the transfer stands still in the
    // middle and can be looked at without a race.
    WAIT_EQ(transfer->TransferredBytes(), 3000, waitMs);

    const QString working = transfer->TransferFileName();
    EXPECT_NE(working, target);
    // The working file lies in the target's folder, hence on the same file system, where a
    // finished file can replace the old one by a rename.
    EXPECT_EQ(QFileInfo(working).absolutePath(), QFileInfo(target).absolutePath());
    // The working file has the announced length from the start.
    EXPECT_EQ(QFileInfo(working).size(), 100000);
    // Only the first 3000 bytes are compared; the rest of the file has its length but has not been
    // received.
    EXPECT_EQ(ReadFile(working).left(3000), PatternBytes(3000));
    EXPECT_EQ(ReadFile(target), "the old story");
    EXPECT_EQ(log.Count(TransferEventTotalSize), 1);
    EXPECT_FALSE(log.Ended());
}

TEST_F(CurlTransferTest, ReleaseEndsARunningTransferAtOnceAndReportsItsEndBeforeReturning) {
    const struct {
        QString path;
        bool destroy; // the object's end instead of ReleaseTransfer
    } cases[] = {
        {"endless", false},
        {"stall?size=100000&sent=1000", false},
        {"slow?size=1000000&chunk=1000&delay=20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString target = Target();
        WriteFile(target, "the old story");
        EventLog log;
        auto transfer = CreateCurlTransfer();
        transfer->StartTransfer(Params(server_.Url(c.path), target, log));
        // Waits for the first bytes so that the release meets a transfer in full flow and not one
        // that is still connecting.
        WAIT_UNTIL(transfer->TransferredBytes() > 0, waitMs);

        QElapsedTimer clock;
        clock.start();
        if (c.destroy) {
            transfer.reset();
        } else {
            transfer->ReleaseTransfer();
        }
        // None of the three bodies could end by itself in this time: the slow one, for example, is
        // 1000 pieces sent 20 ms apart, about 20 seconds.
        EXPECT_LT(clock.elapsed(), 1000);
        const size_t eventsAtRelease = log.Events().size();
        // Read straight after the call without waiting, since the end must have been reported
        // before it returned.
        EXPECT_EQ(log.Count(TransferEventEnded), 1);
        EXPECT_EQ(log.Events().back().code, TransferEventEnded);
        EXPECT_EQ(FilesIn(downloads_.path()), QStringList{"target.mp3"});
        EXPECT_EQ(ReadFile(target), "the old story");
        // Null when the object was destroyed above. Otherwise a second release must neither fail
        // nor report another end.
        if (transfer) {
            transfer->ReleaseTransfer();
        }
        // Gives a late event time to arrive; the count taken at the release must still hold
        // afterwards.
        QTest::qWait(200);
        EXPECT_EQ(log.Events().size(), eventsAtRelease);
    }
}

// Only a quiet server ends a transfer: one that pauses longer than the limit between two pieces
// fails, one that keeps sending slowly does not.
TEST_F(CurlTransferTest, TheQuietLimitCountsFromTheLastPieceOnly) {
    // With a limit of 1000 ms, a pause of 2500 ms fails and one of 300 ms passes. The slow body
    // comes in 10 pieces 400 ms apart, about 4 seconds in all: longer than the limit as a whole,
    // but no single gap reaches it.
    const struct {
        QString path;
        bool arrives;
    } cases[] = {
        {"pause?size=20000&sent=5000&pause=2500", false},
        {"pause?size=20000&sent=5000&pause=300", true},
        {"slow?size=40000&chunk=4000&delay=400", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QTemporaryDir folder;
        const QString target = folder.filePath("story.mp3");
        EventLog log;
        const auto transfer = CreateCurlTransferWithQuietLimit(1000);
        TransferParams params = Params(server_.Url(c.path), target, log);
        params.option10 = 1000;
        transfer->StartTransfer(params);
        WAIT_UNTIL(log.Ended(), waitMs);
        EXPECT_EQ(QFileInfo::exists(target), c.arrives);
        EXPECT_EQ(transfer->TransferFileName(), c.arrives ? target : QString());
    }
}

TEST_F(CurlTransferTest, ReleaseWithoutARunningTransferReportsNothing) {
    EventLog log;
    const auto transfer = CreateCurlTransfer();
    // Nothing was started yet, so there is no callback to report to; the same object must still be
    // able to start a transfer afterwards.
    transfer->ReleaseTransfer();
    transfer->StartTransfer(Params(server_.Url("story.mp3"), Target(), log));
    WAIT_UNTIL(log.Ended(), waitMs);
    // The transfer has already reported its end, so this release must not report a second one.
    transfer->ReleaseTransfer();
    EXPECT_EQ(log.Count(TransferEventEnded), 1);
}

TEST_F(CurlTransferTest, ASecondStartEndsTheFirstWhichReportsNoEnd) {
    const QString target = Target();
    EventLog first;
    EventLog second;
    const auto transfer = CreateCurlTransfer();
    transfer->StartTransfer(Params(server_.Url("endless"), target, first));
    WAIT_UNTIL(transfer->TransferredBytes() > 0, waitMs);
    // Both transfers have the same target, so the first must be stopped and its working file gone
    // before the second finishes. The bytes are counted anew: the total below is 200000, without
    // those of the first.
    transfer->StartTransfer(Params(server_.Url("large?size=200000"), target, second));
    WAIT_UNTIL(second.Ended(), waitMs);
    // Time for a late event of the first transfer, which would show up in its log.
    QTest::qWait(200);

    EXPECT_TRUE(first.Events().empty());
    ASSERT_EQ(second.Events().size(), 2u);
    EXPECT_EQ(second.Events().front().value, 200000);
    EXPECT_EQ(ReadFile(target), PatternBytes(200000));
    EXPECT_EQ(FilesIn(downloads_.path()), QStringList{"target.mp3"});
    EXPECT_EQ(transfer->TransferredBytes(), 200000);
}

TEST_F(CurlTransferTest, ATargetThatIsAFolderOrHasNoNameIsNeverWritten) {
    QDir(downloads_.path()).mkdir("sub");
    // An existing folder, the same with a slash and so without a file name, and a file in a folder
    // that does not exist. The last must not create its folder, so "sub" stays the only entry.
    for (const QString& target : {downloads_.filePath("sub"), downloads_.filePath("sub") + "/",
                                  downloads_.filePath("missing/story.mp3")}) {
        SCOPED_TRACE(target.toStdString());
        EventLog log;
        const auto transfer = CreateCurlTransfer();
        transfer->StartTransfer(Params(server_.Url("story.mp3"), target, log));
        WAIT_UNTIL(log.Ended(), waitMs);
        EXPECT_EQ(FilesIn(downloads_.path()), QStringList{"sub"});
        EXPECT_EQ(FilesIn(downloads_.filePath("sub")), QStringList());
    }
}

// A name of up to the longest that a folder takes (255 bytes) arrives: the working file beside
// it then has a shorter name of its own.
TEST_F(CurlTransferTest, AFileWithTheLongestNameArrives) {
    // The names have 244, 253 and 256 bytes. At 253 there is no room to add more than two bytes,
    // so a working name made by appending a longer suffix would not fit.
    for (const int letters : {80, 83, 84}) {
        SCOPED_TRACE(letters);
        QTemporaryDir folder;
        // Each letter is three bytes in UTF-8; 84 of them and ".mp3" are 256 bytes, one too many.
        const QString name = QString(letters, QChar(u'故')) + ".mp3";
        const QString target = folder.filePath(name);
        EventLog log;
        const auto transfer = CreateCurlTransfer();
        transfer->StartTransfer(Params(server_.Url("large?size=5000"), target, log));
        WAIT_UNTIL(log.Ended(), waitMs);
        // The limit counts bytes, not characters: the longest of these names has only 88
        // characters.
        if (name.toUtf8().size() <= 255) {
            EXPECT_EQ(ReadFile(target), PatternBytes(5000));
            EXPECT_EQ(FilesIn(folder.path()), QStringList{name});
        } else {
            EXPECT_EQ(FilesIn(folder.path()), QStringList());
        }
    }
}

// Over https only https: a redirect of an https transfer to plain http fails before anything
// is written and never reaches the http server, while redirects within https arrive. The
// server's certificate is trusted only where the test says so.
TEST_F(CurlTransferTest, AnHttpsTransferFollowsHttpsRedirectsOnly) {
    LocalHttpServer tls(www_.path(), LocalHttpServer::Protocol::Https);
    ASSERT_TRUE(tls.IsRunning());
    const QByteArray story = PatternBytes(150000).mid(7);
    // Encodes the whole address so that its own "?", "&" and "=" stay inside the value of "to".
    // This also allows nesting, where one redirect leads to another.
    const auto to = [](const QString& url) {
        return "redirect?to=" + QString::fromLatin1(QUrl::toPercentEncoding(url));
    };
    const QString plainStory = server_.Url("story.mp3");
    const struct {
        QString url;
        bool trusted;
        bool arrives;
    } cases[] = {
        {tls.Url("story.mp3"), true, true},
        {tls.Url(to("/story.mp3")), true, true},
        {tls.Url(to(tls.Url("story.mp3"))), true, true},
        {tls.Url(to(plainStory)), true, false},
        {tls.Url(to(QString(plainStory).replace("http:", "HTTP:"))), true, false},
        {tls.Url(to(plainStory.mid(QString("http:").size()))), true, false},
        {tls.Url(to(server_.Url(to(tls.Url("story.mp3"))))), true, false},
        {tls.Url("story.mp3"), false, false},
        {server_.Url(to(tls.Url("story.mp3"))), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + (c.trusted ? "" : " untrusted"));
        QTemporaryDir folder;
        const QString target = folder.filePath("story.mp3");
        // Taken before the start, because the server is shared by all cases and its list of
        // requests keeps growing.
        const qsizetype plainRequests = server_.Requests().size();
        EventLog log;
        const auto transfer = c.trusted ? CreateCurlTransferTrusting(tls.CertificateFile(), 1000)
                                        : CreateCurlTransferWithQuietLimit(1000);
        transfer->StartTransfer(Params(c.url, target, log));
        WAIT_UNTIL(log.Ended(), waitMs);
        EXPECT_EQ(log.Count(TransferEventEnded), 1);
        if (c.arrives) {
            EXPECT_EQ(ReadFile(target), story);
            EXPECT_EQ(FilesIn(folder.path()), QStringList{"story.mp3"});
            EXPECT_EQ(transfer->TransferFileName(), target);
        } else {
            EXPECT_EQ(FilesIn(folder.path()), QStringList());
            EXPECT_EQ(transfer->TransferFileName(), QString());
            // No size was announced either, so the transfer failed before it accepted any body.
            EXPECT_EQ(log.Count(TransferEventTotalSize), 0);
            // The plain server saw no new request, so the redirect was refused before it was
            // followed, not after an answer had come.
            EXPECT_EQ(server_.Requests().size(), plainRequests);
        }
    }
}

} // namespace
