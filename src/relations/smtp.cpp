#include "relations/smtp.h"

#include "core/clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace relations {

namespace {

// Header lines stay within the 78 characters RFC 5322 recommends; an
// encoded word carries 39 bytes of text (52 Base64 characters), so that
// "Subject: " and one word fit on the first line.
constexpr qsizetype kLineLimit = 78;
constexpr qsizetype kWordBytes = 39;
constexpr qsizetype kBodyLine = 76;

// However the dialogue goes, a sending ends by then.
constexpr long kWholeSendingSeconds = 300;

bool isPrintableAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The text as encoded words of whole characters.
QList<QByteArray> encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    auto flush = [&] {
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return words;
}

// "Name:" and the tokens, one blank between them, folded before a token
// that would pass the line limit.
QByteArray header(const char* name, const QList<QByteArray>& tokens)
{
    QByteArray out = QByteArray(name) + ':';
    qsizetype line = out.size();
    for (const QByteArray& t : tokens) {
        if (line + 1 + t.size() > kLineLimit && line > 1) {
            out += "\r\n";
            line = 0;
        }
        out += ' ' + t;
        line += 1 + t.size();
    }
    return out + "\r\n";
}

bool isAtext(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(c);
}

// A display name as a phrase: plain words when they need nothing, a quoted
// string for other ASCII, encoded words for anything else.
QList<QByteArray> phrase(const QString& name)
{
    const QString n = name.simplified();
    if (!isPrintableAscii(n) || n.contains(QLatin1String("=?")))
        return encodedWords(n);
    bool atoms = true;
    for (QChar c : n)
        atoms = atoms && (c == u' ' || isAtext(c));
    if (atoms)
        return n.toLatin1().split(' ');
    QByteArray quoted = n.toLatin1();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return {'"' + quoted + '"'};
}

QList<QByteArray> mailbox(const QString& name, const QString& address)
{
    if (name.simplified().isEmpty())
        return {address.toUtf8()};
    return phrase(name) << '<' + address.toUtf8() + '>';
}

QList<QByteArray> subjectTokens(const QString& subject)
{
    // Plain when it reads the same to any reader; encoded otherwise, which
    // also folds a long subject safely.
    if (isPrintableAscii(subject) && !subject.contains(QLatin1String("=?")) && subject == subject.simplified() &&
        subject.size() + 9 <= kLineLimit)
        return {subject.toLatin1()};
    return encodedWords(subject);
}

QByteArray rfc5322Date(const QDateTime& when)
{
    const int offset = when.offsetFromUtc() / 60;
    const int minutes = qAbs(offset);
    return QLocale::c().toString(when, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).toLatin1() + ' ' +
           (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') +
           QByteArray::number(minutes % 60).rightJustified(2, '0');
}

QByteArray domainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    const QString domain = at < 0 ? QString() : address.mid(at + 1);
    return domain.isEmpty() ? QByteArrayLiteral("localhost") : QUrl::toAce(domain);
}

// An address that can stand in a header and in a command line as it is:
// no blank, no control character, nothing that ends or splits an address.
bool safeAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("<>()[],;:\"\\").contains(c))
            return false;
    return true;
}

struct Transfer {
    QByteArray message;
    qsizetype sent = 0;
    QByteArray replies;
    const SendProgress* progress = nullptr;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qsizetype n = qMin(qsizetype(size * count), t->message.size() - t->sent);
    std::memcpy(buffer, t->message.constData() + t->sent, size_t(n));
    t->sent += n;
    return size_t(n);
}

// libcurl hands every reply line of the server to the header callback.
size_t collectReply(char* buffer, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->replies.append(buffer, qsizetype(size * count));
    return size * count;
}

int reportProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now)
{
    const auto* t = static_cast<Transfer*>(user);
    return (*t->progress)(qint64(now), qint64(total)) ? 0 : 1;
}

// The server's last refusal (a reply of code 400 or more), all its lines
// as it sent them; empty when it refused nothing. libcurl may say QUIT
// after a refusal, so the refusal need not be the last reply.
QString lastRefusal(const QByteArray& replies)
{
    QStringList lines;
    for (const QByteArray& l : replies.split('\n')) {
        const QString line = QString::fromUtf8(l).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    for (qsizetype end = lines.size() - 1; end >= 0; --end) {
        const QString code = lines.at(end).left(3);
        if (code.toInt() < 400 || lines.at(end).startsWith(code + u'-'))
            continue;
        qsizetype first = end;
        while (first > 0 && lines.at(first - 1).startsWith(code + u'-'))
            --first;
        return lines.mid(first, end - first + 1).join(u'\n');
    }
    return {};
}

// "550 5.1.1 <a@b>: Recipient address rejected" → "550 5.1.1": the codes
// say what went wrong without the rest, which may name the recipient.
QString refusalCodes(const QString& refusal)
{
    const QString last = refusal.section(u'\n', -1);
    static const QRegularExpression codes(QStringLiteral("^(\\d{3})[ -]?(\\d\\.\\d{1,3}\\.\\d{1,3})?"));
    const QRegularExpressionMatch m = codes.match(last);
    if (!m.hasMatch())
        return last.left(3);
    return m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + u' ' + m.captured(2);
}

struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::optional<Account> deriveAccount(const QString& address)
{
    const QString a = address.trimmed();
    const qsizetype at = a.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    return Account{a.left(at), QStringLiteral("smtp.") + a.mid(at + 1)};
}

bool isLoopback(const QString& server)
{
    QString s = server.trimmed().toLower();
    if (s.startsWith(u'[') && s.endsWith(u']'))
        s = s.mid(1, s.size() - 2);
    if (s == u"localhost" || s == u"::1" || s == u"0:0:0:0:0:0:0:1")
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const QStringList parts = s.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool number = false;
        const int v = p.toInt(&number);
        if (!number || v < 0 || v > 255 || p.startsWith(u'+'))
            return false;
    }
    return parts.first().toInt() == 127;
}

Security securityFor(const QString& server, int port)
{
    if (port == 465)
        return Security::ImplicitTls;
    return isLoopback(server) ? Security::Plain : Security::StartTls;
}

QByteArray composeMessage(const MailMessage& m, const QDateTime& when)
{
    QString body = m.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray encoded = body.toUtf8().toBase64();

    QByteArray out;
    out += header("Date", {rfc5322Date(when)});
    out += header("From", mailbox(m.fromName, m.from.trimmed()));
    out += header("To", mailbox(m.toName, m.to.trimmed()));
    out += header("Subject", subjectTokens(m.subject));
    out += header("Message-ID", {'<' + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domainOf(m.from) + '>'});
    out += header("MIME-Version", {"1.0"});
    out += header("Content-Type", {"text/plain;", "charset=UTF-8"});
    out += header("Content-Transfer-Encoding", {"base64"});
    out += "\r\n";
    for (qsizetype i = 0; i < encoded.size(); i += kBodyLine)
        out += encoded.mid(i, kBodyLine) + "\r\n";
    return out;
}

SendResult sendMail(const SmtpSettings& settings, const MailMessage& message, const SendProgress& progress)
{
    SendResult result;
    const QString from = message.from.trimmed();
    const QString to = message.to.trimmed();
    const QString server = settings.server.trimmed();
    for (const QString& address : {from, to}) {
        if (!safeAddress(address)) {
            result.detail = QStringLiteral("信箱地址不能使用：") + address;
            result.logReason = address == from ? QStringLiteral("发件人信箱地址不能使用") : QStringLiteral("收件人信箱地址不能使用");
            return result;
        }
    }
    if (server.isEmpty()) {
        result.detail = QStringLiteral("没有SMTP服务器");
        result.logReason = result.detail;
        return result;
    }
    if (settings.port < 1 || settings.port > 65535) {
        result.detail = QStringLiteral("SMTP服务器端口错误：") + QString::number(settings.port);
        result.logReason = result.detail;
        return result;
    }
    // The password goes in the clear to this machine only.
    Security security = settings.security;
    if (security == Security::Plain && !isLoopback(server))
        security = Security::StartTls;

    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Transfer transfer;
    transfer.message = composeMessage(message, core::clock::now());
    SendProgress keepGoing = progress ? progress : [](qint64, qint64) { return true; };
    transfer.progress = &keepGoing;

    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) {
        result.detail = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        result.logReason = result.detail;
        result.code = CURLE_FAILED_INIT;
        return result;
    }
    CURL* c = curl.get();

    // The EHLO greeting names the sender, as the shop's mail always has:
    // libcurl takes it from the URL's path.
    const QByteArray host = server.contains(u':') ? (server.startsWith(u'[') ? server : u'[' + server + u']').toLatin1()
                                                  : QUrl::toAce(server);
    const QByteArray url = (security == Security::ImplicitTls ? "smtps://" : "smtp://") + host + ':' +
                           QByteArray::number(settings.port) + '/' + QUrl::toPercentEncoding(from);
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    std::unique_ptr<curl_slist, CurlCleanup> rcpt(curl_slist_append(nullptr, ('<' + to.toUtf8() + '>').constData()));
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(security == Security::Plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    if (settings.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.message.size()));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collectReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Runs on a worker thread: no signals for the resolver's time-out.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.replyTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(settings.replyTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kWholeSendingSeconds);

    const CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    const QString refusal = lastRefusal(transfer.replies);
    if (rc == CURLE_OK && code >= 200 && code < 300) {
        result.ok = true;
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.cancelled = true;
    } else if (!refusal.isEmpty()) {
        result.detail = refusal;
        result.logReason = QStringLiteral("服务器拒绝：") + refusalCodes(refusal);
        result.code = refusal.left(3).toInt();
    } else if (rc == CURLE_OK) {
        result.detail = QStringLiteral("服务器回答：") + QString::number(code);
        result.logReason = result.detail;
        result.code = int(code);
    } else {
        result.detail = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed();
        // libcurl's fixed text for the error: its buffer may quote addresses.
        result.logReason = QString::fromUtf8(curl_easy_strerror(rc));
        result.code = int(rc);
    }
    curl.reset();
    result.replies = QString::fromUtf8(transfer.replies).remove(u'\r').trimmed();
    return result;
}

}  // namespace relations
