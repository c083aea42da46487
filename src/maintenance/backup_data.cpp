#include "maintenance/backup_data.h"

#include "db/database.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace maintenance {

namespace {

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
        for (const db::schema::Table& t : db::schema::tables())
            if (copy->scalar<int>(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                  t.name) == 0)
                return RestoreRefusal::OtherTables;
    } catch (const db::Error&) {
        return RestoreRefusal::Damaged;
    }
    return std::nullopt;
}

}  // namespace

void backupTo(db::Database& db, const QString& target, const QByteArray& key)
{
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        {
            db::Database copy(partial, key, db::Database::Mode::ReadWriteCreate);
            db.backupInto(copy);
            copy.close();
        }
        if (const auto refusal = check(partial, key))
            throw db::Error(db::kFileError, QStringLiteral("备份文件检查未通过：") + refusalMessage(*refusal));
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw db::Error(db::kFileError, QStringLiteral("无法替换已有的文件：") + target);
        if (!QFile::rename(partial, target))
            throw db::Error(db::kFileError, QStringLiteral("备份文件无法写入：") + target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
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
    // Copied beside the database first, so the swap is two renames on one disk.
    if (!QFile::copy(source, incoming)) {
        QFile::remove(incoming);
        throw db::Error(db::kFileError, QStringLiteral("无法读取要恢复的文件：") + source);
    }
    if (QFileInfo::exists(kept) || !QFile::rename(databasePath, kept)) {
        QFile::remove(incoming);
        throw db::Error(db::kFileError, QStringLiteral("无法保留原来的数据库文件：") + kept);
    }
    if (!QFile::rename(incoming, databasePath)) {
        QFile::rename(kept, databasePath);
        QFile::remove(incoming);
        throw db::Error(db::kFileError, QStringLiteral("无法恢复数据库文件：") + databasePath);
    }
    return kept;
}

QString defaultBackupPath(const QString& folder, const QDateTime& now)
{
    return QDir(folder).filePath(QStringLiteral("cjhygl-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                 QStringLiteral(".db"));
}

}  // namespace maintenance
