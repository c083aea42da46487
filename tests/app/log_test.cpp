/*
 * Checks what the program writes to its log: a start line, lines for failed backup, worksheet
 * import, print and mail, a fatal line for an exception escaping an event handler, and an end
 * line. It also checks that passwords, the database key and members' personal data never reach any
 * log file, either as text or in Base64. Tests run on ProgramTest's fresh data folder with the
 * clock fixed, trigger each action through its window or function with message boxes scripted, and
 * then read the log back. Each line holds six tab-separated fields; the assertions treat field 0
 * as the time, 1 as severity, 2 as operator, 3 as window, 4 as a code and 5 as the text.
 */
#include "queries/fund_statement_window.h"
#include "queries/statement_layout.h"
#include "app/application.h"
#include "app/login_window.h"
#include "app/startup.h"
#include "core/clock.h"
#include "core/data_folder.h"
#include "core/log.h"
#include "core/operators.h"
#include "core/session.h"
#include "db/database.h"
#include "maintenance/worksheet_import_window.h"
#include "masterdata/shop_data.h"
#include "relations/mail_window.h"
#include "support/local_smtp.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/workbook_writer.h"
#include "ui/printing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
using ui::msgbox::Answer;
using ui::msgbox::Icon;

namespace {

// Short helper that turns UTF-8 literals into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The whole program on a fresh data folder, its log opened by the start-up.
class ProgramLog : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // With the clock fixed, the time field can be compared exactly, as the backup test does.
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    }
    void TearDown() override
    {
        core::clock::clearFixed();
        ProgramTest::TearDown();
    }

    // Every line of the log, split into its fields.
    std::vector<QStringList> lines() const
    {
        std::vector<QStringList> out;
        QFile f(core::log::fileOf(dir.path()));
        // A missing or unreadable log gives an empty list rather than a failure; callers then fail
        // on the field count instead.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // SkipEmptyParts drops the empty piece after the final newline, so it is not read as a
        // line.
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            out.push_back(line.split(u'\t'));
        return out;
    }
    // The first line whose text starts so (or is exactly that); empty when
    // there is none.
    QStringList line(const QString& textStart, bool exactly = false) const
    {
        // value(5) gives an empty string for a line with fewer than six fields, so such a line
        // never matches a non-empty text.
        for (const QStringList& fields : lines())
            if (exactly ? fields.value(5) == textStart : fields.value(5).startsWith(textStart))
                return fields;
        return {};
    }
    // Everything in the log folder, rotated files too.
    QByteArray everything() const
    {
        QByteArray all;
        // Reads every file in the log folder, so a value that reached a rotated file is found as
        // well.
        const QDir folder(core::log::folderOf(dir.path()));
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    void expectAbsent(std::initializer_list<QString> secrets) const
    {
        const QByteArray all = everything();
        // Fatal when nothing was logged at all, since absence from an empty log would prove
        // nothing.
        ASSERT_FALSE(all.isEmpty());
        for (const QString& secret : secrets) {
            EXPECT_FALSE(all.contains(secret.toUtf8())) << secret.toStdString();
            // Also looks for the Base64 form of each value, so an encoded copy counts as present
            // too.
            EXPECT_FALSE(all.contains(secret.toUtf8().toBase64())) << secret.toStdString();
        }
    }
    // A path that cannot be written by anyone, root included: its folder is a file.
    QString unwritable(const char* name)
    {
        // The blocker is a plain file, so any path under it cannot be opened for writing: its
        // parent is not a directory, whatever the process's rights.
        const QString blocker = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
        QFile f(blocker);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QDir(blocker).filePath(QString::fromLatin1(name));
    }
};

TEST_F(ProgramLog, StartAnErrorBoxOfAFailedBackupAndTheEndEachLeaveALine)
{
    const QStringList start = line(s("程序启动"));
    ASSERT_EQ(start.size(), 6);
    // The start line names the data folder it opened.
    EXPECT_TRUE(start[5].contains(dir.path()));

    core::session().UserName = s("管理员");
    // XtwhData opens Frmcopy, the name expected later in field 3.
    QWidget* w = command("XtwhData", "Frmcopy");
    ASSERT_NE(w, nullptr);
    // The backup target lies under the blocker file, so the copy has to fail.
    w->findChild<QLineEdit*>(QStringLiteral("TxtPath"))->setText(unwritable("backup.db"));
    QString box;
    {
        MsgBoxScript script;
        script.expectPrefix(Icon::Information, s("错误号码："));
        w->findChild<QPushButton*>(QStringLiteral("Cmdcopy"))->click();
        ASSERT_EQ(script.shown().size(), 1u);
        // The box text is kept so that its number and message can be compared with the log line.
        box = script.shown()[0].text;
    }
    // The box's number and what it said, with the window it came from.
    const QStringList failed = line(s("数据备份失败："));
    ASSERT_EQ(failed.size(), 6) << everything().toStdString();
    EXPECT_EQ(failed[0], s("2026-12-13 09:30:00"));
    EXPECT_EQ(failed[1], s("错误"));
    EXPECT_EQ(failed[2], s("管理员"));
    EXPECT_EQ(failed[3], s("Frmcopy"));
    // Field 4 must equal what follows the full-width colon on the box's first line: a first line
    // of 错误号码：N gives N.
    EXPECT_EQ(failed[4], box.section(u'\n', 0, 0).section(u'：', 1));
    // Field 5 is the fixed prefix plus the box text after 错误内容：, with whitespace collapsed by
    // simplified, so a message spread over several lines becomes one field.
    EXPECT_EQ(failed[5], s("数据备份失败：") + box.section(s("错误内容："), 1).simplified());

    // Shutting down writes the end line; it must be the last line and carry the operator who is
    // still logged in.
    app::shutdown();
    const std::vector<QStringList> all = lines();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().value(5), s("程序退出"));
    EXPECT_EQ(all.back().value(2), s("管理员"));
}

TEST_F(ProgramLog, AnExceptionEscapingAnEventHandlerIsWrittenAgainstItsWindowBeforeTheEnd)
{
    core::session().UserName = s("管理员");
    QWidget* members = command("ZldlKh", "FrmHyzl");
    ASSERT_NE(members, nullptr);
    QObject* button = members->findChild<QPushButton*>(QStringLiteral("CmdLink"));
    ASSERT_NE(button, nullptr);
    // The block runs in a child process; the log is read afterwards by this process, so
    // endOnUncaught must have written the line to the file before the child ended.
    EXPECT_DEATH(
        {
            try {
                // The error's code 5 is the value expected in field 4.
                throw db::Error(5, s("数据库文件正被使用（已锁定），请稍后再试"));
            } catch (...) {
                // Called inside a catch, so there is a current exception to report; the button
                // fixes the window, FrmHyzl, for field 3.
                app::endOnUncaught(button);
            }
        },
        "chengji: ");
    const QStringList fatal = line(s("未处理的异常"));
    ASSERT_EQ(fatal.size(), 6) << everything().toStdString();
    // mid(1) skips the time field, which is the only one not compared.
    EXPECT_EQ(fatal.mid(1), QStringList({s("致命"), s("管理员"), s("FrmHyzl"), s("5"),
                                         s("未处理的异常，程序终止：数据库文件正被使用（已锁定），请稍后再试")}));
}

TEST_F(ProgramLog, AFailedWorksheetImportIsLoggedWithoutTheCellItRefused)
{
    QWidget* members = command("ZldlKh", "FrmHyzl");
    ASSERT_NE(members, nullptr);
    // The members window's CmdLink opens the worksheet import window FrmLink.
    members->findChild<QPushButton*>(QStringLiteral("CmdLink"))->click();
    auto* w = qobject_cast<maintenance::FrmLink*>(child(QStringLiteral("FrmLink")));
    ASSERT_NE(w, nullptr);

    const QString path = QDir(dir.path()).filePath(QStringLiteral("members.xlsx"));
    // A header row plus one data row whose sixth cell, column F, holds a name and a phone number
    // where a date belongs.
    ASSERT_TRUE(testing_support::writeXlsx(
        path, {{s("编码")}, {s("1001"), s("欧阳明"), s("男"), {}, {}, s("欧阳明 13912345678")}}));
    w->setWorkbook(path);
    {
        MsgBoxScript script;
        script.expect(Icon::Question, s("导入数据工作表选择正确吗？开始导入数据，确认吗？"), Answer::Ok);
        script.expectPrefix(Icon::Information, s("导入数据发生错误"));
        w->CmdLink_Click();
    }
    const QStringList failed = line(s("会员资料工作表导入失败："));
    ASSERT_EQ(failed.size(), 6) << everything().toStdString();
    EXPECT_EQ(failed[3], s("FrmLink"));
    // The line names the file, row and column but shows the refused cell as an ellipsis, so the
    // member data in it stays out of the log.
    EXPECT_EQ(failed[5], s("会员资料工作表导入失败：members.xlsx：第 2 行 F 列（生日）的内容“…”不是日期"));
    expectAbsent({s("欧阳明"), s("13912345678")});

    // The same file rewritten without the bad cell: the import succeeds, and its line carries
    // counts only.
    ASSERT_TRUE(testing_support::writeXlsx(path, {{s("编码")}, {s("1001"), s("欧阳明"), s("男")}}));
    {
        MsgBoxScript script;
        script.expect(Icon::Question, s("导入数据工作表选择正确吗？开始导入数据，确认吗？"), Answer::Ok);
        script.expect(Icon::None, s("1 条记录成功导入！"));
        w->CmdLink_Click();
    }
    EXPECT_EQ(line(s("会员资料工作表导入完成")).value(5), s("会员资料工作表导入完成：members.xlsx，新增 1 条，已有 0 条"));
    expectAbsent({s("欧阳明")});
}

TEST_F(ProgramLog, AFailedPrintIsLoggedWithoutTheMembersName)
{
    // With printToPdf set, the print goes to a file, and the blocker below makes the folder for
    // that file impossible to create.
    core::session().printToPdf = true;
    // The prints folder cannot be made: a file has its name.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("prints")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    queries::FundStatement statement;
    statement.memberName = s("欧阳明");
    statement.period = s("2026-01-01 至 2026-12-13");
    QPushButton button;
    {
        MsgBoxScript script;
        script.expectPrefix(Icon::Warning, s("打印文件无法写入："));
        queries::printFundStatement(statement, &button);
    }
    const QStringList failed = line(s("打印失败："));
    ASSERT_EQ(failed.size(), 6) << everything().toStdString();
    EXPECT_EQ(failed[1], s("错误"));
    // The failure line keeps the page size text of the statement but not the member's name.
    EXPECT_TRUE(failed[5].contains(s("110×175 毫米"))) << failed[5].toStdString();
    expectAbsent({s("欧阳明")});
}

TEST_F(ProgramLog, NoPasswordKeyOrMembersMailAfterALoginAndARefusedMail)
{
    namespace ops = core::operators;
    const QString loginPassword = s("Login-Pw-7788");
    const QString wrongPassword = s("Wrong-Pw-5566");
    const QString smtpPassword = s("Smtp-Pw-4242");

    ops::useFastHashingForTests();
    ops::add(core::session().db(), s("张三"), loginPassword, ops::kAdministrator);
    // The attempt count and the reminders are reset, so the wrong password is the first attempt
    // and a successful login runs no reminder.
    app::frmLogin::resetAttemptsForTests();
    app::frmLogin::setReminders({});
    // Nobody is logged in, so the failed attempt has no operator to record.
    core::session().UserLevel = 0;
    core::session().UserName.clear();
    {
        auto* login = new app::frmLogin;
        login->show();
        login->findChild<QComboBox*>(QStringLiteral("Cboyhmc"))->setCurrentText(s("张三"));
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("Txtpass"));
        MsgBoxScript script;
        script.expectTitled(Icon::None, s("无效的密码，再试一次！"), s("登录"));
        // Wrong and then right in one script: the refusal box is the only box expected, and the
        // successful login shows none.
        password->setText(wrongPassword);
        login->cmdOK_Click();
        password->setText(loginPassword);
        login->cmdOK_Click();
    }
    ASSERT_EQ(core::session().UserName, s("张三"));
    // A failed login has no operator yet, so field 2 holds "-".
    EXPECT_EQ(line(s("登录失败")).value(2), s("-"));
    // exactly = true, so the plain login line is found and not the 登录失败 line that starts the same
    // way.
    EXPECT_EQ(line(s("登录"), true).value(2), s("张三"));

    masterdata::ShopData shop;
    shop.fill(QStringLiteral(" "));
    masterdata::field(shop, masterdata::ShopField::Name) = s("澄霁商店");
    masterdata::field(shop, masterdata::ShopField::Mailbox) = s("shop@example.com");
    masterdata::field(shop, masterdata::ShopField::Password) = smtpPassword;
    masterdata::saveShopData(core::session().db(), shop);

    testing_support::LocalSmtpServer::Options options;
    options.password = smtpPassword;
    // The local server accepts the SMTP password but refuses the recipient, which gives the 550
    // reply checked below.
    options.refuseRecipient = true;
    testing_support::LocalSmtpServer server(options);
    // Port 0 means the server did not start listening.
    ASSERT_NE(server.port(), 0);

    auto* mail = new relations::FrmMail;
    mail->setAttribute(Qt::WA_DeleteOnClose);
    mail->setRecipients({{s("赵六"), s("zhao6@example.com")}});
    mail->show();
    const auto edit = [&](const char* name) { return mail->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    edit("TxtSmtpServer")->setText(QStringLiteral("127.0.0.1"));
    edit("TxtSmtpPort")->setText(QString::number(server.port()));
    edit("TxtPwd")->setText(smtpPassword);
    edit("TxtTo")->setText(s("zhao6@example.com"));
    edit("TxtSubject")->setText(s("生日快乐"));
    mail->findChild<QPlainTextEdit*>(QStringLiteral("TxtContent"))->setPlainText(s("赵六，您好：祝您生日快乐！"));
    {
        MsgBoxScript script;
        script.expectQuestion(s("发送电子邮件前应保证你的电脑已经登录到InterNet，你现在在线吗"), true);
        script.expectPrefix(Icon::Warning, s("信件发送失败！"));
        mail->CmdSend_Click();
        // The ceiling only turns a hang into a failure; no pass depends on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mail->sending(); }, 600000));
    }
    const QStringList failed = line(s("邮件发送失败："));
    ASSERT_EQ(failed.size(), 6) << everything().toStdString();
    EXPECT_EQ(failed[2], s("张三"));
    EXPECT_EQ(failed[3], s("FrmMail"));
    // Field 4 is the server's reply code; field 5 names server and port and keeps only the code
    // part of the refusal.
    EXPECT_EQ(failed[4], s("550"));
    EXPECT_EQ(failed[5], s("邮件发送失败：SMTP服务器 127.0.0.1，端口 %1，服务器拒绝：550 5.1.1").arg(server.port()));
    // The window has finished sending and is deleted here instead of through a close.
    delete mail;

    // Neither the login passwords, the SMTP password, the database key, nor the recipient's
    // address, name or subject may appear anywhere in the log folder.
    expectAbsent({loginPassword, wrongPassword, smtpPassword, QString::fromUtf8(core::databaseKey()),
                  s("zhao6@example.com"), s("赵六"), s("生日快乐")});
}

}  // namespace
