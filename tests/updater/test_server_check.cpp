#include "tests/support/curl_test_environment.h"
#include "tests/support/local_http_server.h"
#include "updater/transfer_component.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(ServerCheck, GivesTheStatusOfTheHeadAnswer) {
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    // Two redirects in a row are followed to the 200 at their end, while twenty are too many and
    // give 0. A redirect may not leave HTTP: one to a local file gives 0 as well.
    const struct {
        QString path;
        int status;
    } cases[] = {
        {"", 200},
        {"status/404", 404},
        {"status/500", 500},
        {"status/204", 204},
        {"redirect?to=/status/404", 404},
        {"redirect-chain/2", 200},
        {"redirect-chain/20", 0},
        {"redirect?to=file:///etc/hostname", 0},
    };
    const auto check = CreateCurlServerCheck();
    for (const auto& c : cases) {
        EXPECT_EQ(check->HeadStatus(server.Url(c.path)), c.status) << c.path.toStdString();
    }
    for (const QString& request : server.Requests()) {
        EXPECT_TRUE(request.startsWith("HEAD ")) << request.toStdString();
    }
}

TEST(ServerCheck, AnAddressThatIsNoHttpAddressGivesZero) {
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    const auto check = CreateCurlServerCheck();
    // The last address loses its first 7 characters, the scheme and its slashes, which shows that
    // a missing scheme is not filled in.
    for (const QString& url : {QString(), QString("file:///etc/hostname"), QString("not a url"),
                               QString("ftp://127.0.0.1/"), server.Url().mid(7)}) {
        EXPECT_EQ(check->HeadStatus(url), 0) << url.toStdString();
    }
    EXPECT_EQ(server.Requests(), QStringList());
}

TEST(ServerCheck, ARefusedConnectionGivesZeroAtOnce) {
    LocalHttpServer server;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CreateCurlServerCheck()->HeadStatus(server.UnreachableUrl()), 0);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ServerCheck, AServerThatNeverAnswersGivesZeroAfterTheTimeOut) {
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CreateCurlServerCheck()->HeadStatus(server.Url("silent")), 0);
    // The lower bound shows that the check really waited for an answer instead of failing at once.
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_LT(clock.elapsed(), 8000);
}

} // namespace
