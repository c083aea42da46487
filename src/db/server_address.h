#pragma once

#include <QString>

namespace db {

// A server connection as the operator wrote it (a libpq URI such as
// postgresql://host/shop?sslmode=verify-full, or key=value pairs), checked
// and completed before the program connects:
// - a server that is not on this machine is reached over TLS only: without
//   an sslmode, `require` is added (`verify-full` when a root certificate is
//   named); a weaker sslmode is refused;
// - `passwordAllowed` false (the command line, the environment) refuses a
//   password in the text: it belongs in server.conf or ~/.pgpass.
struct ServerAddress {
    QString connection;  // what to connect with; empty when refused
    QString refusal;     // why not, for the operator
};

ServerAddress checkServerAddress(const QString& written, bool passwordAllowed);

// The connection without its password (for a tool's command line) and the
// password apart (for the tool's environment, PGPASSWORD), empty when none.
struct ToolConnection {
    QString connection;
    QString password;
};
ToolConnection forTool(const QString& connection);

// A checked connection with a password typed by the operator added (none
// when it is empty), quoted as libpq reads it.
QString withPassword(const QString& connection, const QString& password);

}  // namespace db
