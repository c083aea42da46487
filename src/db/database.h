#pragma once

#include "db/currency.h"
#include "db/error_text.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace db {

// Every failure of the database layer. `code` is SQLite's extended result
// code (or one of ours, see below), `message` the engine's text. The layer
// never shows a message; windows catch this and show the error box.
class Error : public std::runtime_error {
public:
    Error(int code, const QString& message, DiskFault fault = DiskFault::None, const QString& state = {});
    int code() const { return m_code; }
    const QString& message() const { return m_message; }
    // Whether the disk or the file failed rather than the data or the SQL.
    DiskFault diskFault() const { return m_fault; }
    // A server's SQLSTATE ("23505", "40P01"); empty for the file engine.
    const QString& state() const { return m_state; }
    // The number the operator reads: the SQLSTATE, else the code.
    QString number() const { return m_state.isEmpty() ? QString::number(m_code) : m_state; }

private:
    int m_code;
    QString m_message;
    DiskFault m_fault;
    QString m_state;
};

// Which engine holds the shop: the encrypted file (SQLite with SQLCipher) or
// a PostgreSQL server.
enum class Engine { File, Server };

// Our own error numbers, above SQLite's range of extended codes.
enum OwnError : int {
    kNotOpen = 90001,       // used after close
    kColumnRange = 90002,   // read of a column the row does not have
    kFileError = 90003,     // a file operation around the database failed
    kEmptyField = 90004,    // a field that must hold text was left empty
    kPasswordError = 90005, // the password library failed
    kServerOnly = 90006,    // asked of a server what only a file can do, or the reverse
};

// A file around the database (its folder, a backup, a restore, a branch
// file) could not be read or written: the engine did not fail. It is an
// Error so that the windows' one error path shows it.
class FileError : public Error {
public:
    explicit FileError(const QString& message, DiskFault fault = DiskFault::None) : Error(kFileError, message, fault) {}
};

// The password library (libsodium) could not start or had no memory.
class PasswordError : public Error {
public:
    explicit PasswordError(const QString& message) : Error(kPasswordError, message) {}
};

class Statement;

// One connection to the shop's database: the encrypted file, or a
// PostgreSQL server. Open the file with the key; SQLCipher derives the page
// key on first use, so the constructor reads the schema once to fail early
// on a wrong key (SQLITE_NOTADB, said in Chinese as every common failure is:
// see error_text.h). The program's SQL is the file's dialect; on a server
// each statement goes through serverSql() (server_sql.h) once.
class Database {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    // A server's libpq connection string or URI. It may hold the password:
    // it is never logged or shown (displayName() is what is shown).
    struct Server {
        QString connection;
    };

    // Pages of an encrypted file: new files get the larger size (fewer
    // pages to decrypt and check per row read); files of the earlier size
    // open as they are.
    static constexpr int kNewPageSize = 4096;
    static constexpr int kEarlierPageSize = 1024;

    // `newFilePageSize` applies only when the file is created here.
    Database(const QString& path, const QByteArray& key, Mode mode = Mode::ReadWrite,
             int newFilePageSize = kNewPageSize);
    // Connects to a server database. Throws db::Error (connection refused,
    // password wrong, no such database) with the server's SQLSTATE.
    explicit Database(const Server& server);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return m_pg ? Engine::Server : Engine::File; }
    // The server's connection as it was opened, for the server's own tools
    // (pg_dump). It may hold the password: never log or show it.
    const QString& serverConnection() const { return m_connection; }
    // The file's path; on a server, displayName().
    const QString& path() const { return m_path; }
    // What the title bar says is open: the file's path, or database@host.
    QString displayName() const { return m_path; }
    bool isOpen() const { return m_db != nullptr || m_pg != nullptr; }
    // True when the file could only be opened for reading (write-protected).
    bool isReadOnly() const;
    void close();
    // The main file's page size in bytes.
    int pageSize();

    // Runs one or more statements without values (DDL, BEGIN, PRAGMA).
    void exec(const QString& sql);

    Statement prepare(const QString& sql);

    // Prepares, binds the values in order and steps to the end; returns the
    // number of rows changed.
    template <typename... Args>
    int execute(const QString& sql, Args&&... args);

    // First column of the first row, as the given type; std::nullopt-like
    // defaults are the caller's business: use prepare() for that.
    template <typename T, typename... Args>
    T scalar(const QString& sql, Args&&... args);

    // The first column of every row as text, in the query's order (the
    // names a list or a combo box offers).
    template <typename... Args>
    QStringList texts(const QString& sql, Args&&... args);

    // Attaches another database file under `schema`; an empty key attaches
    // a plain file, otherwise the file is opened with that key.
    void attach(const QString& path, const QString& schema, const QByteArray& key);
    void detach(const QString& schema);

    bool tableExists(const QString& table, const QString& schema = QStringLiteral("main"));
    // The columns of a stored index in key order; empty when there is none.
    QStringList indexColumns(const QString& index);

    // Copies every page of this database into `target` with SQLite's
    // online backup, in one step, so the copy is the database as of one
    // moment even while other statements of this program write. Both must
    // use the same key. Throws db::Error.
    void backupInto(Database& target);
    // The main file's bytes as they lie on disk (encrypted), read through
    // the connection's own file handle in large pieces and handed to
    // `write`. The caller holds a read transaction, so the file is whole and
    // still; reading it through a second descriptor instead would, on
    // closing, drop the locks this process holds on it. Throws db::Error.
    void readFile(const std::function<void(const char* data, std::size_t size)>& write) const;

    // Throws (kServerOnly, said for the operator) on a server: for what only
    // the encrypted file can do (attach, copy pages, restore a backup file).
    void requireFile() const;

    std::int64_t lastInsertRowId();
    int changes() const;
    // True while a Transaction is open on this connection.
    bool inTransaction() const { return m_depth > 0; }

private:
    // Statements prepare on the raw connection; nothing outside db/ sees it.
    friend class Statement;
    friend class Transaction;
    sqlite3* handle() const;
    pg_conn* server() const;
    // Throws the server's failure, from its result (or the connection's
    // state when there is no result).
    [[noreturn]] void throwServer(const pg_result* result) const;
    // Runs SQL without values on the server; the result is checked.
    void serverExec(const QByteArray& sql);
    // COMMIT, and a failure when the server rolled back instead (it does so
    // silently for a transaction that an error already spoiled).
    void serverCommit();
    bool serverReadOnly() const;
    bool serverTableExists(const QString& table, const QString& schema);
    QStringList serverIndexColumns(const QString& index);
    void closeServer();
    void check(int rc) const;
    // Opens the file and reads its schema with pages of `pageSize` bytes.
    void openWith(const QByteArray& key, int flags, int pageSize);
    template <typename Key>
    void attachWith(const QString& path, const QString& schema, const Key& key);

    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
    QString m_connection;
    // Open Transactions: the outermost begins the server's transaction, the
    // ones inside it are savepoints.
    int m_depth = 0;
    // Rows changed by the last statement the server ran.
    int m_serverChanges = 0;
    // Shared with every statement prepared here: cleared by close(), so a
    // statement kept past it fails with kNotOpen instead of reading on.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
    QString m_path;
    // While the constructor runs: a file the engine cannot open is the
    // database itself, not a journal it wanted to write.
    bool m_opening = false;
};

class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds are 1-based as in SQL; the NULL-able overloads bind NULL for an
    // invalid QDate / QDateTime.
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char16_t* value) { return bind(index, QString::fromUtf16(value)); }
    Statement& bind(int index, Currency value);
    Statement& bind(int index, const QDate& value);
    Statement& bind(int index, const QDateTime& value);
    Statement& bind(int index, int value);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, const QByteArray& blob);
    Statement& bind(int index, std::nullptr_t);
    Statement& bindNull(int index) { return bind(index, nullptr); }

    template <typename... Args>
    Statement& bindAll(Args&&... args)
    {
        int i = 0;
        (bind(++i, std::forward<Args>(args)), ...);
        return *this;
    }

    // Steps once; true while there is a row to read.
    bool step();
    // Steps to the end; returns the rows changed.
    int exec();
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    bool isNull(int col) const;

    // Reads are 0-based, as DAO's fields by position. Text of a NULL is the
    // empty string; numbers of a NULL are zero; dates of a NULL are invalid.
    QString text(int col) const;
    Currency currency(int col) const;
    QDate date(int col) const;
    QDateTime dateTime(int col) const;
    int integer(int col) const;
    std::int64_t int64(int col) const;
    QByteArray blob(int col) const;

private:
    void check(int rc) const;
    void checkColumn(int col) const;
    // The prepared statement, while its database is still open.
    sqlite3_stmt* live() const;
    // On a server: the value at (row, col) as the server wrote it.
    const char* serverValue(int col) const;
    void serverBind(int index, const QByteArray& value, bool binary);
    bool serverStep();
    void serverClear();
    void serverReset();
    int serverColumnCount() const;
    QString serverColumnName(int col) const;
    void serverCheckColumn(int col) const;
    std::int64_t serverNumber(int col) const;
    QByteArray serverBlob(int col) const;

    sqlite3* m_db = nullptr;
    std::shared_ptr<bool> m_open;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasRow = false;

    // On a server the statement runs at its first step, and its whole result
    // is kept: the program reads from one statement while it runs others.
    Database* m_server = nullptr;
    QByteArray m_sql;
    std::vector<QByteArray> m_values;
    std::vector<char> m_bound;   // 0 NULL, 1 text, 2 binary
    pg_result* m_result = nullptr;
    int m_row = -1;
    bool m_ran = false;
};

// All or nothing: rolls back in its destructor unless committed. Built on
// savepoints, so a transaction inside another one nests.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    QString m_name;
    bool m_done = false;
    bool m_outermost = false;
};

// Dates travel as ISO text: "YYYY-MM-DD", and "YYYY-MM-DD HH:MM:SS" where a
// column also keeps the time.
QString toSqlDate(const QDate& d);
QString toSqlDateTime(const QDateTime& dt);

template <typename... Args>
int Database::execute(const QString& sql, Args&&... args)
{
    Statement st(*this, sql);
    st.bindAll(std::forward<Args>(args)...);
    return st.exec();
}

namespace detail {
template <typename T>
T read(const Statement& st, int col);
template <> inline QString read<QString>(const Statement& st, int col) { return st.text(col); }
template <> inline Currency read<Currency>(const Statement& st, int col) { return st.currency(col); }
template <> inline QDate read<QDate>(const Statement& st, int col) { return st.date(col); }
template <> inline int read<int>(const Statement& st, int col) { return st.integer(col); }
template <> inline std::int64_t read<std::int64_t>(const Statement& st, int col) { return st.int64(col); }
template <> inline QByteArray read<QByteArray>(const Statement& st, int col) { return st.blob(col); }
}  // namespace detail

template <typename T, typename... Args>
T Database::scalar(const QString& sql, Args&&... args)
{
    Statement st(*this, sql);
    st.bindAll(std::forward<Args>(args)...);
    if (!st.step())
        return T{};
    return detail::read<T>(st, 0);
}

template <typename... Args>
QStringList Database::texts(const QString& sql, Args&&... args)
{
    Statement st(*this, sql);
    st.bindAll(std::forward<Args>(args)...);
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

}  // namespace db
