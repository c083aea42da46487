/*
 * Runs test mail servers. LocalSmtpServer starts a Python SMTP server that writes each received
 * mail as a numbered JSON file into a spool folder, and reads the port it reports. SilentServer
 * holds a listening socket that nothing here accepts on, and closedPort returns a port that was
 * free when checked.
 */
#include "support/local_smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// A socket bound to a free port of 127.0.0.1; -1 on failure.
int boundSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // The zeroed address leaves port 0, so bind picks a free port, and getsockname then reads that
    // port back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

LocalSmtpServer::LocalSmtpServer(const Options& options)
{
    QStringList args{QStringLiteral(MAIL_TEST_SERVER), QStringLiteral("--spool"), m_spool.path(),
                     QStringLiteral("--password"), options.password};
    if (options.refuseLogin)
        args << QStringLiteral("--refuse-auth");
    if (options.refuseRecipient)
        args << QStringLiteral("--refuse-rcpt");
    m_process.start(QStringLiteral(MAIL_TEST_PYTHON), args);
    // Generous ceilings: a busy machine may start Python slowly.
    if (!m_process.waitForStarted(300000)) {
        ADD_FAILURE() << "the SMTP server did not start: " << m_process.errorString().toStdString();
        return;
    }
    // The loop waits until a whole line is buffered, or until waitForReadyRead fails on timeout or
    // exit.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(300000)) {
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << "the SMTP server did not listen: " << line.toStdString()
                      << m_process.readAllStandardError().toStdString();
        return;
    }
    // mid(5) skips "PORT ". If either check above fails, m_port is never set here.
    m_port = line.mid(5).toInt();
}

LocalSmtpServer::~LocalSmtpServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server ends when its input does.
    m_process.closeWriteChannel();
    // If the server has not ended after 60 seconds it is killed.
    if (!m_process.waitForFinished(60000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::vector<QJsonObject> LocalSmtpServer::received() const
{
    QStringList files = QDir(m_spool.path()).entryList({QStringLiteral("*.json")}, QDir::Files);
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt(); });
    std::vector<QJsonObject> mails;
    for (const QString& f : files) {
        QFile file(QDir(m_spool.path()).filePath(f));
        if (file.open(QIODevice::ReadOnly))
            mails.push_back(QJsonDocument::fromJson(file.readAll()).object());
    }
    return mails;
}

SilentServer::SilentServer()
{
    m_fd = boundSocket(m_port);
    // The socket listens with a backlog of 4, so connections complete but are never accepted here.
    if (m_fd < 0 || ::listen(m_fd, 4) != 0)
        ADD_FAILURE() << "no silent server";
}

SilentServer::~SilentServer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int closedPort()
{
    // If boundSocket fails, the port returned stays 0.
    int port = 0;
    const int fd = boundSocket(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

}  // namespace testing_support
