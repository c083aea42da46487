/*
 * Exercises the backup, restore, restore-file check, page-size conversion and purge functions
 * against a temporary encrypted database from TempDatabase. The Backup fixture seeds two 会员资料
 * rows, so an intact copy counts 2. Its members() reads a count through a separate read-only
 * connection on any path. BackupCopy adds a raw byte reader for checking the copy under concurrent
 * commits, journal modes, page sizes, POSIX locks and on-disk damage. The Purge fixture seeds rows
 * on both sides of one cutoff day, including rows in tables purgeBefore must leave alone. Restore
 * and conversion take the connection pointer itself, so tests first take it from the fixture with
 * t.release().
 */
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "maintenance/purge_data.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace maintenance;
using testing_support::testKey;

namespace {

// A fresh TempDatabase for each test; SetUp's two 会员资料 rows are the count every complete copy
// below is checked against, so a copy that lost or gained a row shows as a number other than 2.
class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '李四')"));
    }
    db::Database& db() { return t.db(); }
    QString file(const char* name) { return QDir(t.dir()).filePath(QString::fromLatin1(name)); }
    // Counts through its own read-only connection, so the result reflects what is in the file at
    // that path rather than in the fixture's open connection; that connection closes on return.
    int members(const QString& path, const QByteArray& key = testing_support::testKey())
    {
        db::Database copy(path, key, db::Database::Mode::ReadOnly);
        return copy.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料"));
    }
    testing_support::TempDatabase t;
};

TEST_F(Backup, ACopyIsOneMomentsStateEvenWhileAnotherConnectionWrites)
{
    // Another connection of the program is half-way through a write.
    db::Database writer(t.path(), testing_support::testKey());
    // The third row stays uncommitted until after backupTo returns; a copy that caught it would
    // count 3 instead of 2.
    db::Transaction tx(writer);
    writer.exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10003', '王五')"));

    backupTo(db(), file("backup.db"), testing_support::testKey());
    tx.commit();
    EXPECT_EQ(members(file("backup.db")), 2);
    EXPECT_FALSE(checkRestoreFile(file("backup.db"), testing_support::testKey()).has_value());
    // backupTo writes beside the target under a .partial name first; none may be left after a
    // successful copy.
    EXPECT_FALSE(QFileInfo::exists(file("backup.db.partial")));
}

TEST_F(Backup, RoundTripThroughRestoreKeepsThePreviousFile)
{
    backupTo(db(), file("backup.db"), testing_support::testKey());
    db().exec(QStringLiteral("DELETE FROM 会员资料"));
    // replaceDatabase works on paths alone, so the fixture's connection is closed before the file
    // under it is moved.
    t.db().close();
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    // The current file is moved aside under the database path plus .before-restore- and the given
    // time to the second, and that name is returned; it holds the emptied table, hence 0 at the
    // kept path and 2 at the restored one.
    const QString kept = replaceDatabase(t.path(), file("backup.db"), now);
    EXPECT_EQ(kept, t.path() + QStringLiteral(".before-restore-20261213-100000"));
    EXPECT_EQ(members(t.path()), 2);
    EXPECT_EQ(members(kept), 0);
    // The backup itself is left as it was.
    EXPECT_EQ(members(file("backup.db")), 2);
}

TEST_F(Backup, TheProgramsConnectionWorksOnTheRestoredFileOrStaysOnItsOwn)
{
    backupTo(db(), file("backup.db"), testing_support::testKey());
    // A write-protected backup still gives a database that takes writes.
    QFile::setPermissions(file("backup.db"), QFile::ReadOwner);
    db().exec(QStringLiteral("DELETE FROM 会员资料"));
    // restoreDatabase takes the owning pointer by reference so it can close the connection and
    // leave one on the restored file in its place; after release the fixture no longer holds it.
    auto connection = t.release();
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    restoreDatabase(connection, t.path(), file("backup.db"), testing_support::testKey(), now);
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->isReadOnly());
    connection->exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10003', '王五')"));
    // The 2 restored rows plus the insert just made give 3, showing the new connection writes to
    // the restored file.
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 3);

    // A file that cannot be read: the connection is back on the data it had.
    EXPECT_THROW(restoreDatabase(connection, t.path(), file("missing.db"), testing_support::testKey(), now.addSecs(1)),
                 db::Error);
    // On failure the pointer is still set and reads the same 3 rows, and nothing is kept aside
    // under the later timestamp, so a refused restore leaves no file moved.
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 3);
    EXPECT_FALSE(QFileInfo::exists(t.path() + QStringLiteral(".before-restore-20261213-100001")));

    // The database file itself is never a backup's target.
    EXPECT_TRUE(isDatabaseFile(*connection, t.path()));
    // The rollback journal beside the database also counts as the database file, so neither it nor
    // the database itself can be a backup target.
    EXPECT_TRUE(isDatabaseFile(*connection, t.path() + QStringLiteral("-journal")));
    // Refused before anything is written: the following count is still 3.
    EXPECT_THROW(backupTo(*connection, t.path(), testing_support::testKey()), db::Error);
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 3);
}

TEST_F(Backup, ABackupFromBeforeTheBranchImportRecordsIsRestoredAndGetsTheirTable)
{
    // Dropping 分店导入 makes the copy look like a file made before that table existed; the check
    // still accepts it and the restore creates the table.
    db().exec(QStringLiteral("DROP TABLE 分店导入"));
    backupTo(db(), file("older.db"), testing_support::testKey());
    EXPECT_FALSE(checkRestoreFile(file("older.db"), testing_support::testKey()).has_value());
    auto connection = t.release();
    restoreDatabase(connection, t.path(), file("older.db"), testing_support::testKey(),
                    QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->tableExists(QStringLiteral("分店导入")));
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
}

TEST_F(Backup, FilesThatAreNotThisProgramsDatabaseAreRefused)
{
    backupTo(db(), file("good.db"), testing_support::testKey());
    {
        QFile text(file("notes.db"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("这不是数据库文件\n");
    }
    {
        QFile good(file("good.db"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        const QByteArray all = good.readAll();
        QFile cut(file("cut.db"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half of a valid file's bytes: reported as Damaged rather than NotADatabase.
        cut.write(all.left(all.size() / 2));
    }
    // A valid database under a different key is reported the same way as plain text, so the check
    // does not tell a wrong key from a non-database.
    db::BuildDatabase(file("otherkey.db"), QByteArrayLiteral("another-key"));
    {
        // Right key and a readable file, but holding only a table of its own: refused as
        // OtherTables.
        db::Database other(file("other.db"), testing_support::testKey(), db::Database::Mode::ReadWriteCreate);
        other.exec(QStringLiteral("CREATE TABLE 账本 (编号 TEXT)"));
    }
    struct Case {
        const char* file;
        std::optional<RestoreRefusal> refusal;
    };
    // A path that does not exist is also reported as NotADatabase rather than thrown.
    const Case cases[] = {
        {"good.db", std::nullopt},
        {"notes.db", RestoreRefusal::NotADatabase},
        {"otherkey.db", RestoreRefusal::NotADatabase},
        {"cut.db", RestoreRefusal::Damaged},
        {"other.db", RestoreRefusal::OtherTables},
        {"missing.db", RestoreRefusal::NotADatabase},
    };
    // Streaming c.file names the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(checkRestoreFile(file(c.file), testing_support::testKey()), c.refusal) << c.file;
    // Checking reads nothing into the open database.
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
}

TEST_F(Backup, AnExistingTargetIsReplacedOnlyByAGoodCopy)
{
    {
        QFile old(file("backup.db"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Three bytes of junk at the target name; the good copy replaces them and counts 2.
        old.write("old");
    }
    backupTo(db(), file("backup.db"), testing_support::testKey());
    EXPECT_EQ(members(file("backup.db")), 2);
    // A target folder that does not exist: an error, and nothing left behind.
    EXPECT_THROW(backupTo(db(), file("nowhere/backup.db"), testing_support::testKey()), db::FileError);
    // The failed write into a folder that does not exist leaves no .partial file either.
    EXPECT_FALSE(QFileInfo::exists(file("nowhere/backup.db.partial")));
}

class Purge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bill B1 has two 销售单表 headers, for departments 0001 and 0002, and lines on both sides of
        // the cutoff; B2's line falls on the cutoff day and B3's after it. The 会员资金 and 积点返利 rows
        // lie before the cutoff but must survive.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('10001', '张三', 123400);"
            "INSERT INTO 销售单表 (销单, 方式, 部门) VALUES ('B1', '0000', '0001'), ('B1', '0000', '0002'), "
            "('B2', '0000', '0001'), ('B3', '0000', '0001');"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '1999-12-31', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001'), "
            "('B1', '2000-01-02', '10001', 'Y1', 'S2', 10000, 10000, 10000, '0001'), "
            "('B2', '2000-01-01', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001'), "
            "('B3', '2001-05-01', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001');"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('D1', '0001', '1999-12-01', '1999-12-31', '10001', 'S1', 10000, 'Y1', 1), "
            "('D2', '0001', '1999-12-01', '2000-01-01', '10001', 'S1', 10000, 'Y1', 0);"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('10001', '1999-12-31', '回访', '1', ' ', '1999-12-01'), ('10001', '2000-01-01', '回访', '1', ' ', '1999-12-01');"
            "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES ('10001', '1999-01-01', '存款', 10000, 0);"
            "INSERT INTO 积点返利 (会员, 时间, 说明) VALUES ('10001', '1999-01-01', '返利')"));
    }
    db::Database& db() { return t.db(); }
    QString column(const char* sql) { return db().scalar<QString>(QString::fromUtf8(sql)); }
    testing_support::TempDatabase t;
    // Every purge in these tests uses this day; rows dated on it are kept.
    const QDate cutoff{2000, 1, 1};
};

TEST_F(Purge, TheCutoffDayStaysAndBillsGoByNumber)
{
    // defaultCutoff goes back three years to the first day of that year; cutoffAllowed passes a
    // cutoff exactly one year before today and refuses one less than a year back.
    EXPECT_EQ(defaultCutoff(QDate(2003, 5, 7)), QDate(2000, 1, 1));
    EXPECT_TRUE(cutoffAllowed(QDate(2002, 5, 7), QDate(2003, 5, 7)));
    EXPECT_FALSE(cutoffAllowed(QDate(2002, 6, 1), QDate(2003, 5, 7)));

    // The first flag selects the sales records and the third 联系情况, as the single-flag calls in the
    // next test show.
    purgeBefore(db(), cutoff, {true, true, true});
    const auto list = [&](const char* sql) { return db().texts(QString::fromUtf8(sql)).join(u','); };
    // Only lines dated strictly before the cutoff go: B1's earlier line is removed, while B2's
    // line on the cutoff day and B1's later line stay.
    EXPECT_EQ(list("SELECT 销单 || '/' || 销时 FROM 商品销售 ORDER BY 销时"), QStringLiteral("B2/2000-01-01,B1/2000-01-02,B3/2001-05-01"));
    // Both headers numbered B1 go with its old line, whatever their department.
    EXPECT_EQ(list("SELECT 销单 FROM 销售单表 ORDER BY 销单"), QStringLiteral("B2,B3"));
    // D1 goes and D2 stays; they differ in both 交货 and 完成, so this check alone does not say which
    // column decides.
    EXPECT_EQ(list("SELECT 号码 FROM 销售订单"), QStringLiteral("D2"));
    // The contact dated on the cutoff survives, the one before it does not.
    EXPECT_EQ(list("SELECT 联系 FROM 联系情况"), QStringLiteral("2000-01-01"));
    // Never touched: members and their points, fund movements, rebates.
    EXPECT_EQ(column("SELECT 消费 FROM 会员资料"), QStringLiteral("123400"));
    EXPECT_EQ(column("SELECT count(*) FROM 会员资金"), QStringLiteral("1"));
    EXPECT_EQ(column("SELECT count(*) FROM 积点返利"), QStringLiteral("1"));
}

TEST_F(Purge, OnlyWhatWasChosenAndAllOrNothing)
{
    // Only the third flag: 联系情况 drops from 2 to 1 and the other tables keep every row.
    purgeBefore(db(), cutoff, {false, false, true});
    EXPECT_EQ(column("SELECT count(*) FROM 联系情况"), QStringLiteral("1"));
    EXPECT_EQ(column("SELECT count(*) FROM 商品销售"), QStringLiteral("4"));
    EXPECT_EQ(column("SELECT count(*) FROM 销售订单"), QStringLiteral("2"));

    // The last statement fails: the sales and pre-orders before it stay too.
    db().exec(QStringLiteral("INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
                             "('10001', '1999-06-01', '回访', '1', ' ', '1999-06-01')"));
    // The contact just inserted lies before the cutoff, so purgeBefore has a 联系情况 row to delete,
    // and this trigger makes that delete fail.
    testing_support::refuseWrites(db(), QStringLiteral("不许删除"), QStringLiteral("BEFORE DELETE"), QStringLiteral("联系情况"));
    EXPECT_THROW(purgeBefore(db(), cutoff, {true, true, true}), db::Error);
    // All four counts are as before the call: 4 lines, 4 headers, 2 orders, and 2 contacts (the
    // earlier survivor plus the one just inserted).
    EXPECT_EQ(column("SELECT count(*) FROM 商品销售"), QStringLiteral("4"));
    EXPECT_EQ(column("SELECT count(*) FROM 销售单表"), QStringLiteral("4"));
    EXPECT_EQ(column("SELECT count(*) FROM 销售订单"), QStringLiteral("2"));
    EXPECT_EQ(column("SELECT count(*) FROM 联系情况"), QStringLiteral("2"));

    testing_support::allowWrites(db(), QStringLiteral("不许删除"), QStringLiteral("联系情况"));
    // With the trigger gone, the sales flag alone removes B1's line before the cutoff, 4 to 3;
    // compact after it changes no row count.
    purgeBefore(db(), cutoff, {true, false, false});
    compact(db());
    EXPECT_EQ(column("SELECT count(*) FROM 商品销售"), QStringLiteral("3"));
}

// The backup's copy of the open database file: consistent while others
// write, complete whatever the journal mode, harmless to the locks the
// program holds, and never put in place when it fails its check.
class BackupCopy : public Backup {
protected:
    // A file that cannot be opened reads as empty, which is why the earlier backup is asserted
    // non-empty before being compared.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(BackupCopy, EveryCopyTakenWhileAnotherConnectionCommitsIsOneMomentsDatabase)
{
    // A tally row that each transaction keeps equal to the rows it adds and
    // deletes: a copy mixing pages from before and after a commit breaks it
    // (or the file's structure, which the full check below finds).
    db().exec(QStringLiteral("CREATE TABLE 填充 (批 INTEGER, 内容 BLOB);"
                             "CREATE TABLE 合计 (批 INTEGER, 行数 INTEGER);"
                             "INSERT INTO 合计 VALUES (0, 0);"
                             "PRAGMA busy_timeout = 20000;"));
    // stop ends the writer's loop; commits counts finished transactions so the copy loop can wait
    // for fresh ones.
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    // Stopped and joined however the test ends, a failed assertion included.
    struct Writing {
        std::atomic<bool>& stop;
        std::thread thread;
        // Writing holds a reference to stop, which is declared before it and so still exists when
        // the destructor sets it and joins; an ASSERT leaving the test early still stops the
        // thread.
        ~Writing()
        {
            stop = true;
            thread.join();
        }
    } writing{stop, std::thread([&] {
        // A connection of the writer's own, so its commits contend for the file with backupTo's
        // use of the fixture's connection.
        db::Database writer(t.path(), testKey());
        // synchronous OFF keeps commits fast so several land between copies; the busy timeout lets
        // either side wait out the other's lock instead of failing.
        writer.exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA busy_timeout = 20000;"));
        for (int batch = 1; !stop; ++batch) {
            db::Transaction tx(writer);
            for (int i = 0; i < 40; ++i)
                writer.execute(QStringLiteral("INSERT INTO 填充 VALUES (?, randomblob(900))"), batch);
            // Batches more than twenty back are deleted, so at batch 25 the rows of batches 5 to
            // 25 remain, 21 × 40 = 840, and the tally row reads 25 and 840.
            writer.execute(QStringLiteral("DELETE FROM 填充 WHERE 批 < ?"), batch - 20);
            writer.execute(QStringLiteral("UPDATE 合计 SET 批 = ?, 行数 = (SELECT count(*) FROM 填充)"), batch);
            tx.commit();
            ++commits;
        }
    })};
    for (int copy = 0; copy < 8; ++copy) {
        // Each copy waits for at least one commit since the one before.
        const int seen = commits;
        // Spins until the writer has committed again, so no two copies are taken of the same
        // state.
        while (commits == seen)
            std::this_thread::yield();
        const QString target = file("backup.db");
        // ASSERT returns from the test on the first failure; Writing's destructor still stops and
        // joins the writer.
        ASSERT_NO_THROW(backupTo(db(), target, testKey())) << copy;
        ASSERT_FALSE(checkRestoreFile(target, testKey()).has_value()) << copy;
        db::Database b(target, testKey(), db::Database::Mode::ReadOnly);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT 行数 FROM 合计")),
                  b.scalar<int>(QStringLiteral("SELECT count(*) FROM 填充")))
            << copy;
        // coalesce makes an empty 填充 compare as 0, matching the initial tally row.
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT 批 FROM 合计")),
                  b.scalar<int>(QStringLiteral("SELECT coalesce(max(批), 0) FROM 填充")))
            << copy;
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2) << copy;
    }
    EXPECT_FALSE(QFileInfo::exists(file("backup.db.partial")));
}

TEST_F(BackupCopy, TheNewestCommitIsInTheCopyWhateverTheJournalMode)
{
    // The program leaves the engine's default; a file from elsewhere may
    // bring another mode, and with a write-ahead log the newest commits are
    // not in the database file yet.
    for (const char* mode : {"delete", "truncate", "persist", "wal"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(db().scalar<QString>(QStringLiteral("PRAGMA journal_mode = ") + QString::fromLatin1(mode)),
                  QString::fromLatin1(mode));
        // A code unique to each mode, such as 2wal, so the round's new row can be found in its
        // copy.
        const QString code = QStringLiteral("2") + QString::fromLatin1(mode);
        db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, '王五')"), code);
        const QString target = file("backup.db");
        backupTo(db(), target, testKey());
        EXPECT_FALSE(checkRestoreFile(target, testKey()).has_value());
        db::Database b(target, testKey(), db::Database::Mode::ReadOnly);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 编码 = ?"), code), 1);
        // The live count grows by one each round; the copy matching it shows no commit was left
        // out, in wal mode included.
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")),
                  db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")));
    }
    // Puts the connection back in delete mode, SQLite's default.
    db().exec(QStringLiteral("PRAGMA journal_mode = delete"));
}

TEST_F(BackupCopy, AFileOfEarlierPagesIsCopiedAtItsOwnPageSize)
{
    // A shop's file from before pages grew, with a write-ahead log: the
    // online backup copies pages only between files of one size.
    const QString old = file("old.db");
    testing_support::buildEarlierFile(old, testKey());
    db::Database d(old, testKey());
    // buildEarlierFile gives a file at the smaller page size, so the copy's page size shows
    // whether it was kept.
    ASSERT_EQ(d.pageSize(), db::Database::kEarlierPageSize);
    for (const char* mode : {"delete", "wal"}) {
        SCOPED_TRACE(mode);
        d.exec(QStringLiteral("PRAGMA journal_mode = ") + QString::fromLatin1(mode));
        d.execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, '王五')"), QString::fromLatin1(mode));
        const QString target = file("backup.db");
        backupTo(d, target, testKey());
        EXPECT_FALSE(checkRestoreFile(target, testKey()).has_value());
        db::Database b(target, testKey(), db::Database::Mode::ReadOnly);
        // The copy keeps the source's smaller page size and holds the row inserted this round.
        EXPECT_EQ(b.pageSize(), db::Database::kEarlierPageSize);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 编码 = ?"), QString::fromLatin1(mode)), 1);
    }
    d.exec(QStringLiteral("PRAGMA journal_mode = delete"));
}

TEST_F(Backup, AnEarlierFileIsConvertedToLargerPagesWithEveryRowAndKeptBesideIt)
{
    const QString path = file("earlier.db");
    testing_support::buildEarlierFile(path, testKey());
    // Held by unique_ptr because convertToLargerPages may put a new connection in its place.
    auto connection = std::make_unique<db::Database>(path, testKey());
    // Rows over many pages, text and money among them.
    connection->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) "
        "SELECT printf('XS%05d', i), date('2026-01-01', '+' || (i % 300) || ' days'), '10002', 'Y1', 'S1', i, 12345, i * 12345, '0001' FROM n"));
    // Row count, money sum and every member's code and name together; equal tuples before and
    // after mean no row was lost or altered in these columns.
    const auto tally = [](db::Database& d) {
        return std::tuple{d.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM 商品销售")),
                          d.scalar<std::int64_t>(QStringLiteral("SELECT sum(金额) FROM 商品销售")),
                          d.scalar<QString>(QStringLiteral("SELECT group_concat(编码 || 姓名) FROM 会员资料"))};
    };
    const auto before = tally(*connection);

    std::vector<std::pair<int, int>> heard;
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 30));
    // The callback records each (done, total) progress report; only that it was called at least
    // once is checked.
    const QString kept = convertToLargerPages(connection, path, testKey(), now, [&](int done, int total) {
        heard.emplace_back(done, total);
    });
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->pageSize(), db::Database::kNewPageSize);
    EXPECT_EQ(tally(*connection), before);
    // The index the earlier version lacked is built on the way.
    EXPECT_EQ(db::missingIndexes(*connection), 0);
    EXPECT_EQ(connection->scalar<QString>(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_FALSE(heard.empty());
    // The earlier file is kept under the path plus .before-pages- and the given time to the
    // second; it still has the earlier page size and the same tally.
    EXPECT_EQ(kept, path + QStringLiteral(".before-pages-20261214-093000"));
    {
        db::Database previous(kept, testKey(), db::Database::Mode::ReadOnly);
        EXPECT_EQ(previous.pageSize(), db::Database::kEarlierPageSize);
        EXPECT_EQ(tally(previous), before);
    }
    // Neither the temporary copy, named from the base name plus -pages.db.partial, nor a
    // .restoring file is left behind.
    EXPECT_FALSE(QFileInfo::exists(file("earlier-pages.db.partial")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".restoring")));
}

TEST_F(Backup, AConversionThatCannotWriteItsCopyLeavesTheFileOpenAsItWas)
{
    const QString path = file("earlier.db");
    testing_support::buildEarlierFile(path, testKey());
    auto connection = std::make_unique<db::Database>(path, testKey());
    // Something of another program's is in the way of the copy's name.
    ASSERT_TRUE(QDir().mkpath(file("earlier-pages.db.partial/内容")));
    EXPECT_THROW(convertToLargerPages(connection, path, testKey(), QDateTime(QDate(2026, 12, 14), QTime(9, 30))), db::Error);
    ASSERT_TRUE(connection);
    // The connection is still on the earlier file: earlier page size and its 2 member rows.
    EXPECT_EQ(connection->pageSize(), db::Database::kEarlierPageSize);
    EXPECT_EQ(connection->scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
    EXPECT_TRUE(QFileInfo::exists(file("earlier-pages.db.partial/内容")));
    // No earlier.db.before-* file exists, so nothing was moved aside before the failure.
    EXPECT_EQ(QDir(t.dir()).entryList({QStringLiteral("earlier.db.before-*")}, QDir::Files), QStringList());
}

// Whether another process sees a lock on the range SQLite takes its shared
// locks in (the second and following bytes after the pending byte).
bool anotherProcessSeesTheSharedLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The probe runs in a child process because F_GETLK reports only locks held by other
    // processes, never the caller's own.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child reports only through _exit's status, 0 when a lock was seen, so the exit
        // handlers and stdio buffers it inherited through fork do not run a second time.
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        // A write-lock probe conflicts with any read lock, so a shared lock on the range comes
        // back in l_type.
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002;
        probe.l_len = 510;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Also false when the child did not exit normally.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(BackupCopy, TheProgramsLocksOnTheDatabaseOutlastTheCopy)
{
    // Closing any descriptor of a file drops every POSIX lock the process
    // holds on it: a copy read in this process would leave a reader's shared
    // lock unseen by other programs, free to write under it.
    db::Database reader(t.path(), testKey());
    // The read inside an open transaction makes the reader hold SQLite's shared lock until the
    // transaction ends.
    db::Transaction reading(reader);
    reader.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料"));
    ASSERT_TRUE(anotherProcessSeesTheSharedLock(t.path()));

    backupTo(db(), file("backup.db"), testKey());
    // Still visible after backupTo, so the copy did not drop this process's locks by closing a
    // descriptor of the file.
    EXPECT_TRUE(anotherProcessSeesTheSharedLock(t.path()));
    EXPECT_EQ(reader.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
}

TEST_F(BackupCopy, ACopyThatFailsItsCheckLeavesTheEarlierBackupAsItWas)
{
    backupTo(db(), file("backup.db"), testKey());
    const QByteArray earlier = contents(file("backup.db"));
    ASSERT_FALSE(earlier.isEmpty());
    // 2000 more rows grow the file past the ten pages asserted below, so there is a middle page
    // well away from the first ones.
    for (int i = 0; i < 2000; ++i)
        db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, '赵六')"), QString::number(20000 + i));
    // A page in the middle of the file spoilt on the disk, where the open
    // connection does not look: only reading the whole copy finds it.
    const qint64 pageSize = db().scalar<std::int64_t>(QStringLiteral("PRAGMA page_size"));
    const qint64 pages = db().scalar<std::int64_t>(QStringLiteral("PRAGMA page_count"));
    ASSERT_GT(pages, 10);
    {
        QFile live(t.path());
        ASSERT_TRUE(live.open(QIODevice::ReadWrite));
        // With, say, 40 pages of 4096 bytes this writes at 20 × 4096 + 200 = 82120, 200 bytes into
        // the middle page.
        ASSERT_TRUE(live.seek((pages / 2) * pageSize + 200));
        live.write(QByteArray(64, '\x5a'));
    }

    try {
        backupTo(db(), file("backup.db"), testKey());
        ADD_FAILURE() << "a damaged copy was accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("备份文件检查未通过，备份没有完成："))) << e.message().toStdString();
    }
    // Byte for byte the earlier backup: the failed copy was not put in place.
    EXPECT_TRUE(contents(file("backup.db")) == earlier);
    EXPECT_FALSE(QFileInfo::exists(file("backup.db.partial")));
    // A new name gets nothing at all.
    EXPECT_THROW(backupTo(db(), file("fresh.db"), testKey()), db::Error);
    // No fresh.db, .partial or other fresh.db* name exists after the refusal.
    EXPECT_EQ(QDir(t.dir()).entryList({QStringLiteral("fresh.db*")}), QStringList());
}

}  // namespace
