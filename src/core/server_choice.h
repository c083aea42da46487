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

}  // namespace core
