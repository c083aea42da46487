#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace testing_support {

// A real SMTP server on 127.0.0.1 for one test (aiosmtpd, started from
// smtp_server.py beside this file): AUTH LOGIN in the clear, the mail kept
// as its MIME parser reads it back. It stops with the fixture.
class LocalSmtpServer {
public:
    struct Options {
        QString password = QStringLiteral("secret");  // the one password it takes
        bool refuseLogin = false;                      // refuses every login
        bool refuseRecipient = false;                  // refuses every recipient
    };

    LocalSmtpServer() : LocalSmtpServer(Options{}) {}
    explicit LocalSmtpServer(const Options& options);
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

    // 0 when the server did not start (the test has failed then).
    int port() const { return m_port; }
    // The mails it accepted, in order: envelope, login, EHLO name, decoded
    // headers and body, and the raw text ("raw").
    std::vector<QJsonObject> received() const;

private:
    QTemporaryDir m_spool;
    QProcess m_process;
    int m_port = 0;
};

// A listening port on 127.0.0.1 that never accepts: a server that never
// says a word.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

}  // namespace testing_support
