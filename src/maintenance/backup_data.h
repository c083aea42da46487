#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Database;
}

// Backup and restore of the database file while the program holds it open.
namespace maintenance {

// A consistent copy of the open database, through SQLite's online backup,
// encrypted with the same key: written beside the target under a temporary
// name, checked (integrity and this program's tables), then renamed into
// place. An existing target is replaced only after the copy checked good.
// Throws db::Error; a failed copy leaves nothing behind.
void backupTo(db::Database& db, const QString& target, const QByteArray& key);

// Why a file cannot be restored, or nothing when it can.
enum class RestoreRefusal {
    NotADatabase,  // not a database, or one with another key
    Damaged,       // opens but fails the integrity check
    OtherTables,   // a database, but not this program's
};
std::optional<RestoreRefusal> checkRestoreFile(const QString& path, const QByteArray& key);
QString refusalMessage(RestoreRefusal refusal);

// Puts `source` in place of the database file at `databasePath`, which is
// kept beside it as "<name>.before-restore-<yyyyMMdd-HHmmss>" (the path
// returned). The caller's connection must be closed. Throws db::Error; on
// failure the database file is as it was.
QString replaceDatabase(const QString& databasePath, const QString& source, const QDateTime& now);

// The default name of a backup: "cjhygl-<yyyyMMdd-HHmmss>.db" in `folder`.
QString defaultBackupPath(const QString& folder, const QDateTime& now);

}  // namespace maintenance
