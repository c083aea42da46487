#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

// The data folder: "--data-dir DIR" (or "--data-dir=DIR") on the command
// line, else $ROZORE_HOME, else ~/rozore.
QString resolveDataDir(const QStringList& args);

// Printing to PDF instead of the printer: "--print-pdf" on the command
// line, or $ROZORE_PRINT_PDF set to anything but "" or "0".
bool printsToPdf(const QStringList& args);

// The database file inside the data folder.
QString databasePath(const QString& dataDir);

// The SQLCipher key: $ROZORE_DB_KEY, else the shop's long-standing default.
QByteArray databaseKey();

}  // namespace core
