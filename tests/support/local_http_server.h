#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real HTTP server on 127.0.0.1 for one test: http_test_server.py (beside this file) serving
// a folder and its special routes (/status/404, /redirect?to=..., /short, /stall, /large, ...;
// the script's header lists them). Killed in the destructor.
class LocalHttpServer {
  public:
    enum class Protocol { Http, Https };

    // Serves the files below folder; an empty folder text serves an empty folder of its own.
    // Over https the server has a certificate for 127.0.0.1 of its own, made for this server
    // alone; no client trusts it unless told to (CertificateFile).
    explicit LocalHttpServer(const QString& folder = QString(), Protocol protocol = Protocol::Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsRunning() const { return port_ != 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT/" (or https) + path; a leading "/" of path is optional.
    QString Url(const QString& path = QString()) const;
    // An address on 127.0.0.1 where nothing listens: connections are refused at once.
    QString UnreachableUrl(const QString& path = QString()) const;
    // The requests received so far, one "METHOD /path?query" each, in their order.
    QStringList Requests() const;
    // The PEM file of the https server's certificate; empty text over http.
    QString CertificateFile() const { return certificate_; }

  private:
    QTemporaryDir scratch_;
    QProcess process_;
    QString scheme_;
    QString certificate_;
    int port_ = 0;
    int refusingSocket_ = -1;
    int refusingPort_ = 0;
};

// The bytes the server's generated bodies carry (/large, /slow, /short, ...), from offset 0.
QByteArray PatternBytes(qsizetype size);
