#include "maintenance/backup_data.h"

#include "core/folder_fault.h"
#include "db/database.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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

// Opens the file, runs the integrity check and looks for every table.
std::optional<RestoreRefusal> check(const QString& path, const QByteArray& key)
{
    std::unique_ptr<db::Database> copy;
    try {
        copy = std::make_unique<db::Database>(path, key, db::Database::Mode::ReadOnly);
    } catch (const db::Error& e) {
        // 11 (SQLITE_CORRUPT) and its extended codes: a database, but broken.
        return (e.code() & 0xff) == 11 ? RestoreRefusal::Damaged : RestoreRefusal::NotADatabase;
    }
    try {
        if (copy->scalar<QString>(QStringLiteral("PRAGMA integrity_check")) != QStringLiteral("ok"))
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

void backupTo(db::Database& db, const QString& target, const QByteArray& key)
{
    if (isDatabaseFile(db, target))
        throw db::Error(db::kFileError, QStringLiteral("不能备份到正在使用的数据库文件：") + target);
    // Only this backup's own name: another ".partial" in the folder may be
    // another copy's backup still being written.
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        {
            db::Database copy(partial, key, db::Database::Mode::ReadWriteCreate);
            db.backupInto(copy);
            copy.close();
        }
        if (check(partial, key))
            throw db::Error(db::kFileError, QStringLiteral("备份文件检查未通过，备份没有完成：") + target);
        syncFile(partial);
        // One rename: an existing backup is replaced only by the checked copy.
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            throw db::Error(db::kFileError, QStringLiteral("备份文件无法写入：") + target);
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
    return check(path, key);
}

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

QString replaceDatabase(const QString& databasePath, const QString& source, const QDateTime& now)
{
    const QString incoming = databasePath + QStringLiteral(".restoring");
    const QString kept = databasePath + QStringLiteral(".before-restore-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(incoming);
    // Copied beside the database first, writable and owner-only whatever the
    // backup's mode, and on the disk before it takes the database's name.
    if (!QFile::copy(source, incoming)) {
        QFile::remove(incoming);
        // The copy fails as readily for a full disk as for a bad source.
        const QString folder = QFileInfo(databasePath).absolutePath();
        switch (core::folderWriteFault(folder)) {
        case db::DiskFault::Full:
            throw db::Error(db::kFileError, QStringLiteral("磁盘已满，无法恢复数据库文件：") + databasePath,
                            db::DiskFault::Full);
        case db::DiskFault::ReadOnly:
            throw db::Error(db::kFileError, QStringLiteral("数据库文件无法写入：") + folder, db::DiskFault::ReadOnly);
        default: throw db::Error(db::kFileError, QStringLiteral("无法读取要恢复的文件：") + source);
        }
    }
    QFile::setPermissions(incoming, QFile::ReadOwner | QFile::WriteOwner);
    syncFile(incoming);
    // The previous file is kept under its own name before anything replaces it.
    if (QFileInfo::exists(kept) || !(::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(kept).constData()) == 0 ||
                                      QFile::copy(databasePath, kept))) {
        QFile::remove(incoming);
        throw db::Error(db::kFileError, QStringLiteral("无法保留原来的数据库文件：") + kept);
    }
    // One rename: there is always a database file, the old one or the new.
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(databasePath).constData()) != 0) {
        QFile::remove(incoming);
        QFile::remove(kept);
        throw db::Error(db::kFileError, QStringLiteral("无法恢复数据库文件：") + databasePath);
    }
    return kept;
}

QString restoreDatabase(std::unique_ptr<db::Database>& connection, const QString& databasePath, const QString& source,
                        const QByteArray& key, const QDateTime& now)
{
    connection.reset();
    QString kept;
    try {
        kept = replaceDatabase(databasePath, source, now);
    } catch (const db::Error&) {
        connection = std::make_unique<db::Database>(databasePath, key);
        throw;
    }
    try {
        connection = std::make_unique<db::Database>(databasePath, key);
        if (connection->isReadOnly())
            throw db::Error(db::kFileError, QStringLiteral("数据库文件无法写入：") + databasePath);
        db::upgradeSchema(*connection);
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
