#include "maintenance/backup_data.h"

#include "core/folder_fault.h"
#include "db/database.h"
#include "db/tills.h"
#include "db/schema.h"
#include "db/server_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace maintenance {

namespace {

// Every page size SQLCipher uses is a multiple of this.
constexpr qint64 kPageUnit = 1024;

bool hasEveryTable(db::Database& db)
{
    for (const db::schema::Table& t : db::schema::tables())
        if (!t.addedLater && db.scalar<int>(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                            t.name) == 0)
            return false;
    return true;
}

// How far a file is checked: one chosen for a restore gets the full
// integrity check. A fresh backup gets the quick check, which reads and
// decrypts every page and checks every b-tree but not each index against its
// table: a copy can differ from the database only by pages torn or lost on
// the way, which it finds; whether the indexes agree is the database's own
// state, checked in full when the backup is restored.
enum class Depth { Quick, Full };

// Opens the file, runs the check and looks for every table.
std::optional<RestoreRefusal> check(const QString& path, const QByteArray& key, Depth depth)
{
    std::unique_ptr<db::Database> copy;
    try {
        copy = std::make_unique<db::Database>(path, key, db::Database::Mode::ReadOnly);
    } catch (const db::Error& e) {
        // 11 (SQLITE_CORRUPT) and its extended codes: a database, but broken.
        return (e.code() & 0xff) == 11 ? RestoreRefusal::Damaged : RestoreRefusal::NotADatabase;
    }
    try {
        const QString pragma = depth == Depth::Quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check");
        if (copy->scalar<QString>(pragma) != QStringLiteral("ok"))
            return RestoreRefusal::Damaged;
        if (!hasEveryTable(*copy))
            return RestoreRefusal::OtherTables;
    } catch (const db::Error&) {
        return RestoreRefusal::Damaged;
    }
    return std::nullopt;
}

// Flushes the file's contents to the disk before it is renamed into place.
void syncFile(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        ::fsync(f.handle());
        f.close();
    }
}

// Exit statuses of the copying process other than the errno of a failed write.

db::FileError writeError(int err, const QString& target)
{
    const db::DiskFault fault = db::diskFaultOfErrno(err);
    if (fault == db::DiskFault::Full)
        return db::FileError(QStringLiteral("磁盘空间不足，备份没有完成：") + target, fault);
    return db::FileError(QStringLiteral("备份文件无法写入：") + target, fault);
}

// A read transaction on the open connection: from its first read until its
// end no writer in this or another process can change the file (they need
// the exclusive lock, which waits for our shared one). BEGIN, not a
// savepoint: inside a transaction of the caller's the file may hold its
// uncommitted pages, and BEGIN refuses that case.
class ReadTransaction {
public:
    explicit ReadTransaction(db::Database& db) : m_db(db)
    {
        m_db.exec(QStringLiteral("BEGIN"));
        try {
            m_db.scalar<int>(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (...) {
            end();
            throw;
        }
    }
    ~ReadTransaction() { end(); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    void end() noexcept
    {
        try {
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // Nothing was written; the connection must not stay inside the
            // transaction, or later work would never be committed.
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    }
    db::Database& m_db;
};

// Copies the database file byte for byte to a new file `partial` (owner
// only), read through the connection's own file handle. The caller holds
// a read transaction, so the file is whole and still.
void copyFile(const db::Database& db, const QString& partial, const QString& target)
{
    const int out = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        throw writeError(errno, target);
    qint64 copied = 0;
    try {
        db.readFile([&](const char* data, std::size_t size) {
            for (std::size_t done = 0; done < size;) {
                const ssize_t w = ::write(out, data + done, size - done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    throw writeError(w < 0 ? errno : EIO, target);
                done += std::size_t(w);
            }
            copied += qint64(size);
        });
    } catch (const db::Error& e) {
        ::close(out);
        // A write of ours that failed says so; a read that failed is the
        // database file's.
        if (e.code() == db::kFileError)
            throw;
        throw db::FileError(QStringLiteral("无法读取数据库文件，备份没有完成：") + db.path());
    } catch (...) {
        ::close(out);
        throw;
    }
    // On the disk before it is checked and takes the backup's name.
    const int synced = ::fsync(out) != 0 ? errno : 0;
    ::close(out);
    if (synced != 0)
        throw writeError(synced, target);
    if (copied != QFileInfo(partial).size())
        throw db::FileError(QStringLiteral("备份文件不完整，备份没有完成：") + target);
}

}  // namespace

bool isDatabaseFile(const db::Database& db, const QString& path)
{
    const QString file = QFileInfo(db.path()).absoluteFilePath();
    const QString target = QFileInfo(path).absoluteFilePath();
    if (target == file || target.startsWith(file + u'-') || target.startsWith(file + u'.'))
        return true;
    // Another name for the same file: a symbolic or hard link, or a path
    // through a linked folder.
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(db.path()).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

// Runs one of the server's tools to its end, the password (if any) in its
// environment, never on its command line. Returns what it wrote.
QString runServerTool(const QString& program, const QStringList& args, const QString& password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(60000))
        throw db::FileError(QStringLiteral("无法启动 %1（请安装 postgresql-client）：%2").arg(program, p.errorString()));
    p.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw db::FileError(QStringLiteral("%1 没有完成：%2").arg(program, said));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pg_restore --list names each table's data as "TABLE DATA public <name>"
// (quoted when the name needs it).
bool listsTableData(const QString& list, const QString& table)
{
    return list.contains(QStringLiteral("TABLE DATA public ") + table + u' ') ||
           list.contains(QStringLiteral("TABLE DATA public \"") + table + u'"');
}

// A server's backup is its own tool's: pg_dump's custom format, checked by
// pg_restore --list before it takes the chosen name.
void serverBackup(db::Database& db, const QString& target)
{
    const db::ToolConnection tool = db::forTool(db.serverConnection());
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        runServerTool(QStringLiteral("pg_dump"),
                      {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--file=") + partial, QStringLiteral("--dbname=") + tool.connection},
                      tool.password);
        const QString list = runServerTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), partial}, {});
        for (const db::schema::Table& t : db::schema::tables())
            if (!listsTableData(list, t.name))
                throw db::FileError(QStringLiteral("备份文件检查未通过（没有“%1”的资料），备份没有完成：%2").arg(t.name, target));
        syncFile(partial);
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            throw db::FileError(QStringLiteral("备份文件无法写入：") + target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

}  // namespace

void backupTo(db::Database& db, const QString& target, const QByteArray& key)
{
    if (db.engine() == db::Engine::Server) {
        serverBackup(db, target);
        return;
    }
    if (isDatabaseFile(db, target))
        throw db::FileError(QStringLiteral("不能备份到正在使用的数据库文件：") + target);
    // Only this backup's own name: another ".partial" in the folder may be
    // another copy's backup still being written.
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        bool copied = false;
        {
            ReadTransaction reading(db);
            // With a write-ahead log the newest pages are in the log, not in
            // the file: only the online backup sees them.
            if (db.scalar<QString>(QStringLiteral("PRAGMA journal_mode")).compare(u"wal", Qt::CaseInsensitive) != 0) {
                copyFile(db, partial, target);
                copied = true;
            }
        }
        if (!copied) {
            // All pages in one step: the copy is one moment's database. The
            // engine copies pages only between files of one page size.
            {
                db::Database copy(partial, key, db::Database::Mode::ReadWriteCreate, db.pageSize());
                db.backupInto(copy);
                copy.close();
            }
            syncFile(partial);
        }
        if (check(partial, key, Depth::Quick))
            throw db::FileError(QStringLiteral("备份文件检查未通过，备份没有完成：") + target);
        // One rename: an existing backup is replaced only by the checked copy.
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            throw db::FileError(QStringLiteral("备份文件无法写入：") + target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

bool looksDamaged(db::Database& db)
{
    if (!hasEveryTable(db))
        return true;
    const qint64 pages = db.scalar<std::int64_t>(QStringLiteral("PRAGMA page_count"));
    const qint64 pageSize = db.scalar<std::int64_t>(QStringLiteral("PRAGMA page_size"));
    const qint64 size = QFileInfo(db.path()).size();
    return size % pageSize != 0 || size < pages * pageSize;
}

bool isDamage(const db::Error& e, const QString& path)
{
    if (e.diskFault() == db::DiskFault::Damaged)
        return true;
    // SQLITE_NOTADB: the first page will not decrypt. A cut that left less
    // than a page, or a part of one, says damage; a whole file says key.
    const qint64 size = QFileInfo(path).size();
    return (e.code() & 0xff) == 26 && size % kPageUnit != 0;
}

std::optional<RestoreRefusal> checkRestoreFile(const QString& path, const QByteArray& key)
{
    if (!QFileInfo(path).isFile())
        return RestoreRefusal::NotADatabase;
    return check(path, key, Depth::Full);
}

std::optional<RestoreRefusal> checkServerRestoreFile(const QString& path)
{
    QString list;
    try {
        list = runServerTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path}, {});
    } catch (const db::FileError&) {
        return RestoreRefusal::NotADatabase;
    }
    for (const db::schema::Table& t : db::schema::tables())
        if (!listsTableData(list, t.name))
            return RestoreRefusal::OtherTables;
    return std::nullopt;
}

namespace {

QString restoreServer(db::Database& db, const QString& dataFolder, const QString& source, const QDateTime& now)
{
    const QStringList others = db::otherConnections(db);
    if (!others.isEmpty())
        throw db::FileError(QStringLiteral("还有其他程序连接着这个数据库，不能恢复数据：%1。请先让它们退出。")
                                .arg(others.join(QStringLiteral("、"))));
    const QString kept = QDir(dataFolder).filePath(
        QStringLiteral("%1.before-restore-%2.dump")
            .arg(db.scalar<QString>(QStringLiteral("SELECT current_database()")), now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    serverBackup(db, kept);
    const db::ToolConnection tool = db::forTool(db.serverConnection());
    runServerTool(QStringLiteral("pg_restore"),
                  {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                   QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-password"),
                   QStringLiteral("--dbname=") + tool.connection, source},
                  tool.password);
    db::upgradeSchema(db);
    return kept;
}

}  // namespace

QString refusalMessage(RestoreRefusal refusal)
{
    switch (refusal) {
    case RestoreRefusal::NotADatabase:
        return QStringLiteral("所选文件不是本系统的数据库文件，或者密码不同，不能恢复数据");
    case RestoreRefusal::Damaged:
        return QStringLiteral("所选数据库文件已经损坏，不能恢复数据");
    case RestoreRefusal::OtherTables:
        return QStringLiteral("所选数据库文件不是本系统的数据，不能恢复数据");
    }
    return QString();
}

QString replaceDatabase(const QString& databasePath, const QString& source, const QDateTime& now, const QString& keptAs)
{
    const QString incoming = databasePath + QStringLiteral(".restoring");
    const QString kept = databasePath + keptAs + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(incoming);
    // Copied beside the database first, writable and owner-only whatever the
    // backup's mode, and on the disk before it takes the database's name.
    if (!QFile::copy(source, incoming)) {
        QFile::remove(incoming);
        // The copy fails as readily for a full disk as for a bad source.
        const QString folder = QFileInfo(databasePath).absolutePath();
        switch (core::folderWriteFault(folder)) {
        case db::DiskFault::Full:
            throw db::FileError(QStringLiteral("磁盘已满，无法恢复数据库文件：") + databasePath,
                            db::DiskFault::Full);
        case db::DiskFault::ReadOnly:
            throw db::FileError(QStringLiteral("数据库文件无法写入：") + folder, db::DiskFault::ReadOnly);
        default: throw db::FileError(QStringLiteral("无法读取要恢复的文件：") + source);
        }
    }
    QFile::setPermissions(incoming, QFile::ReadOwner | QFile::WriteOwner);
    syncFile(incoming);
    // The previous file is kept under its own name before anything replaces it.
    if (QFileInfo::exists(kept) || !(::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(kept).constData()) == 0 ||
                                      QFile::copy(databasePath, kept))) {
        QFile::remove(incoming);
        throw db::FileError(QStringLiteral("无法保留原来的数据库文件：") + kept);
    }
    // One rename: there is always a database file, the old one or the new.
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(databasePath).constData()) != 0) {
        QFile::remove(incoming);
        QFile::remove(kept);
        throw db::FileError(QStringLiteral("无法恢复数据库文件：") + databasePath);
    }
    return kept;
}

QString restoreDatabase(std::unique_ptr<db::Database>& connection, const QString& databasePath, const QString& source,
                        const QByteArray& key, const QDateTime& now, const QString& keptAs, const Progress& progress)
{
    if (connection && connection->engine() == db::Engine::Server)
        return restoreServer(*connection, QFileInfo(databasePath).absolutePath(), source, now);
    connection.reset();
    QString kept;
    try {
        kept = replaceDatabase(databasePath, source, now, keptAs);
    } catch (const db::Error&) {
        connection = std::make_unique<db::Database>(databasePath, key);
        throw;
    }
    try {
        connection = std::make_unique<db::Database>(databasePath, key);
        if (connection->isReadOnly())
            throw db::FileError(QStringLiteral("数据库文件无法写入：") + databasePath);
        db::upgradeSchema(*connection, progress);
    } catch (const db::Error&) {
        // The restored file will not serve: the previous one comes back.
        connection.reset();
        const QString failed = databasePath + QStringLiteral(".failed-restore-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::remove(failed);
        ::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(failed).constData());
        ::rename(QFile::encodeName(kept).constData(), QFile::encodeName(databasePath).constData());
        connection = std::make_unique<db::Database>(databasePath, key);
        throw;
    }
    return kept;
}

void copyWithLargerPages(db::Database& db, const QString& target, const QByteArray& key, const Progress& progress)
{
    if (isDatabaseFile(db, target))
        throw db::FileError(QStringLiteral("不能写入正在使用的数据库文件：") + target);
    QFile::remove(target);
    // The file's own definitions, as the engine keeps them: tables first,
    // then what is built over them once their rows are in.
    struct Definition {
        QString name, sql;
    };
    std::vector<Definition> tables, later;
    {
        auto st = db.prepare(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL "
                                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        while (st.step())
            (st.text(0) == QStringLiteral("table") ? tables : later).push_back({st.text(1), st.text(2)});
    }
    const int total = int(tables.size() + later.size());
    int done = 0;
    const auto step = [&] {
        if (progress)
            progress(++done, total);
    };
    const QString copy = QStringLiteral("pages");
    try {
        {
            // Created here, so with the larger pages.
            db::Database out(target, key, db::Database::Mode::ReadWriteCreate);
            db::Transaction tx(out);
            for (const Definition& t : tables)
                out.exec(t.sql);
            tx.commit();
        }
        db.attach(target, copy, key);
        try {
            db::Transaction tx(db);
            for (const Definition& t : tables) {
                const QString name = db::schema::quoted(t.name);
                db.exec(QStringLiteral("INSERT INTO pages.%1 SELECT * FROM main.%1").arg(name));
                step();
            }
            if (db.tableExists(QStringLiteral("sqlite_sequence")))
                db.exec(QStringLiteral("INSERT INTO pages.sqlite_sequence SELECT * FROM main.sqlite_sequence"));
            tx.commit();
        } catch (...) {
            db.detach(copy);
            throw;
        }
        db.detach(copy);
        db::Database out(target, key);
        {
            db::Transaction tx(out);
            for (const Definition& d : later) {
                out.exec(d.sql);
                step();
            }
            tx.commit();
        }
        // Every row came across: the same count in every table.
        for (const Definition& t : tables) {
            const QString count = QStringLiteral("SELECT count(*) FROM ") + db::schema::quoted(t.name);
            if (out.scalar<std::int64_t>(count) != db.scalar<std::int64_t>(count))
                throw db::FileError(QStringLiteral("转换后的数据库文件与原文件不符：") + t.name);
        }
        out.close();
        syncFile(target);
        if (check(target, key, Depth::Quick))
            throw db::FileError(QStringLiteral("转换后的数据库文件检查未通过：") + target);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

QString convertToLargerPages(std::unique_ptr<db::Database>& connection, const QString& databasePath, const QByteArray& key,
                             const QDateTime& now, const Progress& progress)
{
    connection->requireFile();
    // Beside the database, under a name start-up clears if this is cut short
    // (not one of the database's own side files, which a copy must not be).
    const QFileInfo database(databasePath);
    const QString converted = database.dir().filePath(database.completeBaseName() + QStringLiteral("-pages.db.partial"));
    copyWithLargerPages(*connection, converted, key, progress);
    QString kept;
    try {
        kept = restoreDatabase(connection, databasePath, converted, key, now, QStringLiteral(".before-pages-"), progress);
    } catch (...) {
        QFile::remove(converted);
        throw;
    }
    QFile::remove(converted);
    return kept;
}

void removeHalfWrittenBackups(const QString& folder, const QString& nameFilter)
{
    // Files only, never through a link: what a link points to is not ours.
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({nameFilter}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        QFile::remove(f.absoluteFilePath());
}

QString defaultBackupPath(const QString& folder, const QDateTime& now)
{
    return QDir(folder).filePath(QStringLiteral("cjhygl-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                 QStringLiteral(".db"));
}

}  // namespace maintenance
