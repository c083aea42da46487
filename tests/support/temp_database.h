#pragma once

#include "db/database.h"

#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// The key tests use; any non-empty key will do.
inline QByteArray testKey()
{
    return QByteArrayLiteral("test-key-0123");
}

// A fresh data folder in a temporary directory with a newly built database
// open on it: the encrypted file, or in the server run of the tests (see
// server_database.h) a fresh database on the shared test cluster.
// Everything is removed when the fixture goes.
class TempDatabase {
public:
    TempDatabase();
    // Always this engine, whatever the run: a branch's file is a file.
    explicit TempDatabase(db::Engine engine);
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;
    const QString& dir() const { return m_dirPath; }
    QString path() const;
    db::Database& db() { return *m_db; }
    // Closes and reopens the file (what a restart sees).
    void reopen();
    // Hands the open connection over (to the session, for window tests).
    std::unique_ptr<db::Database> release() { return std::move(m_db); }

private:
    void fast();
    std::unique_ptr<db::Database> open() const;
    QTemporaryDir m_dir;
    QString m_dirPath;
    QString m_serverDatabase;  // the server run's copy; empty for a file
    std::unique_ptr<db::Database> m_db;
};

// Makes the engine refuse a write, to see what a failure half-way through
// an action leaves: `event` is "BEFORE INSERT", "BEFORE UPDATE" or "BEFORE
// DELETE", `condition` an SQL condition on NEW or OLD (empty: every row).
// Works on either engine; allowWrites() takes it back.
void refuseWrites(db::Database& db, const QString& name, const QString& event, const QString& table,
                  const QString& condition = {});
void allowWrites(db::Database& db, const QString& name, const QString& table);

// Writes one minimal row into each of the first `count` set-up tables, in
// the exit command's order: 密码表, 用户设置, 用户资料, 折价类型.
void fillSetupTables(db::Database& db, int count);

// A shop's file as the version before larger pages left it at `path`:
// pages of the earlier size, this program's tables, its indexes but the
// newest (so start-up has indexes to build), two members and a sale line.
void buildEarlierFile(const QString& path, const QByteArray& key);

}  // namespace testing_support
