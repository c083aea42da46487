#include "app/startup.h"
#include "core/data_folder.h"
#include "core/session.h"
#include "db/schema.h"
#include "masterdata/department_window.h"
#include "support/file_dialog_script.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "support/window_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

using testing_support::FileDialogScript;
using testing_support::MsgBoxScript;
using ui::msgbox::Icon;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program started on a data folder whose database file is damaged.
class DamagedAtStartUp : public ::testing::Test {
protected:
    struct Damage {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    static std::vector<Damage> damages()
    {
        return {
            {"zero length", [](const QString& p) { QFile f(p); ASSERT_TRUE(f.resize(0)); }},
            {"cut short",
             [](const QString& p) {
                 QFile f(p);
                 ASSERT_TRUE(f.resize(QFileInfo(p).size() / 2 / 1024 * 1024));
             }},
        };
    }

    void SetUp() override
    {
        // The backup: the shop's data as it was, with an operator, so that
        // a good start goes to the login.
        db::BuildDatabase(backup(), core::databaseKey());
        db::Database b(backup(), core::databaseKey());
        b.exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三')"));
        testing_support::fillSetupTables(b, 1);
    }
    void TearDown() override { stop(); }

    // A fresh data folder whose database has many pages, then damaged.
    void damage(const Damage& d)
    {
        stop();
        dir = std::make_unique<QTemporaryDir>();
        db::BuildDatabase(path(), core::databaseKey());
        {
            db::Database full(path(), core::databaseKey());
            db::Transaction tx(full);
            for (int i = 0; i < 2000; ++i)
                full.execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, ?)"),
                             QStringLiteral("2%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i));
            tx.commit();
        }
        d.make(path());
        before = bytesOf(path());
    }
    void stop()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmLogin")
                delete w;
        app::shutdown();
        core::session() = {};
    }

    std::optional<int> start() { return app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir->path()}); }
    QString path() const { return core::databasePath(dir->path()); }
    QString backup() const { return QDir(backups.path()).filePath(QStringLiteral("cjhygl-backup.db")); }
    QString notABackup() const
    {
        const QString p = QDir(backups.path()).filePath(QStringLiteral("notes.db"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write("not a database\n");
        return p;
    }
    QString asked() const
    {
        return QStringLiteral("数据库文件已损坏，无法使用：%1\n\n要用备份文件恢复数据吗？损坏的文件将另行保存。选“否”退出本系统。")
            .arg(path());
    }
    // The database's files beside it: kept copies, half-done ones.
    QStringList besideTheDatabase() const
    {
        return QDir(dir->path()).entryList({QStringLiteral("cjhygl.db?*")}, QDir::Files);
    }

    QTemporaryDir backups;
    std::unique_ptr<QTemporaryDir> dir;
    QByteArray before;
};

TEST_F(DamagedAtStartUp, NoOrCancelEndsAndLeavesTheFileAsItWas)
{
    for (const Damage& d : damages()) {
        for (const char* answer : {"no", "cancelled dialog", "refused file, then no"}) {
            SCOPED_TRACE(testing::Message() << d.what << ", " << answer);
            damage(d);
            MsgBoxScript boxes;
            FileDialogScript dialogs;
            const std::string a = answer;
            boxes.expectQuestion(asked(), a != "no");
            if (a == "cancelled dialog")
                dialogs.expectOpen(QStringLiteral("数据恢复"), QString());
            if (a == "refused file, then no") {
                dialogs.expectOpen(QStringLiteral("数据恢复"), notABackup());
                boxes.expectInfo(QStringLiteral("所选文件不是本系统的数据库文件，或者密码不同，不能恢复数据"));
                boxes.expectQuestion(asked(), false);
            }
            EXPECT_EQ(start(), 1);
            EXPECT_FALSE(core::session().database);
            EXPECT_EQ(bytesOf(path()), before);
            EXPECT_EQ(besideTheDatabase(), QStringList());
        }
    }
}

TEST_F(DamagedAtStartUp, YesWithAGoodBackupStartsOnItKeepingTheDamagedFile)
{
    const QByteArray backupBytes = bytesOf(backup());
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        damage(d);
        {
            MsgBoxScript boxes;
            FileDialogScript dialogs;
            boxes.expectQuestion(asked(), true);
            dialogs.expectOpen(QStringLiteral("数据恢复"), backup());
            boxes.expectPrefix(Icon::Information, QStringLiteral("数据恢复完毕，损坏的数据库文件保存在：") + path() +
                                                      QStringLiteral(".before-restore-"));
            ASSERT_FALSE(start().has_value());
        }
        // The program runs on the backup's data and went on to the login.
        EXPECT_EQ(core::session().db().scalar<QString>(QStringLiteral("SELECT 姓名 FROM 会员资料 WHERE 编码 = '10001'")),
                  u"张三");
        EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 1);
        bool login = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            login = login || (w->objectName() == u"frmLogin" && w->isVisible());
        EXPECT_TRUE(login);
        // The damaged file is kept beside, byte for byte; the backup is as it was.
        const QStringList kept = besideTheDatabase();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept.first().startsWith(QStringLiteral("cjhygl.db.before-restore-")));
        EXPECT_EQ(bytesOf(QDir(dir->path()).filePath(kept.first())), before);
        EXPECT_EQ(bytesOf(backup()), backupBytes);
    }
}

// Start-up in a child whose files may not grow past `limit` bytes: to the
// program, a disk with that much room. The child is a program of its own
// (startup_child), never a fork of this process, whose other threads may
// hold locks a forked copy would wait on for ever.
struct ChildStart {
    int exitCode = -1;
    QString box;
};

ChildStart startWithFileSizeLimit(const QString& dataDir, rlim_t limit)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(STARTUP_CHILD), {dataDir, QString::number(limit)});
    // The ceiling only turns a hang into a failure; no pass depends on it.
    if (!child.waitForFinished(600000)) {
        ADD_FAILURE() << "startup_child did not end";
        child.kill();
        child.waitForFinished(-1);
        return {};
    }
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAllStandardOutput())};
}

TEST(FullDiskAtStartUp, IsToldAsAFullDiskNotAsAFolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    // Not even the lock file can be written.
    const ChildStart none = startWithFileSizeLimit(dir.path(), 0);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.box, QStringLiteral("错误号码：90003\n错误内容：磁盘已满，数据目录无法写入：") + dir.path());

    // The lock goes in, the new database does not: said as no room, and no
    // half-built file is left to be taken for a damaged one next time.
    const ChildStart some = startWithFileSizeLimit(dir.path(), 16 * 1024);
    EXPECT_EQ(some.exitCode, 1);
    EXPECT_TRUE(some.box.endsWith(QStringLiteral("错误内容：数据库文件已达到系统允许的最大长度，数据无法写入"))) << some.box.toStdString();
    EXPECT_FALSE(QFile::exists(core::databasePath(dir.path())));
}

// A data folder or file that stops taking writes while the program runs:
// the window's error box tells it as such, not as a file that will not open.
class ReadOnlyWhileRunning : public testing_support::WindowTest {};

TEST_F(ReadOnlyWhileRunning, ASaveIsToldTheDatabaseCannotBeWritten)
{
    struct Case {
        const char* what;
        const char* number;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const QString journal = t.path() + QStringLiteral("-journal");
    const Case cases[] = {
        // The folder refuses new files: the journal cannot be made.
        {"folder", "14", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-chengji/j"), journal)); },
         [&] { QFile::remove(journal); }},
        // The file refuses writes.
        {"file", "8", [this] { db().exec(QStringLiteral("PRAGMA query_only = 1")); },
         [this] { db().exec(QStringLiteral("PRAGMA query_only = 0")); }},
    };
    auto* w = open<masterdata::FrmXsBm>();
    auto* name = w->findChild<QLineEdit*>(QStringLiteral("TxtXsBm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        {
            MsgBoxScript script;
            script.expectPrefix(Icon::Information, QStringLiteral("错误号码：") + QString::fromLatin1(c.number));
            name->setText(QStringLiteral("一店"));
            w->CmdSave_Click();
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_TRUE(script.shown().front().text.endsWith(
                QStringLiteral("错误内容：数据库文件无法写入：数据库文件或它所在的文件夹是只读的")))
                << script.shown().front().text.toStdString();
        }
        c.undo();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售部门")), 0);
    }
}

// The same on a server that has turned read-only (a standby, a full disk's
// emergency setting): its SQLSTATE is the number, the words are the server's.
TEST_F(ReadOnlyWhileRunning, AServerThatTakesNoWritesIsToldAsSuch)
{
    if (db().engine() != db::Engine::Server)
        GTEST_SKIP() << "a server's refusal: runs in the server run (@server)";
    auto* w = open<masterdata::FrmXsBm>();
    auto* name = w->findChild<QLineEdit*>(QStringLiteral("TxtXsBm"));
    db().exec(QStringLiteral("SET default_transaction_read_only = on"));
    {
        MsgBoxScript script;
        script.expectPrefix(Icon::Information, QStringLiteral("错误号码：25006"));
        name->setText(QStringLiteral("一店"));
        w->CmdSave_Click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown().front().text.endsWith(QStringLiteral("错误内容：数据库服务器只允许读取，数据无法写入")))
            << script.shown().front().text.toStdString();
    }
    db().exec(QStringLiteral("SET default_transaction_read_only = off"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售部门")), 0);
}

}  // namespace
