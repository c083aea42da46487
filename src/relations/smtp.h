#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// One plain-text mail to one person over SMTP, through libcurl. Nothing
// here needs widgets: the mail window runs sendMail on a worker thread.
namespace relations {

struct MailMessage {
    QString from;      // the sender's address
    QString fromName;  // shown before it; may be empty
    QString to;        // the recipient's address
    QString toName;    // may be empty
    QString subject;
    QString body;      // as typed, lines ended by "\n"
};

// How the connection is protected.
enum class Security {
    ImplicitTls,  // TLS from the first byte (port 465)
    StartTls,     // STARTTLS, and no mail when the server does not offer it
    Plain,        // in the clear: only ever to a server on this machine
};

// The mailbox account and its server as a mail address implies them:
// "abc@example.com" gives "abc" at "smtp.example.com". Nothing for an
// address without "@".
struct Account {
    QString user;
    QString server;
};
std::optional<Account> deriveAccount(const QString& address);

// Port 465 speaks TLS at once; any other port must upgrade with STARTTLS,
// except on the loopback address, where nothing leaves the machine.
Security securityFor(const QString& server, int port);
bool isLoopback(const QString& server);

struct SmtpSettings {
    QString server;
    int port = 25;
    Security security = Security::StartTls;
    QString user;
    QString password;
    // AUTH LOGIN with user and password before the mail.
    bool authenticate = true;
    // How long to wait for the connection and the server's greeting, and
    // for any one reply once the dialogue is under way.
    int connectTimeoutSeconds = 10;
    int replyTimeoutSeconds = 15;
};

// The message as it goes after DATA: RFC 5322 headers (names and subject
// as UTF-8 encoded-words, every header line within 78 characters), then
// the body as UTF-8 in Base64 with CRLF line ends.
QByteArray composeMessage(const MailMessage& message, const QDateTime& when);

struct SendResult {
    bool ok = false;         // the server took the message
    bool cancelled = false;  // the progress callback stopped it
    // Why it failed: the server's refusal as it sent it (code and text),
    // or what went wrong on the way when the server never refused.
    QString detail;
    // Every reply line of the server, in order (never the client's lines,
    // so never the password).
    QString replies;
    // The failure again, for the log: without the addresses, and of a
    // refusal only its codes ("535 5.7.8"), since servers repeat the
    // recipient's address or name in their own words.
    QString logReason;
    // The server's reply code, or libcurl's error number when the server
    // never refused; 0 when there is neither.
    int code = 0;
};

// Called often while the dialogue goes on, from the sending thread, with
// the bytes of the message sent so far and its size; returning false
// cancels the sending.
using SendProgress = std::function<bool(qint64 sent, qint64 total)>;

// Sends the message, dated by the program's clock. Every reply is checked:
// ok only when the server accepted the message.
SendResult sendMail(const SmtpSettings& settings, const MailMessage& message, const SendProgress& progress = {});

}  // namespace relations
