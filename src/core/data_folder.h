#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace core {

// The data folder: "--data-dir DIR" (or "--data-dir=DIR") on the command
// line, else $ROZORE_HOME, else ~/rozore.
QString resolveDataDir(const QStringList& args);

// Printing to PDF instead of the printer: "--print-pdf" on the command
// line, or $ROZORE_PRINT_PDF set to anything but "" or "0".
bool printsToPdf(const QStringList& args);

// The database file inside the data folder.
QString databasePath(const QString& dataDir);

// From here on every file and folder this process creates is its owner's
// alone (umask 077): the database and its journal, backups wherever they
// go, PDFs, exports, the lock file. With the built-in key, a database
// others can read is a database others can decrypt.
void createOwnerOnlyFiles();
// The umask this process had before createOwnerOnlyFiles() narrowed it,
// or nothing when it has not been narrowed. Programs started from here
// (a spreadsheet, a PDF viewer) get it back: the documents they save are
// the operator's, not ours.
std::optional<mode_t> startingUmask();

// Makes the data folder, owner-only. A database file left from before
// with looser modes is tightened (0600) when it belongs to this account;
// the folder itself (0700) only when it was made now or holds the
// database: "--data-dir ~" must not lock others out of the home folder.
// Someone else's is left as it is. False when the folder cannot be made.
bool prepareDataFolder(const QString& dataDir);

// The SQLCipher key: $ROZORE_DB_KEY, else the shop's long-standing default.
// The variable is taken out of the environment when it is read (start-up
// reads it first) and the key kept in memory for the rest of the run, so
// that the programs started from here (PDF viewer, spreadsheet, mail
// program) never see it. A variable set again later replaces the key.
QByteArray databaseKey();

}  // namespace core
