/*
 * Runs a Python web server as a child process for tests and hands out its URLs and its request
 * log. The constructor makes a certificate when HTTPS is asked for, starts the script and reads
 * the port from the first line it prints. It also reserves a second port that refuses connections,
 * for tests of an unreachable server. PatternBytes computes content that the script can produce as
 * well, so both sides can be compared.
 */
#include "tests/support/local_http_server.h"

#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 10000;

QString Address(const QString& scheme, int port, const QString& path) {
    // One leading slash is dropped, so "/f/a.mp3" and "f/a.mp3" give the same URL.
    const QString relative = path.startsWith(u'/') ? path.mid(1) : path;
    return scheme + QStringLiteral("://127.0.0.1:%1/").arg(port) + relative;
}

// A self-signed certificate for 127.0.0.1 and its key, as PEM files; false when openssl fails.
bool MakeCertificate(const QString& certificate, const QString& key) {
    QProcess openssl;
    // The address is also given as subjectAltName, where clients look for it when they check the
    // certificate. -nodes leaves the key without a passphrase, so nothing prompts for one.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), certificate});
    return openssl.waitForFinished(startTimeoutMs) &&
           openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

} // namespace

LocalHttpServer::LocalHttpServer(const QString& folder, Protocol protocol)
    : scheme_(protocol == Protocol::Https ? QStringLiteral("https") : QStringLiteral("http")) {
    // Without a folder the server gets an empty one of its own in the scratch folder.
    const QString served = folder.isEmpty() ? scratch_.filePath(QStringLiteral("www")) : folder;
    if (folder.isEmpty()) {
        QDir().mkpath(served);
    }
    QStringList arguments{QStringLiteral(MIRELO_TEST_SOURCE_DIR "/support/http_test_server.py"),
                          served, QStringLiteral("--log"),
                          scratch_.filePath(QStringLiteral("requests.log")),
                          QStringLiteral("--exit-with-stdin")};
    if (protocol == Protocol::Https) {
        const QString certificate = scratch_.filePath(QStringLiteral("certificate.pem"));
        const QString key = scratch_.filePath(QStringLiteral("key.pem"));
        // Without a certificate neither the server nor the refusing port is set up.
        if (!MakeCertificate(certificate, key)) {
            return;
        }
        certificate_ = certificate;
        arguments << QStringLiteral("--tls") << certificate << key;
    }
    // Errors of the script go to the test's own error output, which keeps its standard output for
    // the port line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), arguments);
    if (process_.waitForStarted(startTimeoutMs)) {
        // Output may arrive in pieces, so this waits for a whole line. It gives up when the script
        // ends or stays silent for ten seconds; with nothing to read the port becomes 0.
        while (!process_.canReadLine() && process_.waitForReadyRead(startTimeoutMs)) {
        }
        port_ = process_.readLine().trimmed().toInt();
    }

    // Bound but never listening: the port stays ours, and every connection to it is refused.
    refusingSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the system picks a free one, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (refusingSocket_ >= 0 &&
        ::bind(refusingSocket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(refusingSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        refusingPort_ = ntohs(address.sin_port);
    }
}

LocalHttpServer::~LocalHttpServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Waits until the server is gone before the members, the scratch folder among them, are
        // destroyed.
        process_.waitForFinished(startTimeoutMs);
    }
    if (refusingSocket_ >= 0) {
        ::close(refusingSocket_);
    }
}

QString LocalHttpServer::Url(const QString& path) const {
    return Address(scheme_, port_, path);
}

QString LocalHttpServer::UnreachableUrl(const QString& path) const {
    return Address(scheme_, refusingPort_, path);
}

QStringList LocalHttpServer::Requests() const {
    QFile log(scratch_.filePath(QStringLiteral("requests.log")));
    // A log that cannot be opened counts as no requests.
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray PatternBytes(qsizetype size) {
    // Keep in step with pattern_bytes() of http_test_server.py.
    constexpr qsizetype period = 65521;
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype j = i % period;
        // For i = 300 this is (2100 + 1) % 256 = 53. Without the j / 251 term the bytes would
        // repeat every 256, and a block put in the wrong place could go unnoticed.
        bytes[i] = static_cast<char>((j * 7 + j / 251) % 256);
    }
    return bytes;
}
