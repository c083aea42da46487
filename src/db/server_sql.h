#pragma once

#include <QByteArray>
#include <QString>

namespace db {

// A statement of this program as PostgreSQL reads it. The program's SQL is
// written once, in the file engine's dialect; what the server says
// differently is said here and nowhere else:
//   ?, ?N                 → $N (numbered as SQLite numbers them)
//   INDEXED BY x, NOT INDEXED → nothing (the server's planner chooses)
//   LIKE                  → ILIKE (SQLite's LIKE ignores the case of ASCII)
//   INSERT OR IGNORE …    → INSERT … ON CONFLICT DO NOTHING
//   temp.x                → pg_temp.x (a connection's own scratch tables)
//   PRAGMA …              → nothing at all (settings of the file)
// Quoted text ('…') and quoted names ("…") pass untouched.
struct ServerSql {
    QByteArray text;     // UTF-8, empty for a statement the server skips
    int parameters = 0;  // the highest $N
};

ServerSql serverSql(const QString& sql);

}  // namespace db
