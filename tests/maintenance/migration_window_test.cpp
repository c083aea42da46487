/*
 * Tests the window that moves the shop's data between the local database file and a database
 * server, and runs only when a test cluster is available. The fixture creates an empty server
 * database for each test and drops it afterwards. Each test seeds two members and one deposit,
 * then opens the window through the program's command dispatch. It drives the window by filling
 * its line edits and calling its click handler, while a MsgBoxScript expects each message box in
 * turn. The first test moves the file to the server and then checks the copied rows, the written
 * server.conf, the log, the next start's database choice and that the local file became read-only;
 * the second copies from the server into a new file.
 */
#include "core/data_folder.h"
#include "core/server_choice.h"
#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/migration_window.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/server_database.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
using ui::msgbox::Icon;

namespace {

// Short helper so the SQL and the expected messages, which are mostly Chinese, are built from
// UTF-8 literals.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The program on its file shop, a copy of the cluster's empty template
// beside it for the server side.
class MigrationWindow : public testing_support::ProgramTest {
protected:
    // Skips before the program's own SetUp when there is no cluster, so `server` stays empty for a
    // skipped test.
    void SetUp() override
    {
        if (!testing_support::serverRun())
            GTEST_SKIP() << "needs the test cluster: runs in the server run (@server)";
        ProgramTest::SetUp();
        server = testing_support::createServerDatabase();
    }
    void TearDown() override
    {
        // An empty `server` means SetUp skipped: there is then no program to tear down and no
        // database to drop.
        if (server.isEmpty())
            return;
        // The program's teardown runs before the per-test server database is dropped.
        ProgramTest::TearDown();
        testing_support::dropServerDatabase(server);
    }
    db::Database& db() { return core::session().db(); }
    // Seeds two members, with spends of 1234500 and 0, and one deposit whose 增加 is 1000000. The
    // tests later expect that 1000000 to be reported as 100.00 and to equal
    // Currency::fromInt(100).
    static void addShop(db::Database& d)
    {
        d.exec(s("INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('10001', '张三', 1234500), ('10002', '李四', 0);"
                 "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES ('10001', '2026-12-01', '存款', 1000000, 0)"));
    }
    // One "code:name:spend" string per member, ordered by code, so the same list can be compared
    // across the file, the server and a copy.
    static QStringList members(db::Database& d)
    {
        return d.texts(s("SELECT 编码 || ':' || 姓名 || ':' || 消费 FROM 会员资料 ORDER BY 编码"));
    }
    // Opens the window through the program's command. EXPECT is used because ASSERT cannot be used
    // in a function that returns a value, so callers ASSERT on the pointer.
    maintenance::FrmSjqy* open()
    {
        auto* w = qobject_cast<maintenance::FrmSjqy*>(command("XtwhQy", "FrmSjqy"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Finds a line edit by its object name; findChild gives null when there is none.
    QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    // Name of this test's server database; empty when SetUp skipped.
    QString server;
};

}  // namespace

TEST_F(MigrationWindow, TheFileMovesToAnEmptyServerAndTheNextStartUsesIt)
{
    addShop(db());
    QPointer<maintenance::FrmSjqy> w = open();
    ASSERT_TRUE(w);
    // On a file session the server address box is shown; the second test checks that it is hidden
    // on a server.
    ASSERT_TRUE(box(w, "TxtServer")->isVisibleTo(w));
    {
        // Another machine's server only over TLS; a password only in its box.
        MsgBoxScript script;
        // The two expectations match the two clicks below, in order: first a plain-text connection
        // to another machine, then a password written inside the address.
        script.expectPrefix(Icon::Warning, s("连接其他电脑上的数据库服务器必须加密"));
        script.expectWarning(s("服务器的密码请填在“密码”栏中，不要写在地址里"));
        box(w, "TxtServer")->setText(s("postgresql://db.example.com/shop?sslmode=disable"));
        w->CmdQy_Click();
        box(w, "TxtServer")->setText(s("postgresql://db.example.com/shop?password=secret"));
        w->CmdQy_Click();
    }
    // Points at the fixture's empty database, which is the only kind of target the migration
    // accepts.
    const QString url = testing_support::serverUrl(server);
    box(w, "TxtServer")->setText(url);
    // The password of its box goes into server.conf, nowhere else.
    const QString password = s("s3cr'et\\口令");
    box(w, "TxtPass")->setText(password);
    {
        // Another window open could lose what it has not saved: refused.
        QWidget* other = command("XtwhData", "Frmcopy");
        ASSERT_NE(other, nullptr);
        MsgBoxScript script;
        script.expectPrefix(Icon::Warning, s("请先关闭其他窗口再迁移"));
        w->CmdQy_Click();
        exit(other);
    }
    {
        // Success runs through four boxes: the copy is confirmed, an information box gives the
        // report (any text), using the server from now on is answered Yes, and a last box names
        // the written server.conf.
        MsgBoxScript script;
        script.expectQuestion(s("把本店的数据复制到数据库服务器上吗？目标数据库必须是空的。"), true);
        script.expectPrefix(Icon::Information, {});
        script.expectPrefix(Icon::Question, s("以后使用数据库服务器 "), ui::msgbox::Answer::Yes);
        script.expectPrefix(Icon::Information, s("已写入 ") + core::serverConfPath(core::session().dataDir));
        w->CmdQy_Click();
        // shown()[1] is the report box.
        ASSERT_GE(script.shown().size(), 2u);
        // The single deposit of 1000000 appears as a total of 100.00.
        EXPECT_TRUE(script.shown()[1].text.contains(s("会员资金：1 行，增加合计 100.00"))) << script.shown()[1].text.toStdString();
        EXPECT_TRUE(script.shown()[1].text.endsWith(s("迁移完成：每一行都已核对无误。")));
        // No box may show any part of the password.
        for (const ui::msgbox::Box& b : script.shown())
            EXPECT_FALSE(b.text.contains(s("s3cr"))) << b.text.toStdString();
    }
    // Opens the target database directly, apart from the session, to compare its rows.
    db::Database there(db::Database::Server{url});
    const QStringList expected{s("10001:张三:1234500"), s("10002:李四:0")};
    EXPECT_EQ(members(there), expected);

    // server.conf names the server, for its owner only, and the next start
    // connects with it.
    const QString conf = core::serverConfPath(core::session().dataDir);
    // All group and other bits must be clear, since the file holds the password.
    EXPECT_EQ(QFile::permissions(conf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                          QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile confFile(conf);
    ASSERT_TRUE(confFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(confFile.readAll()).contains(s("password='s3cr\\'et\\\\口令'")));
    // The log must record the migration but never the password.
    QFile log(QDir(core::session().dataDir).filePath(s("logs/chengji.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(s("迁移到数据库服务器")));
    EXPECT_FALSE(logged.contains(s("s3cr")));
    // chooseDatabase, given no arguments but the data folder, must accept server.conf (empty
    // refusal) and reach the same rows.
    const core::DatabaseChoice next = core::chooseDatabase({}, core::session().dataDir);
    ASSERT_TRUE(next.refusal.isEmpty()) << next.refusal.toStdString();
    db::Database nextStart(db::Database::Server{next.connection});
    EXPECT_EQ(members(nextStart), expected);

    // The file the shop has left takes nothing more in this run.
    EXPECT_TRUE(db().isReadOnly());
    // Writes to the left file throw db::Error, and its rows stay as they were.
    EXPECT_THROW(db().exec(s("UPDATE 会员资料 SET 消费 = 0")), db::Error);
    EXPECT_EQ(members(db()), expected);

    // A second migration into the now full database changes nothing there.
    {
        MsgBoxScript script;
        script.expectQuestion(s("把本店的数据复制到数据库服务器上吗？目标数据库必须是空的。"), true);
        // The confirmation is answered, then the target is found not empty. The warning's prefix
        // stops at the opening quote, so the name of the offending table may follow it.
        script.expectPrefix(Icon::Warning, s("迁移没有完成，服务器上的数据库中没有写入本店的资料：目标数据库的“"));
        w->CmdQy_Click();
    }
    EXPECT_EQ(members(there), expected);
}

TEST_F(MigrationWindow, OnAServerTheShopIsCopiedIntoANewFileNeverOverAnExistingOne)
{
    // The session on the server, as a till started with --server has it.
    core::session().database = std::make_unique<db::Database>(db::Database::Server{testing_support::serverUrl(server)});
    addShop(db());
    QPointer<maintenance::FrmSjqy> w = open();
    ASSERT_TRUE(w);
    // On a server session the address box is hidden.
    EXPECT_FALSE(box(w, "TxtServer")->isVisibleTo(w));
    QTemporaryDir out;
    const QString existing = QDir(out.path()).filePath(s("已有.db"));
    // A zero-byte file at the path; the size check after the clicks shows it was not overwritten.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString branch = QDir(out.path()).filePath(s("分店.db"));
    {
        // Three clicks give four boxes: no path gives a warning, an existing file gives a warning,
        // and a new file gives a confirmation and then the report at shown()[3].
        MsgBoxScript script;
        script.expectWarning(s("请先选择新的数据库文件"));
        script.expectWarning(s("文件已经存在，不会覆盖：") + existing);
        script.expectQuestion(s("把数据库服务器上本店的数据复制到新文件 %1 吗？").arg(branch), true);
        script.expectPrefix(Icon::Information, {});
        w->CmdQy_Click();
        box(w, "TxtPath")->setText(existing);
        w->CmdQy_Click();
        box(w, "TxtPath")->setText(branch);
        w->CmdQy_Click();
        ASSERT_EQ(script.shown().size(), 4u);
        EXPECT_TRUE(script.shown()[3].text.contains(s("会员资料：2 行"))) << script.shown()[3].text.toStdString();
    }
    EXPECT_EQ(QFile(existing).size(), 0);
    // The copy is a keyed file, opened with core::databaseKey().
    db::Database copy(branch, core::databaseKey());
    EXPECT_EQ(members(copy), members(db()));
    // The deposit sum equals the 100 reported, matching the server's rows.
    EXPECT_EQ(copy.scalar<Currency>(s("SELECT sum(增加) FROM 会员资金")), Currency::fromInt(100));
}
