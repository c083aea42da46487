#pragma once

#include <QString>
#include <QStringList>

namespace core {

// Where the shop's database is: the encrypted file in the data folder, or a
// PostgreSQL server named (first found) by --server on the command line,
// the environment variable ROZORE_SERVER, or the file server.conf in the
// data folder. A password may stand only in server.conf (readable by its
// owner alone) or in ~/.pgpass.
struct DatabaseChoice {
    QString connection;  // empty: the file
    QString from;        // where the server was named, for the log
    QString refusal;     // why the named server is not used (start-up stops)
};

DatabaseChoice chooseDatabase(const QStringList& args, const QString& dataDir);

// The file in the data folder that may name the server.
QString serverConfPath(const QString& dataDir);

// Writes server.conf (readable and writable by its owner only) so that the
// next start uses the server of `connection`; it may hold the password.
// Empty on success, otherwise why not.
QString writeServerConf(const QString& dataDir, const QString& connection);

}  // namespace core
