/*
 * Tests a server database's own backup and restore, against a TempDatabase on the test cluster,
 * and is skipped outside the server run. The first test checks several things: backupTo replaces
 * an earlier file at the target, leaves no .partial file, and produces an archive that pg_restore
 * can list and restore whole into a fresh database. It also checks that backupTo throws FileError
 * for a folder that does not exist. The second test checks checkServerRestoreFile and
 * restoreDatabase. A restore is refused while another connection is open and touches nothing; once
 * the other sessions are ended, it puts the backup back and returns the path of a dump of what was
 * there before.
 */
#include "db/database.h"
#include "db/tills.h"
#include "maintenance/backup_data.h"
#include "support/server_database.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Starts the program and waits with no timeout; it gives the exit code on a normal exit and -1
// when the process crashed.
int run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// The file's backups are the Backup tests; this is the server's own.
TEST(ServerBackup, PgDumpWritesTheChosenFileChecksItAndItRestoresWhole)
{
    if (!testing_support::serverRun())
        GTEST_SKIP() << "a server's backup: runs in the server run (@server)";
    testing_support::TempDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('10001', '张三', 1234567), ('10002', '李四', 0)"));
    const QString target = QDir(t.dir()).filePath(QStringLiteral("备份 1.dump"));
    // An earlier file at the target with unrelated content; the backup must replace it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier backup");
    old.close();

    maintenance::backupTo(t.db(), target, testing_support::testKey());
    // A finished backup leaves no file with the .partial suffix beside the target.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".partial")));
    // pg_restore --list exiting with 0 shows the target now holds an archive it reads, not the
    // earlier text.
    EXPECT_EQ(run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), target}), 0);

    // Restored into an empty database, it is the shop as it was.
    const QString copy = QStringLiteral("restored%1").arg(::getpid());
    db::Database admin(db::Database::Server{testing_support::serverUrl(QStringLiteral("postgres"))});
    // template0 gives a database with no objects of its own, so the restore creates everything.
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(copy));
    // --no-owner keeps pg_restore from setting object owners from the archive.
    EXPECT_EQ(run(QStringLiteral("pg_restore"),
                  {QStringLiteral("--dbname=") + testing_support::serverUrl(copy), QStringLiteral("--no-owner"), target}),
              0);
    {
        // Scoped so this connection is closed before the database is dropped, because PostgreSQL
        // will not drop a database that has connections.
        db::Database restored(db::Database::Server{testing_support::serverUrl(copy)});
        EXPECT_EQ(restored.texts(QStringLiteral("SELECT 编码 || 姓名 || 消费 FROM 会员资料 ORDER BY 编码")),
                  (QStringList{QStringLiteral("10001张三1234567"), QStringLiteral("10002李四0")}));
    }
    testing_support::dropServerDatabase(copy);

    // A folder that is not there: the backup fails and says so.
    const QString unwritable = QDir(t.dir()).filePath(QStringLiteral("no/such/folder/x.dump"));
    // A missing folder makes the backup throw db::FileError.
    EXPECT_THROW(maintenance::backupTo(t.db(), unwritable, testing_support::testKey()), db::FileError);
}

TEST(ServerBackup, ARestoreWaitsForTheOtherTillsThenPutsTheBackupBackAndKeepsWhatWasThere)
{
    if (!testing_support::serverRun())
        GTEST_SKIP() << "a server's restore: runs in the server run (@server)";
    testing_support::TempDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三')"));
    const QString backup = QDir(t.dir()).filePath(QStringLiteral("shop.dump"));
    maintenance::backupTo(t.db(), backup, testing_support::testKey());
    // A fresh backup passes the check (no refusal); a path that is not there is refused as
    // NotADatabase.
    EXPECT_FALSE(maintenance::checkServerRestoreFile(backup));
    EXPECT_EQ(maintenance::checkServerRestoreFile(QDir(t.dir()).filePath(QStringLiteral("cjhygl.db.missing"))),
              maintenance::RestoreRefusal::NotADatabase);
    // A row added after the backup, which the restore must remove.
    t.db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10002', '李四')"));

    const QString databasePath = QDir(t.dir()).filePath(QStringLiteral("cjhygl.db"));
    // A fixed time makes the name of the kept dump exact; its suffix below is built from this
    // time.
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 30));
    // The test takes the connection out of the TempDatabase, since restoreDatabase is given the
    // connection itself.
    auto connection = t.release();
    testing_support::endOtherSessions(*connection);  // pg_dump's, which ends a moment after pg_dump
    {
        // Another till on the same database: named, and nothing is touched.
        db::Database other(db::Database::Server{connection->serverConnection()});
        // Exactly one other session, whose description contains "chengji".
        const QStringList others = db::otherConnections(*connection);
        ASSERT_EQ(others.size(), 1);
        EXPECT_TRUE(others.front().contains(QStringLiteral("chengji"))) << others.front().toStdString();
        try {
            // The restore must throw FileError naming other programs; reaching the next line fails
            // the test.
            maintenance::restoreDatabase(connection, databasePath, backup, testing_support::testKey(), now);
            ADD_FAILURE() << "restored while another till was connected";
        } catch (const db::FileError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("其他程序"))) << e.message().toStdString();
        }
        // Both rows are still there after the refused restore.
        EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
    }
    // The restore needs no other session; the one opened above has gone out of scope.
    testing_support::endOtherSessions(*connection);
    const QString kept = maintenance::restoreDatabase(connection, databasePath, backup, testing_support::testKey(), now);
    // The returned path is the dump of the data that was there before, named with the fixed time.
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".before-restore-20261214-093000.dump"))) << kept.toStdString();
    // Only the row from the backup is left.
    EXPECT_EQ(connection->texts(QStringLiteral("SELECT 编码 FROM 会员资料 ORDER BY 编码")), QStringList{QStringLiteral("10001")});
    // The kept dump is itself a valid restore file.
    EXPECT_FALSE(maintenance::checkServerRestoreFile(kept));
    // New rows still take numbers after the restored ones.
    connection->exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10003', '王五')"));
    // 10001 plus the new 10003: the insert succeeded after the restore.
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
}
