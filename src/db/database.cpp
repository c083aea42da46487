/*
 * Presents an SQLCipher file or a PostgreSQL server behind one Database, Statement and Transaction
 * interface. Each method tests m_pg or m_server first and hands server work to the server*
 * helpers; otherwise it calls the SQLite C API directly. SQL bound for the server passes through
 * serverSql first. Engine failures become db::Error, with the text and disk fault that errorText
 * and diskFault derive from the code and errno. Statements share the Database's open flag, so a
 * statement that outlives close() throws instead of touching the connection. Transactions nest as
 * savepoints, and only the outermost one on a server issues a real BEGIN.
 */
#include "db/database.h"

#include "db/error_text.h"
#include "db/server_sql.h"

#include <sqlcipher/sqlite3.h>

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace db {

// The message is kept both as a QString and as the std::string behind what().
Error::Error(int code, const QString& message, DiskFault fault, const QString& state)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message), m_fault(fault), m_state(state)
{
}

namespace {

// Chinese text sorts in pinyin order, as the shop's lists always did.
// Equal texts (the same sex, nation, method down a long list) are told
// without the collator.
int zhCompare(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    // Byte-equal texts return 0 without any conversion, so only texts that differ are decoded and
    // passed to the collator.
    if (n1 == n2 && std::memcmp(s1, s2, std::size_t(n1)) == 0)
        return 0;
    auto* collator = static_cast<QCollator*>(arg);
    const int r = collator->compare(QString::fromUtf8(static_cast<const char*>(s1), n1),
                                    QString::fromUtf8(static_cast<const char*>(s2), n2));
    // The collator's result is narrowed to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void deleteCollator(void* arg)
{
    // Registered as the collation's destroy callback, so the engine frees the collator when it
    // drops the collation.
    delete static_cast<QCollator*>(arg);
}

// The engine's failure with the errno behind it, so that a full disk or a
// folder that became read-only is told as that.
Error engineError(sqlite3* db, int code, const QString& engine, bool opening)
{
    // Without a connection there is no errno to read, so 0 is passed on.
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    return Error(code, errorText(code, engine, sysErrno, opening), diskFault(code, sysErrno, opening));
}

[[noreturn]] void throwFrom(sqlite3* db, bool opening = false)
{
    // A null handle is reported as out of memory, with SQLITE_NOMEM as the code.
    if (!db)
        throw Error(SQLITE_NOMEM, QStringLiteral("out of memory"));
    throw engineError(db, sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), opening);
}

// The page cache for a file of this size, in KiB: the whole file and a
// quarter more for the cache's own bookkeeping, at least 64 MiB, at most a
// quarter of the machine's memory.
long long cacheKibibytes(qint64 fileBytes)
{
    const long long least = 64 * 1024;
    long long most = least;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        most = std::max(least, static_cast<long long>(pages) * pageSize / 4 / 1024);
    // For a 400 MiB file, wanted is 409600 + 102400 = 512000 KiB. On an 8 GiB machine, most is
    // 2097152 KiB, so 512000 is kept. A 10 MiB file wants 12800 KiB, which is raised to 65536.
    const long long wanted = fileBytes / 1024 + fileBytes / 4096;
    return std::clamp(wanted, least, most);
}

}  // namespace

Database::Database(const QString& path, const QByteArray& key, Mode mode, int newFilePageSize) : m_path(path)
{
    // SQLITE_OPEN_FULLMUTEX serialises all use of the connection across threads.
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const QFileInfo file(path);
    // A zero-length file counts as new, so it can take newFilePageSize instead of being probed.
    const bool created = mode == Mode::ReadWriteCreate && (!file.exists() || file.size() == 0);
    if (key.isEmpty() || created) {
        // A plain file or a new file needs no page-size probing. The 0 passed for a plain file is
        // never used, because openWith sets cipher_page_size only when there is a key.
        openWith(key, flags, key.isEmpty() ? 0 : newFilePageSize);
    } else {
        // An encrypted file does not say its page size before it is
        // decrypted: files made since pages grew are tried first, then the
        // earlier size. A wrong key fails both ways.
        try {
            openWith(key, flags, kNewPageSize);
        } catch (const Error& e) {
            // Only "not a database" (the low byte of the extended code) leads to the second try.
            // Any other failure is rethrown at once.
            if ((e.code() & 0xff) != SQLITE_NOTADB)
                throw;
            openWith(key, flags, kEarlierPageSize);
        }
    }
    // While m_opening is set, check and exec report failures as opening failures, which errorText
    // and diskFault word differently.
    m_opening = true;
    try {
        // Decrypted pages stay in memory: a window's few scans of a large
        // table (its lists, then its grid) read and decrypt the file once.
        // The cache is sized to the shop (pages fill it only as they are
        // read), so years of sale lines stay decrypted too.
        exec(QStringLiteral("PRAGMA cache_size = -%1;").arg(cacheKibibytes(file.size())));
        auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
        const int crc = sqlite3_create_collation_v2(m_db, "zh", SQLITE_UTF8, collator, zhCompare, deleteCollator);
        // When registration fails, the collator is deleted here before check throws.
        if (crc != SQLITE_OK) {
            delete collator;
            check(crc);
        }
    } catch (...) {
        // Closing the handle here means a constructor that throws leaves no connection open.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    m_opening = false;
}

void Database::openWith(const QByteArray& key, int flags, int pageSize)
{
    // A failed open can still return a handle that carries the message. Both cases become one
    // Error, and the handle is closed before throwing.
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error err = m_db ? engineError(m_db, sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), true)
                         : engineError(nullptr, rc, QString::fromUtf8(sqlite3_errstr(rc)), true);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw err;
    }
    // Extended codes are turned on, which is why callers mask with 0xff to compare primary codes
    // such as SQLITE_NOTADB.
    sqlite3_extended_result_codes(m_db, 1);
    m_opening = true;
    try {
        if (!key.isEmpty()) {
            // The key and the page size are set before any page is read; the count query below
            // then forces the first read.
            check(sqlite3_key(m_db, key.constData(), int(key.size())));
            exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(pageSize));
        }
        // Reading the schema is the first use of the key: a wrong key fails here.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_opening = false;
        throw;
    }
    m_opening = false;
}

int Database::pageSize()
{
    // On a server, kNewPageSize is reported without asking the server.
    if (m_pg)
        return kNewPageSize;
    return scalar<int>(QStringLiteral("PRAGMA page_size"));
}

Database::~Database()
{
    close();
}

bool Database::isReadOnly() const
{
    if (m_pg)
        return serverReadOnly();
    // handle() throws kNotOpen once the connection is closed.
    return sqlite3_db_readonly(handle(), "main") == 1;
}

void Database::close()
{
    *m_open = false;
    if (m_db) {
        // sqlite3_close_v2 defers the real close while any statement is still unfinalized. The
        // shared flag cleared above keeps those statements from being used meanwhile.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    closeServer();
}

sqlite3* Database::handle() const
{
    if (!m_db)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    return m_db;
}

void Database::check(int rc) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwFrom(m_db, m_opening);
}

void Database::exec(const QString& sql)
{
    if (m_pg) {
        // When serverSql yields empty text, nothing is sent to the server.
        const QByteArray text = serverSql(sql).text;
        if (!text.isEmpty())
            serverExec(text);
        return;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message allocated by sqlite3_exec is preferred over the connection's message, and it
        // is freed in either case.
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw engineError(m_db, sqlite3_extended_errcode(m_db), msg, m_opening);
    }
}

Statement Database::prepare(const QString& sql)
{
    return Statement(*this, sql);
}

void Database::attach(const QString& path, const QString& schema, const QByteArray& key)
{
    requireFile();
    if (key.isEmpty()) {
        // A NULL key would make SQLCipher reuse the main key; a plain file
        // needs the empty text.
        attachWith(path, schema, QStringLiteral(""));
        return;
    }
    // The attached file's page size is the engine's default when it is
    // opened: the larger size first, then the earlier one, as for the main
    // file. The default is put back either way.
    struct DefaultPageSize {
        Database& db;
        ~DefaultPageSize()
        {
            try {
                // Errors are swallowed here because this destructor may run while an attach
                // failure is already propagating.
                db.exec(QStringLiteral("PRAGMA cipher_default_page_size = %1;").arg(kEarlierPageSize));
            } catch (const Error&) {
            }
        }
    } restore{*this};
    // The larger size is tried first. Only SQLITE_NOTADB leads to the retry with the earlier size.
    exec(QStringLiteral("PRAGMA cipher_default_page_size = %1;").arg(kNewPageSize));
    try {
        attachWith(path, schema, key);
    } catch (const Error& e) {
        if ((e.code() & 0xff) != SQLITE_NOTADB)
            throw;
        exec(QStringLiteral("PRAGMA cipher_default_page_size = %1;").arg(kEarlierPageSize));
        attachWith(path, schema, key);
    }
}

template <typename Key>
void Database::attachWith(const QString& path, const QString& schema, const Key& key)
{
    Statement st(*this, QStringLiteral("ATTACH DATABASE ? AS ? KEY ?"));
    st.bind(1, path).bind(2, schema).bind(3, key);
    try {
        st.exec();
    } catch (const Error& e) {
        // The attached file itself will not open: not a journal, so not a
        // folder that became read-only.
        if ((e.code() & 0xff) != SQLITE_CANTOPEN)
            throw;
        // The error is rebuilt with opening set, so errorText and diskFault treat it as a file
        // that would not open.
        const int sysErrno = sqlite3_system_errno(m_db);
        throw Error(e.code(), errorText(e.code(), e.message(), sysErrno, true), diskFault(e.code(), sysErrno, true));
    }
}

void Database::detach(const QString& schema)
{
    requireFile();
    Statement st(*this, QStringLiteral("DETACH DATABASE ?"));
    st.bind(1, schema);
    st.exec();
}

void Database::backupInto(Database& target)
{
    requireFile();
    // sqlite3_backup_init records its failure on the destination connection, so the error is read
    // from target.
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", handle(), "main");
    if (!backup)
        throwFrom(target.m_db);
    // A step of -1 copies every page at once. finish runs before the check, so the backup object
    // is released even on failure.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw engineError(target.m_db, rc, QString::fromUtf8(sqlite3_errstr(rc)), false);
}

void Database::readFile(const std::function<void(const char* data, std::size_t size)>& write) const
{
    requireFile();
    sqlite3_file* file = nullptr;
    // The bytes are read through the engine's own open file for main, so the callback receives the
    // file as it lies on disk.
    const int frc = sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (frc != SQLITE_OK || !file || !file->pMethods)
        throw engineError(m_db, frc == SQLITE_OK ? SQLITE_MISUSE : frc, QStringLiteral("database file not open"), false);
    sqlite3_int64 size = 0;
    if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
        throw engineError(m_db, rc, QString::fromUtf8(sqlite3_errstr(rc)), false);
    // The file is read in 4 MiB chunks: a 10 MiB file reaches write as chunks of 4, 4 and 2 MiB.
    std::vector<char> buffer(std::size_t(4) << 20);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - at));
        if (const int rc = file->pMethods->xRead(file, buffer.data(), n, at); rc != SQLITE_OK)
            throw engineError(m_db, rc, QString::fromUtf8(sqlite3_errstr(rc)), false);
        write(buffer.data(), std::size_t(n));
        at += n;
    }
}

bool Database::tableExists(const QString& table, const QString& schema)
{
    if (m_pg)
        return serverTableExists(table, schema);
    // The schema name cannot be bound; allow only the fixed ones.
    QString master;
    if (schema == u"main")
        master = QStringLiteral("main.sqlite_master");
    else if (schema == u"temp")
        master = QStringLiteral("sqlite_temp_master");
    else
        throw Error(SQLITE_MISUSE, QStringLiteral("unknown schema: ") + schema);
    // The table name is bound as a parameter. Only the master-table name is spliced in, and it
    // comes from the two fixed choices above.
    return scalar<int>(QStringLiteral("SELECT count(*) FROM %1 WHERE type='table' AND name=?").arg(master), table) > 0;
}

QStringList Database::indexColumns(const QString& index)
{
    if (m_pg)
        return serverIndexColumns(index);
    QStringList has;
    // An index that does not exist yields an empty list.
    if (scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?)"),
                    index) == 0)
        return has;
    // Rows come in key order. The name cannot be bound: it is quoted.
    auto st = prepare(QStringLiteral("PRAGMA index_info(\"%1\")").arg(QString(index).replace(u'"', QStringLiteral("\"\""))));
    while (st.step())
        has << st.text(2);
    return has;
}

std::int64_t Database::lastInsertRowId()
{
    // lastval() is the value most recently produced by any sequence in this server session.
    if (m_pg)
        return scalar<std::int64_t>(QStringLiteral("SELECT lastval()"));
    return sqlite3_last_insert_rowid(handle());
}

int Database::changes() const
{
    if (m_pg)
        return m_serverChanges;
    return sqlite3_changes(handle());
}

// --- Statement ---------------------------------------------------------------

Statement::Statement(Database& db, const QString& sql) : m_open(db.m_open)
{
    if (db.m_pg) {
        const ServerSql translated = serverSql(sql);
        m_server = &db;
        m_sql = translated.text;
        m_values.resize(std::size_t(translated.parameters));
        // m_values and m_bound get one slot per parameter found by serverSql; binding NULL resets
        // a slot to 0.
        m_bound.assign(std::size_t(translated.parameters), 0);
        return;
    }
    m_db = db.handle();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The statement is finalized and its pointer nulled before throwing, so the destructor
        // does not finalize it a second time.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwFrom(m_db);
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    serverClear();
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_open(other.m_open), m_stmt(other.m_stmt), m_hasRow(other.m_hasRow),
      m_server(other.m_server), m_sql(std::move(other.m_sql)), m_values(std::move(other.m_values)),
      m_bound(std::move(other.m_bound)), m_result(other.m_result), m_row(other.m_row), m_ran(other.m_ran)
{
    // The moved-from object drops its statement and result pointers, so its destructor does not
    // finalize what the new object now holds.
    other.m_stmt = nullptr;
    other.m_hasRow = false;
    other.m_result = nullptr;
}

sqlite3_stmt* Statement::live() const
{
    // After close the connection lingers only until its last statement is
    // finalized; nothing more is read or written through it.
    if (!m_open || !*m_open)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    return m_stmt;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throwFrom(m_db);
}

Statement& Statement::bind(int index, const QString& value)
{
    if (m_server) {
        serverBind(index, value.toUtf8(), false);
        return *this;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this function
    // returns.
    check(sqlite3_bind_text(live(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, Currency value)
{
    // On both engines a Currency is stored as its integer count of ten-thousandths.
    if (m_server)
        return bind(index, value.units());
    check(sqlite3_bind_int64(live(), index, value.units()));
    return *this;
}

Statement& Statement::bind(int index, const QDate& value)
{
    // An invalid date binds NULL. A valid one binds as text in the "yyyy-MM-dd" form that date()
    // reads back.
    if (!value.isValid())
        return bind(index, nullptr);
    return bind(index, toSqlDate(value));
}

Statement& Statement::bind(int index, const QDateTime& value)
{
    // An invalid date-time binds NULL. A valid one binds as "yyyy-MM-dd HH:mm:ss" text.
    if (!value.isValid())
        return bind(index, nullptr);
    return bind(index, toSqlDateTime(value));
}

Statement& Statement::bind(int index, int value)
{
    if (m_server)
        return bind(index, std::int64_t(value));
    check(sqlite3_bind_int(live(), index, value));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (m_server) {
        serverBind(index, QByteArray::number(qint64(value)), false);
        return *this;
    }
    check(sqlite3_bind_int64(live(), index, value));
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob)
{
    // A null QByteArray binds NULL, while an empty but non-null one binds a zero-length blob.
    if (blob.isNull())
        return bind(index, nullptr);
    if (m_server) {
        serverBind(index, blob, true);
        return *this;
    }
    check(sqlite3_bind_blob(live(), index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t)
{
    if (m_server) {
        serverBind(index, QByteArray(), false);
        m_bound[std::size_t(index - 1)] = 0;
        return *this;
    }
    check(sqlite3_bind_null(live(), index));
    return *this;
}

bool Statement::step()
{
    if (m_server)
        return serverStep();
    const int rc = sqlite3_step(live());
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    m_hasRow = false;
    if (rc == SQLITE_DONE)
        return false;
    // The error code of a failed step is only reliable after a reset.
    sqlite3_reset(live());
    throwFrom(m_db);
}

int Statement::exec()
{
    // exec runs the statement to completion, discarding any rows, and returns the change count of
    // the last write.
    while (step()) {
    }
    if (m_server)
        return m_server->m_serverChanges;
    return sqlite3_changes(m_db);
}

void Statement::reset()
{
    if (m_server) {
        serverReset();
        return;
    }
    m_hasRow = false;
    sqlite3_reset(live());
    // A reset alone keeps the old bindings. Clearing them leaves every parameter NULL for the next
    // run.
    sqlite3_clear_bindings(live());
}

int Statement::columnCount() const
{
    if (m_server)
        return serverColumnCount();
    return sqlite3_column_count(live());
}

QString Statement::columnName(int col) const
{
    if (m_server)
        return serverColumnName(col);
    return QString::fromUtf8(sqlite3_column_name(live(), col));
}

void Statement::checkColumn(int col) const
{
    if (m_server) {
        serverCheckColumn(col);
        return;
    }
    // A column can be read only while step has just returned a row, and only within that row's
    // column count; otherwise kColumnRange is thrown.
    if (!m_hasRow || col < 0 || col >= sqlite3_data_count(live()))
        throw Error(kColumnRange, QStringLiteral("没有第 %1 列的数据").arg(col));
}

bool Statement::isNull(int col) const
{
    checkColumn(col);
    if (m_server)
        return serverValue(col) == nullptr;
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString Statement::text(int col) const
{
    checkColumn(col);
    if (m_server)
        return QString::fromUtf8(serverValue(col));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!p)
        return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
}

Currency Statement::currency(int col) const
{
    checkColumn(col);
    if (m_server)
        return Currency::fromUnits(serverNumber(col));
    return Currency::fromUnits(sqlite3_column_int64(m_stmt, col));
}

QDate Statement::date(int col) const
{
    checkColumn(col);
    const auto* p = m_server ? serverValue(col) : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int n = m_server ? (p ? int(std::strlen(p)) : 0) : sqlite3_column_bytes(m_stmt, col);
    // Only the first ten characters are parsed, so a date-time text yields its date; a text
    // shorter than ten characters gives an invalid QDate.
    if (!p || n < 10)
        return QDate();
    return QDate::fromString(QString::fromLatin1(p, 10), Qt::ISODate);
}

QDateTime Statement::dateTime(int col) const
{
    checkColumn(col);
    const auto* p = m_server ? serverValue(col) : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int n = m_server ? (p ? int(std::strlen(p)) : 0) : sqlite3_column_bytes(m_stmt, col);
    if (!p || n < 10)
        return QDateTime();
    const QString s = QString::fromLatin1(p, n);
    // A text of exactly ten characters is a bare date and is read as midnight. Anything else must
    // match "yyyy-MM-dd HH:mm:ss", or the result is invalid.
    if (n == 10)
        return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int Statement::integer(int col) const
{
    checkColumn(col);
    if (m_server)
        return int(serverNumber(col));
    return sqlite3_column_int(m_stmt, col);
}

std::int64_t Statement::int64(int col) const
{
    checkColumn(col);
    if (m_server)
        return serverNumber(col);
    return sqlite3_column_int64(m_stmt, col);
}

QByteArray Statement::blob(int col) const
{
    checkColumn(col);
    if (m_server)
        return serverBlob(col);
    const void* p = sqlite3_column_blob(m_stmt, col);
    if (!p)
        return QByteArray();
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, col));
}

// --- Transaction -------------------------------------------------------------

// A server has no savepoint outside a transaction: the outermost
// Transaction there begins and ends the server's own.
Transaction::Transaction(Database& db) : m_db(db)
{
    // The atomic counter gives each Transaction a distinct savepoint name (tx1, tx2, ...), so
    // nested savepoints never share a name.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("tx%1").arg(++counter);
    // m_depth counts the open Transactions on this Database. On a file, even the outermost one is
    // a savepoint.
    m_outermost = db.engine() == Engine::Server && db.m_depth == 0;
    m_db.exec(m_outermost ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + m_name);
    ++m_db.m_depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // Depth drops before the rollback, so it stays right even when the rollback throws.
    --m_db.m_depth;
    try {
        if (m_outermost) {
            m_db.exec(QStringLiteral("ROLLBACK"));
            return;
        }
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it.
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_name);
        m_db.exec(QStringLiteral("RELEASE ") + m_name);
    } catch (...) {
        // A destructor must not throw; the connection reports the next use.
    }
}

void Transaction::commit()
{
    if (m_outermost)
        m_db.serverCommit();
    else
        m_db.exec(QStringLiteral("RELEASE ") + m_name);
    // m_done is set only after a successful commit. If the commit throws, the destructor still
    // rolls back and lowers the depth.
    m_done = true;
    --m_db.m_depth;
}

QString toSqlDate(const QDate& d)
{
    // Qt::ISODate gives "yyyy-MM-dd", the form Statement::date parses from the first ten
    // characters.
    return d.toString(Qt::ISODate);
}

QString toSqlDateTime(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace db
