#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
class Error;
}

// Backup and restore of the database file while the program holds it open.
namespace maintenance {

// Steps done of all, for a progress bar.
using Progress = std::function<void(int done, int total)>;

// A consistent copy of the open database, encrypted with the same key: the
// file copied byte for byte under a read transaction of `db` (so no writer
// changes it meanwhile), or through SQLite's online backup when the file
// keeps a write-ahead log. Written beside the target under a temporary
// name, checked (opened with the key, quick check, this program's tables),
// then renamed over the target in one step, so an existing file is replaced
// only by a good copy. The database file itself (and its side files) is
// never a target. `db` must not be inside a transaction. Throws db::Error;
// a failed copy leaves nothing behind.
void backupTo(db::Database& db, const QString& target, const QByteArray& key);
// True when the path is the open database's file or one of its side files.
bool isDatabaseFile(const db::Database& db, const QString& path);
// Removes the half-written copies ("<backup>.partial") that a backup killed
// half-way left in the folder, those whose names match the filter. Only
// for the data folder, which is ours and held by this copy alone: start-up
// removes every "*.partial" in it. A backup elsewhere removes only its own
// "<target>.partial": the other files there may be other programs', or
// another copy's backup being written.
void removeHalfWrittenBackups(const QString& folder, const QString& nameFilter);

// Why a file cannot be restored, or nothing when it can.
enum class RestoreRefusal {
    NotADatabase,  // not a database, or one with another key
    Damaged,       // opens but fails the integrity check
    OtherTables,   // a database, but not this program's
};
std::optional<RestoreRefusal> checkRestoreFile(const QString& path, const QByteArray& key);
// The same for a server's backup (pg_dump's custom format): pg_restore
// reads its list, which must hold every stored table's data.
std::optional<RestoreRefusal> checkServerRestoreFile(const QString& path);

QString refusalMessage(RestoreRefusal refusal);

// Start-up's test of the database file, which must not take long: whether
// the open file is damaged as far as can be told without reading every
// page. It has lost some of this program's tables (a zero-length file
// opens as an empty database: it is damaged, not new), or it is shorter
// than its own pages say (cut short). Throws db::Error when reading fails.
bool looksDamaged(db::Database& db);
// Whether a failure of opening or first using the database file means
// the file is damaged: the engine found it malformed or short, or it will
// not open and is not a whole number of pages. An intact file that will not
// open belongs to another key or program: not damage.
bool isDamage(const db::Error& e, const QString& path);

// Puts `source` in place of the database file at `databasePath`, which is
// kept beside it as "<name>.before-restore-<yyyyMMdd-HHmmss>" (the path
// returned): the kept copy is made first, then the new file replaces the
// database in one rename, so there is always a database file. The caller's
// connection must be closed. Throws db::Error; on failure the database
// file is as it was.
QString replaceDatabase(const QString& databasePath, const QString& source, const QDateTime& now,
                        const QString& keptAs = QStringLiteral(".before-restore-"));

// The whole restore on the program's connection: closes it, replaces the
// file, opens the restored one (writable, schema brought up to date). When
// the restored file will not open, the previous file is put back and
// opened again, and the error is thrown. Returns the kept file's path.
// On a server: refused while another program is connected (naming it);
// the present data is first written (pg_dump) beside the data folder's
// file as "<database>.before-restore-<yyyyMMdd-HHmmss>.dump", then
// pg_restore replaces every table in one transaction.
// `keptAs` names the kept file; `progress` follows the indexes the restored
// file is given.
QString restoreDatabase(std::unique_ptr<db::Database>& connection, const QString& databasePath, const QString& source,
                        const QByteArray& key, const QDateTime& now,
                        const QString& keptAs = QStringLiteral(".before-restore-"), const Progress& progress = {});

// A copy of the open database in a new file at `target` with the larger
// pages (fewer to read and decrypt per row): its tables, their rows, then
// its indexes, as the file defines them. Checked before it is left there:
// the same number of rows in every table, the quick check, this program's
// tables. `db` must not be inside a transaction. Throws db::Error; a failed
// copy leaves nothing behind.
void copyWithLargerPages(db::Database& db, const QString& target, const QByteArray& key, const Progress& progress = {});
// Converts the program's database file to the larger pages: the checked
// copy above, put in place as a restore puts a backup, the previous file
// kept beside it as "<name>.before-pages-<yyyyMMdd-HHmmss>" (returned).
// Throws db::Error; on failure the database file is as it was and open.
QString convertToLargerPages(std::unique_ptr<db::Database>& connection, const QString& databasePath, const QByteArray& key,
                             const QDateTime& now, const Progress& progress = {});

// The default name of a backup: "cjhygl-<yyyyMMdd-HHmmss>.db" in `folder`.
QString defaultBackupPath(const QString& folder, const QDateTime& now);

}  // namespace maintenance
