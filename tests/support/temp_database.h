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
// open on it. Everything is removed when the fixture goes.
class TempDatabase {
public:
    TempDatabase();
    const QString& dir() const { return m_dirPath; }
    QString path() const;
    db::Database& db() { return *m_db; }
    // Closes and reopens the file (what a restart sees).
    void reopen();
    // Hands the open connection over (to the session, for window tests).
    std::unique_ptr<db::Database> release() { return std::move(m_db); }

private:
    void fast();
    QTemporaryDir m_dir;
    QString m_dirPath;
    std::unique_ptr<db::Database> m_db;
};

// Writes one minimal row into each of the first `count` set-up tables, in
// the exit command's order: 密码表, 用户设置, 用户资料, 折价类型.
void fillSetupTables(db::Database& db, int count);

// A shop's file as the version before larger pages left it at `path`:
// pages of the earlier size, this program's tables, its indexes but the
// newest (so start-up has indexes to build), two members and a sale line.
void buildEarlierFile(const QString& path, const QByteArray& key);

}  // namespace testing_support
