// The backup's copy of the open database file: consistent while others
// write, complete whatever the journal mode, harmless to the locks the
// program holds, and never put in place when it fails its check.
#include "db/database.h"
#include "maintenance/backup_data.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace maintenance;
using testing_support::testKey;

namespace {

class BackupCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '李四')"));
    }
    db::Database& db() { return t.db(); }
    QString file(const char* name) { return QDir(t.dir()).filePath(QString::fromLatin1(name)); }
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    testing_support::TempDatabase t;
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
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    // Stopped and joined however the test ends, a failed assertion included.
    struct Writing {
        std::atomic<bool>& stop;
        std::thread thread;
        ~Writing()
        {
            stop = true;
            thread.join();
        }
    } writing{stop, std::thread([&] {
        db::Database writer(t.path(), testKey());
        writer.exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA busy_timeout = 20000;"));
        for (int batch = 1; !stop; ++batch) {
            db::Transaction tx(writer);
            for (int i = 0; i < 40; ++i)
                writer.execute(QStringLiteral("INSERT INTO 填充 VALUES (?, randomblob(900))"), batch);
            writer.execute(QStringLiteral("DELETE FROM 填充 WHERE 批 < ?"), batch - 20);
            writer.execute(QStringLiteral("UPDATE 合计 SET 批 = ?, 行数 = (SELECT count(*) FROM 填充)"), batch);
            tx.commit();
            ++commits;
        }
    })};
    for (int copy = 0; copy < 8; ++copy) {
        // Each copy waits for at least one commit since the one before.
        const int seen = commits;
        while (commits == seen)
            std::this_thread::yield();
        const QString target = file("backup.db");
        ASSERT_NO_THROW(backupTo(db(), target, testKey())) << copy;
        ASSERT_FALSE(checkRestoreFile(target, testKey()).has_value()) << copy;
        db::Database b(target, testKey(), db::Database::Mode::ReadOnly);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT 行数 FROM 合计")),
                  b.scalar<int>(QStringLiteral("SELECT count(*) FROM 填充")))
            << copy;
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
        const QString code = QStringLiteral("2") + QString::fromLatin1(mode);
        db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, '王五')"), code);
        const QString target = file("backup.db");
        backupTo(db(), target, testKey());
        EXPECT_FALSE(checkRestoreFile(target, testKey()).has_value());
        db::Database b(target, testKey(), db::Database::Mode::ReadOnly);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 编码 = ?"), code), 1);
        EXPECT_EQ(b.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")),
                  db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")));
    }
    db().exec(QStringLiteral("PRAGMA journal_mode = delete"));
}

// Whether another process sees a lock on the range SQLite takes its shared
// locks in (the second and following bytes after the pending byte).
bool anotherProcessSeesTheSharedLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002;
        probe.l_len = 510;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(BackupCopy, TheProgramsLocksOnTheDatabaseOutlastTheCopy)
{
    // Closing any descriptor of a file drops every POSIX lock the process
    // holds on it: a copy read in this process would leave a reader's shared
    // lock unseen by other programs, free to write under it.
    db::Database reader(t.path(), testKey());
    db::Transaction reading(reader);
    reader.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料"));
    ASSERT_TRUE(anotherProcessSeesTheSharedLock(t.path()));

    backupTo(db(), file("backup.db"), testKey());
    EXPECT_TRUE(anotherProcessSeesTheSharedLock(t.path()));
    EXPECT_EQ(reader.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 2);
}

TEST_F(BackupCopy, ACopyThatFailsItsCheckLeavesTheEarlierBackupAsItWas)
{
    backupTo(db(), file("backup.db"), testKey());
    const QByteArray earlier = contents(file("backup.db"));
    ASSERT_FALSE(earlier.isEmpty());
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
        ASSERT_TRUE(live.seek((pages / 2) * pageSize + 200));
        live.write(QByteArray(64, '\x5a'));
    }

    try {
        backupTo(db(), file("backup.db"), testKey());
        ADD_FAILURE() << "a damaged copy was accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("备份文件检查未通过，备份没有完成："))) << e.message().toStdString();
    }
    EXPECT_TRUE(contents(file("backup.db")) == earlier);
    EXPECT_FALSE(QFileInfo::exists(file("backup.db.partial")));
    // A new name gets nothing at all.
    EXPECT_THROW(backupTo(db(), file("fresh.db"), testKey()), db::Error);
    EXPECT_EQ(QDir(t.dir()).entryList({QStringLiteral("fresh.db*")}), QStringList());
}

}  // namespace
