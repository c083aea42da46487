#include "core/folder_fault.h"
#include "db/database.h"
#include "db/error_text.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using db::DiskFault;
using testing_support::TempDatabase;

namespace {

const QString kFull = QStringLiteral("磁盘已满，数据无法写入数据库文件，请腾出磁盘空间后再试");
const QString kReadOnly = QStringLiteral("数据库文件无法写入：数据库文件或它所在的文件夹是只读的");
const QString kFailing = QStringLiteral("读写数据库文件时出错，磁盘可能有故障");

TEST(DiskFaultText, EachFailureOfTheDiskIsToldAsWhatItIs)
{
    struct Case {
        int code;
        int sysErrno;
        bool opening;
        DiskFault fault;
        QString text;
    };
    const Case cases[] = {
        {SQLITE_FULL, 0, false, DiskFault::Full, kFull},
        // The engine says "disk I/O error"; the errno behind it says full.
        {SQLITE_IOERR_WRITE, ENOSPC, false, DiskFault::Full, kFull},
        {SQLITE_IOERR_FSYNC, EDQUOT, false, DiskFault::Full, kFull},
        {SQLITE_IOERR_TRUNCATE, ENOSPC, false, DiskFault::Full, kFull},
        {SQLITE_IOERR_WRITE, EFBIG, false, DiskFault::Full, QStringLiteral("数据库文件已达到系统允许的最大长度，数据无法写入")},
        {SQLITE_READONLY, 0, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_READONLY_DBMOVED, 0, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_READONLY_CANTLOCK, 0, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_READONLY_ROLLBACK, 0, false, DiskFault::ReadOnly, kReadOnly},
        // Writing needs the journal beside the file: a folder made read-only.
        {SQLITE_CANTOPEN, EACCES, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_CANTOPEN, EPERM, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_CANTOPEN, EROFS, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_CANTOPEN, ENOENT, false, DiskFault::ReadOnly, kReadOnly},
        // The journal will not open for reasons that are no read-only
        // folder: no file handles or memory left, or no reason given.
        {SQLITE_CANTOPEN, EMFILE, false, DiskFault::Failing, kFailing},
        {SQLITE_CANTOPEN, ENFILE, false, DiskFault::Failing, kFailing},
        {SQLITE_CANTOPEN, ENOMEM, false, DiskFault::Failing, kFailing},
        {SQLITE_CANTOPEN, 0, false, DiskFault::Failing, kFailing},
        {SQLITE_IOERR_WRITE, EROFS, false, DiskFault::ReadOnly, kReadOnly},
        {SQLITE_IOERR_DELETE, EACCES, false, DiskFault::ReadOnly, kReadOnly},
        // The file itself will not open: that, not a read-only folder.
        {SQLITE_CANTOPEN, EACCES, true, DiskFault::None, QStringLiteral("无法打开数据库文件")},
        {SQLITE_CANTOPEN, ENOENT, true, DiskFault::None, QStringLiteral("无法打开数据库文件")},
        {SQLITE_CANTOPEN, EMFILE, true, DiskFault::None, QStringLiteral("无法打开数据库文件")},
        {SQLITE_CANTOPEN, ENOSPC, true, DiskFault::Full, kFull},
        {SQLITE_CORRUPT, 0, false, DiskFault::Damaged, QStringLiteral("数据库文件已损坏")},
        {SQLITE_IOERR_SHORT_READ, 0, true, DiskFault::Damaged, QStringLiteral("数据库文件已损坏")},
        {SQLITE_IOERR_READ, EIO, false, DiskFault::Failing, kFailing},
        {SQLITE_IOERR_READ, ENOENT, false, DiskFault::Failing, kFailing},
        // Not the disk's doing.
        {SQLITE_NOTADB, 0, true, DiskFault::None, QStringLiteral("数据库密码不正确，或文件不是本系统的数据库")},
        {SQLITE_BUSY, 0, false, DiskFault::None, QStringLiteral("数据库文件正被使用（已锁定），请稍后再试")},
        {SQLITE_ERROR, 0, false, DiskFault::None, QStringLiteral("no such table: x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " errno " << c.sysErrno << " opening " << c.opening);
        EXPECT_EQ(db::diskFault(c.code, c.sysErrno, c.opening), c.fault);
        EXPECT_EQ(db::errorText(c.code, QStringLiteral("no such table: x"), c.sysErrno, c.opening), c.text);
    }
}

// The engine's own failures, made for real on a test's file.
class EngineDiskFault : public ::testing::Test {
protected:
    // Runs a write that must fail; returns the error.
    db::Error failingWrite(db::Database& d)
    {
        try {
            d.exec(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部')"));
        } catch (const db::Error& e) {
            return e;
        }
        ADD_FAILURE() << "the write went through";
        return db::Error(0, {});
    }
    TempDatabase t;
};

TEST_F(EngineDiskFault, NoRoomLeftIsAFullDisk)
{
    // The file may not grow by a page: what a full disk does to a write.
    const int pages = t.db().scalar<int>(QStringLiteral("PRAGMA page_count"));
    t.db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    try {
        db::Transaction tx(t.db());
        for (int i = 0; i < 200; ++i)
            t.db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, ?)"), QStringLiteral("1%1").arg(i, 4, 10, QChar(u'0')),
                           QString(18, u'名'));
        tx.commit();
        FAIL() << "the file grew";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), SQLITE_FULL);
        EXPECT_EQ(e.diskFault(), DiskFault::Full);
        EXPECT_EQ(e.message(), kFull);
    }
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);
}

TEST_F(EngineDiskFault, AFileThatCannotBeWrittenIsToldAsReadOnly)
{
    // Opened for reading only: what a write-protected file gives.
    {
        db::Database reading(t.path(), testing_support::testKey(), db::Database::Mode::ReadOnly);
        const db::Error e = failingWrite(reading);
        EXPECT_EQ(e.code() & 0xff, SQLITE_READONLY);
        EXPECT_EQ(e.diskFault(), DiskFault::ReadOnly);
        EXPECT_EQ(e.message(), kReadOnly);
    }
    // The journal cannot be made beside the file: what a folder made
    // read-only under a running program gives (root ignores the folder's
    // mode, a journal path leading nowhere does not).
    const QString journal = t.path() + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-chengji-folder/journal"), journal));
    const db::Error e = failingWrite(t.db());
    EXPECT_EQ(e.code() & 0xff, SQLITE_CANTOPEN);
    EXPECT_EQ(e.diskFault(), DiskFault::ReadOnly);
    EXPECT_EQ(e.message(), kReadOnly);
    QFile::remove(journal);
    t.db().exec(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部')"));
}

TEST(EngineOpenFault, AMissingFileIsNotAReadOnlyFolder)
{
    QTemporaryDir dir;
    try {
        db::Database d(QDir(dir.path()).filePath(QStringLiteral("none.db")), testing_support::testKey());
        FAIL() << "opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_CANTOPEN);
        EXPECT_EQ(e.diskFault(), DiskFault::None);
        EXPECT_EQ(e.message(), u"无法打开数据库文件");
    }
    // Nor is a file to attach that will not open.
    TempDatabase t;
    try {
        t.db().attach(QDir(dir.path()).filePath(QStringLiteral("no-folder/branch.db")), QStringLiteral("branch"),
                      testing_support::testKey());
        FAIL() << "attached";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_CANTOPEN);
        EXPECT_EQ(e.diskFault(), DiskFault::None);
        EXPECT_EQ(e.message(), u"无法打开数据库文件");
    }
}

// The folder probe in a child whose files may not grow (RLIMIT_FSIZE):
// deterministic, and unlike a read-only mode it holds for root too.
DiskFault probeWithFileSizeLimit(const QString& dir, rlim_t limit)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(int(core::folderWriteFault(dir)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return DiskFault(WEXITSTATUS(status));
}

TEST(FolderWriteFault, AFolderWhoseFilesCannotGrowIsFullAndAWritableOneIsFine)
{
    QTemporaryDir dir;
    EXPECT_EQ(core::folderWriteFault(dir.path()), DiskFault::None);
    EXPECT_EQ(probeWithFileSizeLimit(dir.path(), 0), DiskFault::Full);
    // A short write tells the rest of its story on the next one.
    EXPECT_EQ(probeWithFileSizeLimit(dir.path(), 1000), DiskFault::Full);
    // A folder not made yet is judged by the folder it would go in.
    EXPECT_EQ(probeWithFileSizeLimit(dir.path() + QStringLiteral("/a/b"), 0), DiskFault::Full);
    EXPECT_EQ(core::folderWriteFault(dir.path() + QStringLiteral("/a/b")), DiskFault::None);
    // The trial file never stays.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    EXPECT_EQ(db::diskFaultOfErrno(ENOSPC), DiskFault::Full);
    EXPECT_EQ(db::diskFaultOfErrno(EDQUOT), DiskFault::Full);
    EXPECT_EQ(db::diskFaultOfErrno(EACCES), DiskFault::ReadOnly);
    EXPECT_EQ(db::diskFaultOfErrno(EROFS), DiskFault::ReadOnly);
    EXPECT_EQ(db::diskFaultOfErrno(ENOENT), DiskFault::None);
}

}  // namespace
