/*
 * Exercises the mail window that sends one message at a time to a person chosen from a recipient
 * list, with the shop record's mailbox and password as the sender account. The fixture opens a
 * fresh window holding four recipients, two named 张三. Its helpers choose a person by keyboard and
 * fill a mail aimed at a local SMTP server. Tests cover the derived account and server, the checks
 * made on leaving the sender box, salutations placed in front of the content, the Enter chain, the
 * order of the send checks, and what the server receives or refuses. They also cover cancelling a
 * hung send and opening from another window.
 */
#include "core/session.h"
#include "masterdata/shop_data.h"
#include "relations/mail_window.h"
#include "ui/mail_sender.h"
#include "support/local_smtp.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "ui/msgbox.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using relations::FrmMail;
using relations::Recipient;
using testing_support::LocalSmtpServer;
using testing_support::MsgBoxScript;

namespace {

// Asked before anything is sent; No stops the send at once, Yes lets it go on.
const QString kOnline = QStringLiteral("发送电子邮件前应保证你的电脑已经登录到InterNet，你现在在线吗");

// Comparisons go through std::string so gtest can print both sides of a mismatch.
std::string s(const QString& text)
{
    return text.toStdString();
}

std::vector<Recipient> people()
{
    // Two people of one name, each with an address of their own.
    return {{QStringLiteral("张三"), QStringLiteral("zhang@example.com")},
            {QStringLiteral("李四"), QStringLiteral("li@example.com")},
            {QStringLiteral("张三"), QStringLiteral("zhang.other@example.com")},
            {QStringLiteral(" 王五 "), QStringLiteral(" wang@example.com ")}};
}

class MailSender : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        masterdata::ShopData shop;
        // Every shop field is blanked before name, mailbox and password are set, so no other field
        // of the record can feed the sender boxes.
        shop.fill(QStringLiteral(" "));
        using masterdata::ShopField;
        masterdata::field(shop, ShopField::Name) = QStringLiteral("澄霁商店");
        masterdata::field(shop, ShopField::Mailbox) = QStringLiteral("shop@example.com");
        masterdata::field(shop, ShopField::Password) = QStringLiteral("secret");
        masterdata::saveShopData(db(), shop);
        // Opened only after the record is saved, so the window finds the mailbox and password in
        // it.
        reopen();
    }

    void reopen()
    {
        // The factory gives the window its recipients before open() shows it; each call replaces
        // w, so every case starts from an untouched window.
        w = open<FrmMail>([] {
            auto* m = new FrmMail;
            m->setRecipients(people());
            return m;
        });
    }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QPlainTextEdit* content() { return find<QPlainTextEdit>("TxtContent"); }
    QComboBox* names() { return find<QComboBox>("CboGetM"); }
    QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    // The person at that place of the sorted list, chosen by keyboard.
    void choose(int item)
    {
        names()->setFocus();
        // Starting one place away and stepping with an arrow key makes the change a keyboard
        // choice: item 0 starts at 1 and goes Up, item 3 starts at 2 and goes Down; item 0 needs
        // at least two entries.
        names()->setCurrentIndex(item == 0 ? 1 : item - 1);
        QTest::keyClick(names(), item == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(names()->currentIndex(), item);
    }
    // A mail ready to go to the local server.
    void ready(int port)
    {
        edit("TxtSmtpServer")->setText(QStringLiteral("127.0.0.1"));
        edit("TxtSmtpPort")->setText(QString::number(port));
        choose(2);
        edit("TxtSubject")->setText(QStringLiteral("生日快乐"));
        content()->setPlainText(content()->toPlainText() + QStringLiteral("祝您生日快乐！"));
    }
    // The ceiling only turns a hang into a failure; no pass depends on it.
    bool waitForTheEnd(int ms = 600000)
    {
        // Polls sending() while events run; false means the ceiling passed with the send still
        // going.
        return QTest::qWaitFor([&] { return !w->sending(); }, ms);
    }

    QPointer<FrmMail> w;
};

TEST_F(MailSender, TheShopsMailboxComesWithItsAccountAndTheListIsSortedByName)
{
    EXPECT_EQ(s(edit("TxtFrom")->text()), "shop@example.com");
    EXPECT_EQ(s(edit("TxtPwd")->text()), "secret");
    EXPECT_EQ(edit("TxtPwd")->echoMode(), QLineEdit::Password);
    // Derived although the sender box never had the focus.
    EXPECT_EQ(s(edit("TxtUser")->text()), "shop");
    // The server is the mailbox's domain with smtp. in front, on port 25.
    EXPECT_EQ(s(edit("TxtSmtpServer")->text()), "smtp.example.com");
    EXPECT_EQ(s(edit("TxtSmtpPort")->text()), "25");
    EXPECT_TRUE(find<QCheckBox>("ChkSmtp")->isChecked());
    // The replies stay hidden; server, port and account are there to correct.
    EXPECT_FALSE(find<QWidget>("TxtServerInf")->isVisible());
    for (const char* shown : {"TxtSmtpServer", "TxtSmtpPort", "TxtUser", "ChkSmtp"})
        EXPECT_TRUE(find<QWidget>(shown)->isVisible()) << shown;

    QStringList listed;
    for (int i = 0; i < names()->count(); ++i)
        listed << names()->itemText(i);
    // Sorted by name, both 张三 kept and 王五 trimmed; nobody is preselected and the list holds the
    // focus.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三"),
                                   QStringLiteral("张三")}));
    EXPECT_EQ(names()->currentIndex(), -1);
    EXPECT_EQ(focused(), QStringLiteral("CboGetM"));
}

TEST_F(MailSender, LeavingTheSenderBoxChecksItAndDerivesTheAccount)
{
    QLineEdit* from = edit("TxtFrom");
    from->setFocus();
    from->setText(QStringLiteral("abc@mail.example.cn"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("TxtPwd"));
    EXPECT_EQ(s(edit("TxtUser")->text()), "abc");
    EXPECT_EQ(s(edit("TxtSmtpServer")->text()), "smtp.mail.example.cn");

    from->setFocus();
    from->setText(QStringLiteral("abc.example.com"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("发件人信箱地址输入错误。"));
        // An address without @ draws a warning on leaving, and the focus comes back with the whole
        // text selected.
        QTest::keyClick(from, Qt::Key_Tab);
    }
    EXPECT_EQ(focused(), QStringLiteral("TxtFrom"));
    EXPECT_EQ(s(from->selectedText()), "abc.example.com");
    EXPECT_EQ(s(edit("TxtUser")->text()), "abc");  // kept from the good address

    // An emptied box is no fault.
    from->clear();
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("TxtPwd"));
}

TEST_F(MailSender, ChoosingAPersonGivesTheirOwnAddressAndASalutationInFront)
{
    edit("TxtSubject")->setText(QStringLiteral("通知"));
    choose(3);  // the second 张三
    EXPECT_EQ(s(edit("TxtTo")->text()), "zhang.other@example.com");
    // The salutation is the name, 您好, a blank line and three spaces where the text begins.
    EXPECT_EQ(s(content()->toPlainText()), "张三，您好：\n\n   ");
    EXPECT_EQ(focused(), QStringLiteral("TxtSubject"));
    // The subject takes the focus with its text selected, ready to be typed over.
    EXPECT_EQ(s(edit("TxtSubject")->selectedText()), "通知");

    choose(1);
    EXPECT_EQ(s(edit("TxtTo")->text()), "wang@example.com");
    // Each choice puts its salutation in front of what is there, so the earlier one stays below.
    EXPECT_EQ(s(content()->toPlainText()), "王五，您好：\n\n   张三，您好：\n\n   ");

    choose(2);  // the first 张三
    EXPECT_EQ(s(edit("TxtTo")->text()), "zhang@example.com");
}

TEST_F(MailSender, TheEnterChainAndTheBlanksOfAMail)
{
    QLineEdit* pwd = edit("TxtPwd");
    edit("TxtFrom")->setFocus();
    QTest::keyClick(edit("TxtFrom"), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("TxtPwd"));
    // Enter on the sender box moves to the password with its text selected.
    EXPECT_EQ(s(pwd->selectedText()), "secret");
    pwd->setText(QStringLiteral("   "));
    QTest::keyClick(pwd, Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("TxtPwd"));  // no password yet
    pwd->setText(QStringLiteral("my secret"));
    QTest::keyClick(pwd, Qt::Key_Return);
    // Inner spaces are accepted; only an all-blank password holds the focus.
    EXPECT_EQ(focused(), QStringLiteral("CboGetM"));

    // Enter on the list chooses the person shown.
    names()->setCurrentIndex(0);
    QTest::keyClick(names(), Qt::Key_Return);
    EXPECT_EQ(s(edit("TxtTo")->text()), "li@example.com");
    EXPECT_EQ(focused(), QStringLiteral("TxtSubject"));

    QLineEdit* subject = edit("TxtSubject");
    QTest::keyClick(subject, Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("TxtSubject"));  // no subject yet
    QTest::keyClicks(subject, QStringLiteral("a b "));
    // The subject keeps its text as typed, trailing space included.
    EXPECT_EQ(s(subject->text()), "a b ");
    QTest::keyClick(subject, Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("TxtContent"));

    // Enter breaks a line of the content, never an empty one.
    content()->setPlainText(QStringLiteral("x"));
    content()->moveCursor(QTextCursor::End);
    QTest::keyClick(content(), Qt::Key_Return);
    EXPECT_EQ(s(content()->toPlainText()), "x\n");
    content()->setPlainText(QStringLiteral("  "));
    content()->moveCursor(QTextCursor::End);
    QTest::keyClick(content(), Qt::Key_Return);
    EXPECT_EQ(s(content()->toPlainText()), "  ");
}

TEST_F(MailSender, TheFirstFailingCheckIsShownAndItsBoxGetsTheFocus)
{
    struct Edit {
        const char* box;
        const char* text;
    };
    // edits are applied in order over a valid mail; message is the expected warning, focus the box
    // that should get the focus, and selected whether its whole text must then be selected.
    struct Case {
        std::vector<Edit> edits;
        const char* message;
        const char* focus;
        bool selected;
    };
    // Cases with more than one fault fix the order of the checks: subject, content, password,
    // recipient present, recipient form, sender present, sender form. Content of blanks and line
    // breaks counts as empty.
    const std::vector<Case> cases = {
        {{{"TxtSubject", "   "}}, "输入信件标题", "TxtSubject", false},
        {{{"TxtSubject", "   "}, {"TxtTo", "wrong"}, {"TxtFrom", ""}}, "输入信件标题", "TxtSubject", false},
        {{{"TxtContent", " \n  "}}, "输入信件内容", "TxtContent", false},
        {{{"TxtPwd", ""}}, "输入邮箱密码", "TxtPwd", false},
        {{{"TxtPwd", "  "}, {"TxtTo", ""}}, "输入邮箱密码", "TxtPwd", false},
        {{{"TxtTo", " "}}, "输入收件人信箱地址", "TxtTo", false},
        {{{"TxtTo", "zhangexample.com"}}, "收件人信箱地址输入错误", "TxtTo", true},
        {{{"TxtTo", "zhang@examplecom"}, {"TxtFrom", ""}}, "收件人信箱地址输入错误", "TxtTo", true},
        {{{"TxtFrom", ""}}, "输入发件人信箱地址", "TxtFrom", false},
        {{{"TxtFrom", "shop.example.com"}}, "发件人信箱地址输入错误", "TxtFrom", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh window per case, so no focus or selection carries over from the case before.
        reopen();
        edit("TxtTo")->setText(QStringLiteral("zhang@example.com"));
        edit("TxtSubject")->setText(QStringLiteral("生日快乐"));
        content()->setPlainText(QStringLiteral("祝您生日快乐！"));
        for (const Edit& e : c.edits) {
            // The content box is a QPlainTextEdit, so it is set apart from the line edits.
            if (QLatin1String(e.box) == QLatin1String("TxtContent"))
                content()->setPlainText(QString::fromUtf8(e.text));
            else
                edit(e.box)->setText(QString::fromUtf8(e.text));
        }
        {
            MsgBoxScript script;
            script.expectWarning(QString::fromUtf8(c.message));
            w->CmdSend_Click();
        }
        EXPECT_EQ(s(focused()), c.focus);
        if (c.selected) {
            EXPECT_EQ(s(edit(c.focus)->selectedText()), s(edit(c.focus)->text()));
        }
        // None of these cases starts a send.
        EXPECT_FALSE(w->sending());
    }

    // All right, but not online: nothing goes.
    reopen();
    edit("TxtTo")->setText(QStringLiteral("zhang@example.com"));
    edit("TxtSubject")->setText(QStringLiteral("生日快乐"));
    content()->setPlainText(QStringLiteral("祝您生日快乐！"));
    MsgBoxScript script;
    // All checks pass, and No to the online question ends it there.
    script.expectQuestion(kOnline, false);
    w->CmdSend_Click();
    EXPECT_FALSE(w->sending());
}

TEST_F(MailSender, MailsGoToTheServerOneAfterAnother)
{
    LocalSmtpServer server;
    // A zero port stops the test before the window is pointed at the server.
    ASSERT_NE(server.port(), 0);
    ready(server.port());
    {
        MsgBoxScript script;
        script.expectQuestion(kOnline, true);
        // The finish note has no icon and carries the program's title.
        script.expectTitled(ui::msgbox::Icon::None, QStringLiteral("信件发送完毕！"), ui::msgbox::kProgramTitle);
        find<QPushButton>("CmdSend")->click();
        EXPECT_TRUE(w->sending());
        // While a send runs, Send and Exit are both disabled.
        EXPECT_FALSE(find<QPushButton>("CmdSend")->isEnabled());
        EXPECT_FALSE(find<QPushButton>("CmdExit")->isEnabled());
        ASSERT_TRUE(waitForTheEnd());
    }
    EXPECT_TRUE(find<QPushButton>("CmdSend")->isEnabled());
    // The server's replies go into the hidden reply box; the 250 queued line shows that the mail
    // was accepted.
    EXPECT_TRUE(find<QPlainTextEdit>("TxtServerInf")->toPlainText().contains(QStringLiteral("250 2.0.0 Ok: queued as 1")));

    // Another person, in the same opening: a second salutation in front.
    choose(0);
    {
        MsgBoxScript script;
        script.expectQuestion(kOnline, true);
        script.expectTitled(ui::msgbox::Icon::None, QStringLiteral("信件发送完毕！"), ui::msgbox::kProgramTitle);
        w->CmdSend_Click();
        ASSERT_TRUE(waitForTheEnd());
    }

    const auto mails = server.received();
    ASSERT_EQ(mails.size(), 2u);
    // The login is shop, the part before @; EHLO carries the sender address; From and To carry the
    // shop's and the person's names.
    EXPECT_EQ(s(mails[0][u"login"].toString()), "shop");
    EXPECT_EQ(s(mails[0][u"ehlo"].toString()), "shop@example.com");
    EXPECT_EQ(s(mails[0][u"from"].toString()), "澄霁商店 <shop@example.com>");
    EXPECT_EQ(s(mails[0][u"to"].toString()), "张三 <zhang@example.com>");
    EXPECT_EQ(s(mails[0][u"subject"].toString()), "生日快乐");
    EXPECT_EQ(s(mails[0][u"body"].toString()), "张三，您好：\n\n   祝您生日快乐！");
    EXPECT_EQ(s(mails[1][u"to"].toString()), "李四 <li@example.com>");
    // 李四's salutation sits above 张三's because the content was kept between sends.
    EXPECT_EQ(s(mails[1][u"body"].toString()), "李四，您好：\n\n   张三，您好：\n\n   祝您生日快乐！");

    // An address typed over the chosen one goes without that person's name.
    edit("TxtTo")->setText(QStringLiteral("someone@example.com"));
    {
        MsgBoxScript script;
        script.expectQuestion(kOnline, true);
        script.expectTitled(ui::msgbox::Icon::None, QStringLiteral("信件发送完毕！"), ui::msgbox::kProgramTitle);
        w->CmdSend_Click();
        ASSERT_TRUE(waitForTheEnd());
    }
    ASSERT_EQ(server.received().size(), 3u);
    // Typed over, the address no longer matches the chosen person, so it goes without a name.
    EXPECT_EQ(s(server.received()[2][u"to"].toString()), "someone@example.com");
}

TEST_F(MailSender, ARefusalIsAWarningWithTheServersReply)
{
    struct Case {
        LocalSmtpServer::Options options;
        const char* password;
        const char* message;
    };
    // A wrong password draws the 535 reply and a refused recipient the 550 reply; the warning is
    // the failure line, a blank line, then the server's reply.
    const Case cases[] = {
        {{}, "wrong", "信件发送失败！\n\n535 5.7.8 Authentication credentials invalid"},
        {{.refuseRecipient = true},
         "secret",
         "信件发送失败！\n\n550 5.1.1 <zhang@example.com>: Recipient address rejected: User unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LocalSmtpServer server(c.options);
        ASSERT_NE(server.port(), 0);
        reopen();
        ready(server.port());
        edit("TxtPwd")->setText(QString::fromUtf8(c.password));
        MsgBoxScript script;
        script.expectQuestion(kOnline, true);
        script.expectWarning(QString::fromUtf8(c.message));
        w->CmdSend_Click();
        ASSERT_TRUE(waitForTheEnd());
        // A refusal delivers nothing, and Send is enabled again.
        EXPECT_TRUE(server.received().empty());
        EXPECT_TRUE(find<QPushButton>("CmdSend")->isEnabled());
    }
}

TEST_F(MailSender, TheOperatorCallsOffASendingThatHangs)
{
    // The server never replies, so the send hangs until it is cancelled.
    testing_support::SilentServer silent;
    ready(silent.port());
    // Only the button may end it, however slow the machine: no time-out
    // comes before the click.
    w->setServerTimeouts(3600, 3600);
    MsgBoxScript script;
    script.expectQuestion(kOnline, true);
    script.expectWarning(QStringLiteral("信件发送已取消。"));
    w->CmdSend_Click();
    // The progress dialog is found by its object name while the send runs.
    auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("SendProgress"));
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 600000));
    // The window goes on while the server says nothing.
    QTest::qWait(300);
    EXPECT_TRUE(w->sending());
    // Ended by the button, not by the reply time-out: that would be another message.
    progress->findChild<QPushButton*>()->click();
    ASSERT_TRUE(waitForTheEnd());
    // Cancelling removes the progress dialog and enables Exit again.
    EXPECT_EQ(w->findChild<QProgressDialog*>(), nullptr);
    EXPECT_TRUE(find<QPushButton>("CmdExit")->isEnabled());
}

// Opened from another window of the program, and closed back to it.
class MailSenderOpened : public testing_support::ProgramTest {};

TEST_F(MailSenderOpened, TheOpenerWaitsAndGetsItsTurnBackWhenTheSenderCloses)
{
    // Registers a window named TestOpener that the host can then open.
    registerDummy(QStringLiteral("TestOpener"));
    QPointer<QWidget> opener = ui::host().open(QStringLiteral("TestOpener"));
    ASSERT_NE(opener, nullptr);

    // The mail window gets the recipients and the tag HyzlCx, and the opener is disabled while the
    // mail window is open.
    QPointer<QWidget> mail = ui::openMailSender(opener, QStringLiteral("HyzlCx"), people());
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(s(mail->objectName()), "FrmMail");
    EXPECT_EQ(s(qobject_cast<relations::FrmMail*>(mail.data())->openerTag()), "HyzlCx");
    EXPECT_FALSE(opener->isEnabled());
    EXPECT_EQ(mail->findChild<QComboBox*>(QStringLiteral("CboGetM"))->count(), 4);

    // Closing the mail window removes it and enables the opener again.
    exit(mail);
    EXPECT_EQ(child(QStringLiteral("FrmMail")), nullptr);
    EXPECT_TRUE(opener->isEnabled());
}

}  // namespace
