/*
 * Checks the SMTP client. deriveAccount splits a mailbox address into a user and an smtp. server
 * name, and securityFor chooses plain, STARTTLS or implicit TLS from host and port. sendMail
 * carries one MailMessage through the dialogue and returns a SendResult with ok, cancelled, a
 * failure detail and the server replies. The sending tests talk to LocalSmtpServer on loopback,
 * which keeps each received mail as a JSON object of parsed headers, body, raw text and parse
 * defects, or to servers that never answer or do not listen. A fixed clock makes the Date header
 * known in advance.
 */
#include "core/clock.h"
#include "relations/smtp.h"
#include "support/local_smtp.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace relations;
using testing_support::LocalSmtpServer;

namespace {

// Turns text into std::string so gtest can compare it with char literals and print it readably.
std::string s(const QString& text)
{
    return text.toStdString();
}

TEST(DeriveAccount, TheAccountIsBeforeTheFirstAtAndTheServerIsSmtpOfWhatFollows)
{
    struct Case {
        const char* address;
        const char* user;
        const char* server;
    };
    // Surrounding blanks are trimmed. The split is at the first @, so everything after it, later @
    // included, follows smtp.; an address with no @ gives no account.
    const Case cases[] = {
        {"abc@example.com", "abc", "smtp.example.com"},
        {"  shop.owner@mail.example.cn ", "shop.owner", "smtp.mail.example.cn"},
        {"a@b@example.com", "a", "smtp.b@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto account = deriveAccount(QString::fromUtf8(c.address));
        ASSERT_TRUE(account);
        EXPECT_EQ(s(account->user), c.user);
        EXPECT_EQ(s(account->server), c.server);
    }
    EXPECT_FALSE(deriveAccount(QStringLiteral("abc.example.com")));
}

TEST(SecurityFor, ThePasswordTravelsInTheClearOnlyToThisMachine)
{
    struct Case {
        const char* server;
        int port;
        Security security;
    };
    const Case cases[] = {
        {"smtp.example.com", 25, Security::StartTls},  {"smtp.example.com", 587, Security::StartTls},
        {"smtp.example.com", 465, Security::ImplicitTls}, {"127.0.0.1", 25, Security::Plain},
        {"127.1.2.3", 2525, Security::Plain},           {"LocalHost", 25, Security::Plain},
        {"::1", 25, Security::Plain},                   {"127.0.0.1", 465, Security::ImplicitTls},
        {"127.0.0.1.example.com", 25, Security::StartTls}, {"128.0.0.1", 25, Security::StartTls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + ":" + std::to_string(c.port));
        EXPECT_EQ(securityFor(QString::fromUtf8(c.server), c.port), c.security);
    }
}

// Mail to a real SMTP server on 127.0.0.1, dated by a fixed clock.
class Sending : public ::testing::Test {
protected:
    // SetUp fixes the clock to this moment so the Date header can be compared exactly, and
    // TearDown clears it for later tests.
    static inline const QDateTime kWhen{QDate(2026, 12, 13), QTime(10, 0, 5)};

    void SetUp() override { core::clock::setFixed(kWhen); }
    void TearDown() override { core::clock::clearFixed(); }

    static SmtpSettings local(int port, const QString& password = QStringLiteral("secret"))
    {
        SmtpSettings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.port = port;
        settings.security = securityFor(settings.server, port);
        settings.user = QStringLiteral("shop");
        settings.password = password;
        // Long enough that a busy machine never reaches them: a test that
        // passes did not depend on how fast the local server answered.
        settings.connectTimeoutSeconds = 600;
        settings.replyTimeoutSeconds = 600;
        return settings;
    }

    // The Chinese names, subject and body mean every header and the body need encoding.
    static MailMessage message()
    {
        MailMessage m;
        m.from = QStringLiteral("shop@example.com");
        m.fromName = QStringLiteral("澄霁商店");
        m.to = QStringLiteral("zhang@example.com");
        m.toName = QStringLiteral("张三");
        m.subject = QStringLiteral("生日快乐");
        m.body = QStringLiteral("张三，您好：\n\n   祝您生日快乐！");
        return m;
    }
};

TEST_F(Sending, AMailArrivesWithItsHeadersAndItsChineseTextIntact)
{
    LocalSmtpServer server;
    ASSERT_NE(server.port(), 0);
    MailMessage m = message();
    // Dot-stuffing, blank lines, no line break at the end.
    m.body = QStringLiteral("张三，您好：\n\n   本周会员日全场八折。\n.以句点开头的一行\n..\n.\n\n最后一行🎂");

    int calls = 0;
    // The callback gets two qint64 progress counts and returns true to go on; it must be called at
    // least once.
    const SendResult r = sendMail(local(server.port()), m, [&](qint64, qint64) {
        ++calls;
        return true;
    });
    ASSERT_TRUE(r.ok) << s(r.detail);
    EXPECT_FALSE(r.cancelled);
    EXPECT_GT(calls, 0);
    // replies holds the server's answers as text. The queued line shows DATA was accepted, and the
    // password must never appear in it.
    EXPECT_TRUE(r.replies.contains(QStringLiteral("250 2.0.0 Ok: queued as 1"))) << s(r.replies);
    EXPECT_FALSE(r.replies.contains(QStringLiteral("secret")));

    const auto mails = server.received();
    ASSERT_EQ(mails.size(), 1u);
    const QJsonObject mail = mails[0];
    EXPECT_EQ(s(mail[u"mail_from"].toString()), "shop@example.com");
    EXPECT_EQ(mail[u"rcpt_tos"].toArray(), QJsonArray{QStringLiteral("zhang@example.com")});
    EXPECT_EQ(s(mail[u"login"].toString()), "shop");
    // The greeting names the sender's address.
    EXPECT_EQ(s(mail[u"ehlo"].toString()), "shop@example.com");
    EXPECT_EQ(s(mail[u"from_address"].toString()), "shop@example.com");
    EXPECT_EQ(s(mail[u"from_name"].toString()), "澄霁商店");
    EXPECT_EQ(s(mail[u"to_address"].toString()), "zhang@example.com");
    EXPECT_EQ(s(mail[u"to_name"].toString()), "张三");
    EXPECT_EQ(s(mail[u"subject"].toString()), "生日快乐");
    // Compared as instants, so the zone the Date header was written in does not matter.
    EXPECT_EQ(QDateTime::fromString(mail[u"date"].toString(), Qt::ISODate).toMSecsSinceEpoch(),
              kWhen.toMSecsSinceEpoch());
    // The Message-ID is 32 lower-case hex digits at the sender's domain.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[0-9a-f]{32}@example\\.com>$"))
                    .match(mail[u"message_id"].toString())
                    .hasMatch())
        << s(mail[u"message_id"].toString());
    EXPECT_EQ(s(mail[u"mime_version"].toString()), "1.0");
    EXPECT_EQ(s(mail[u"content_type"].toString()), "text/plain");
    EXPECT_EQ(s(mail[u"charset"].toString()), "utf-8");
    EXPECT_EQ(s(mail[u"body"].toString()), s(m.body));
    // defects lists what the server's parser found wrong in the mail; it must be empty.
    EXPECT_TRUE(mail[u"defects"].toArray().isEmpty()) << s(QString::fromUtf8(QJsonDocument(mail[u"defects"].toArray()).toJson()));
}

TEST_F(Sending, NamesAndSubjectsOfAnyKindComeBackAsTyped)
{
    // The cases include quotes and a comma in a display name, text that looks like an encoded
    // word, an empty name, blanks that must survive, and a plain subject too long for one header
    // line.
    struct Case {
        const char* toName;
        const char* subject;
    };
    const Case cases[] = {
        // Long enough for several encoded words, with characters outside
        // the basic plane on the way.
        {"欧阳🐉锋", "会员生日祝福：本月生日的会员🎂可到店领取礼品一份，凭会员卡享受八折优惠（限本周）🎉🎉"},
        {"Zhang \"Z\", San", "Price list =?for?= December"},
        {"", "Plain subject"},
        {"Li Si", "  blanks  kept  "},
        {"王五", "A subject in plain ASCII that is much too long to stand on one header line of a mail"},
    };
    LocalSmtpServer server;
    ASSERT_NE(server.port(), 0);
    // Each case is sent as its own mail to one server, so received() returns them in case order.
    for (const Case& c : cases) {
        MailMessage m = message();
        m.toName = QString::fromUtf8(c.toName);
        m.subject = QString::fromUtf8(c.subject);
        const SendResult r = sendMail(local(server.port()), m);
        ASSERT_TRUE(r.ok) << c.subject << ": " << s(r.detail);
    }
    const auto mails = server.received();
    ASSERT_EQ(mails.size(), std::size(cases));
    for (size_t i = 0; i < mails.size(); ++i) {
        SCOPED_TRACE(cases[i].subject);
        const QJsonObject& mail = mails[i];
        EXPECT_EQ(s(mail[u"to_name"].toString()), cases[i].toName);
        EXPECT_EQ(s(mail[u"to_address"].toString()), "zhang@example.com");
        EXPECT_EQ(s(mail[u"subject"].toString()), cases[i].subject);
        EXPECT_TRUE(mail[u"defects"].toArray().isEmpty());
        // Seven-bit text in lines of at most 78 characters.
        for (const QString& line : mail[u"raw"].toString().split(QStringLiteral("\r\n"))) {
            EXPECT_LE(line.size(), 78) << s(line);
            for (QChar ch : line)
                EXPECT_LT(ch.unicode(), 0x80) << s(line);
        }
    }
}

// A refused login or recipient ends the sending. detail is the server's reply line word for word,
// and no mail is stored.
TEST_F(Sending, ARefusalIsAFailureInTheServersOwnWords)
{
    struct Case {
        const char* what;
        LocalSmtpServer::Options options;
        const char* password;
        const char* reply;
    };
    const Case cases[] = {
        {"wrong password", {}, "wrong", "535 5.7.8 Authentication credentials invalid"},
        {"every login refused", {.refuseLogin = true}, "secret", "535 5.7.8 Authentication credentials invalid"},
        {"unknown recipient",
         {.refuseRecipient = true},
         "secret",
         "550 5.1.1 <zhang@example.com>: Recipient address rejected: User unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalSmtpServer server(c.options);
        ASSERT_NE(server.port(), 0);
        const SendResult r = sendMail(local(server.port(), QString::fromUtf8(c.password)), message());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(s(r.detail), c.reply);
        EXPECT_TRUE(server.received().empty());
    }
}

// With ten-minute time-outs, an answer at all means the refusal was seen at
// once rather than waited out (CTest's hang guard would end it first).
TEST_F(Sending, NothingListeningIsReportedAtOnce)
{
    // closedPort gives a port nothing listens on. The detail names that port, and replies stay
    // empty because no greeting was read.
    const int port = testing_support::closedPort();
    const SendResult r = sendMail(local(port), message());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.detail.contains(QString::number(port))) << s(r.detail);
    EXPECT_TRUE(r.replies.isEmpty());
}

TEST_F(Sending, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut)
{
    testing_support::SilentServer silent;
    SmtpSettings settings = local(silent.port());
    // One-second time-outs keep the wait short, and the 900 ms lower bound leaves room for timer
    // granularity.
    settings.connectTimeoutSeconds = 1;
    settings.replyTimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const SendResult r = sendMail(settings, message());
    // Only a lower bound: the time-out was waited for, however busy the machine.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    // The detail only has to mention the time-out, in either wording.
    EXPECT_TRUE(r.detail.contains(QStringLiteral("timeout"), Qt::CaseInsensitive) ||
                r.detail.contains(QStringLiteral("timed out"), Qt::CaseInsensitive))
        << s(r.detail);
}

TEST_F(Sending, TheProgressCallbackCallsTheSendingOff)
{
    // The time-outs are ten minutes: only the callback can have ended it.
    testing_support::SilentServer silent;
    // The silent server never replies, so only the callback returning false can stop the sending;
    // cancelled tells this apart from an ordinary failure.
    const SendResult r = sendMail(local(silent.port()), message(), [](qint64, qint64) { return false; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
}

TEST_F(Sending, WithTlsRequiredAServerWithoutStartTlsNeverSeesTheLogin)
{
    LocalSmtpServer server;
    ASSERT_NE(server.port(), 0);
    SmtpSettings settings = local(server.port());
    // StartTls is forced on a loopback server that securityFor would leave Plain, and this server
    // offers no STARTTLS, so the sending must fail before AUTH.
    settings.security = Security::StartTls;
    const SendResult r = sendMail(settings, message());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.detail.isEmpty());
    // No AUTH began: the server never asked for the user name.
    EXPECT_FALSE(r.replies.contains(QStringLiteral("334"))) << s(r.replies);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(Sending, AnAddressThatWouldSplitTheDialogueIsNotSent)
{
    LocalSmtpServer server;
    ASSERT_NE(server.port(), 0);
    // An address holding CR LF and a second RCPT TO, one with a blank, and an empty one are each
    // refused before any server reply is read, so nothing reaches the server.
    for (const char* to : {"zhang@example.com>\r\nRCPT TO:<other@example.com", "zhang @example.com", ""}) {
        SCOPED_TRACE(to);
        MailMessage m = message();
        m.to = QString::fromUtf8(to);
        const SendResult r = sendMail(local(server.port()), m);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.replies.isEmpty());
    }
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
