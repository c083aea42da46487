// The PostgreSQL side of db::Database and db::Statement (libpq). The file
// engine's side is database.cpp; each public call there turns here when the
// connection is a server's.
#include "db/database.h"

#include "db/error_text.h"
#include "db/server_sql.h"

#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace db {

namespace {

QString field(const PGresult* r, int code)
{
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

// The file engine's code for the same failure, so that what the program
// decides by the code (a duplicate, a busy database, a full disk) it decides
// alike on both engines; the SQLSTATE itself is state(), the number shown.
int stateCode(const QString& state)
{
    static const struct {
        const char* state;
        int code;
    } equivalents[] = {
        {"23505", SQLITE_CONSTRAINT_UNIQUE}, {"23502", SQLITE_CONSTRAINT_NOTNULL}, {"23514", SQLITE_CONSTRAINT_CHECK},
        {"23503", SQLITE_CONSTRAINT_FOREIGNKEY}, {"40001", SQLITE_BUSY}, {"40P01", SQLITE_BUSY},
        {"55P03", SQLITE_BUSY}, {"42501", SQLITE_PERM}, {"25006", SQLITE_READONLY}, {"53100", SQLITE_FULL},
        {"XX001", SQLITE_CORRUPT}, {"XX002", SQLITE_CORRUPT}, {"28P01", SQLITE_AUTH}, {"28000", SQLITE_AUTH},
        {"3D000", SQLITE_CANTOPEN},
    };
    for (const auto& e : equivalents)
        if (state == QLatin1String(e.state))
            return e.code;
    if (state.startsWith(u"08") || state.startsWith(u"57P"))
        return SQLITE_IOERR;
    return SQLITE_ERROR;
}

Error serverFailure(const QString& state, const QString& engine, const QString& column = {},
                    const QString& constraint = {}, const QString& detail = {})
{
    return Error(stateCode(state), serverErrorText(state, engine, column, constraint, detail), serverDiskFault(state),
                 state.isEmpty() ? QStringLiteral("08006") : state);
}

// ISO dates and plain text, whatever the server's defaults are.
constexpr const char* kSessionSettings =
    "SET datestyle = ISO; SET standard_conforming_strings = on; SET client_min_messages = warning";

// A connection the server dropped (restarted, a network cut, an
// administrator's terminate) is opened again before the next statement,
// but only between transactions: inside one, what was written is gone with
// the connection, and carrying on would write the rest on its own. The
// connection's scratch tables go with it; their owners rebuild them.
void reopenIfLost(PGconn* c, int depth)
{
    if (depth > 0 || PQstatus(c) != CONNECTION_BAD)
        return;
    PQreset(c);
    if (PQstatus(c) == CONNECTION_OK) {
        PQsetClientEncoding(c, "UTF8");
        PQclear(PQexec(c, kSessionSettings));
    }
}

// A result of libpq, cleared when it goes, also while its failure is thrown.
struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
};

// database@host (or the socket's folder) as the title bar shows it.
QString describe(PGconn* c)
{
    const QString host = QString::fromUtf8(PQhost(c));
    return QString::fromUtf8(PQdb(c)) + u'@' + (host.isEmpty() ? QStringLiteral("localhost") : host);
}

}  // namespace

Database::Database(const Server& server)
{
    // The connection as written (a URI or key=value pairs), and a name by
    // which other tills and the administrator see this program's sessions.
    const QByteArray conninfo = server.connection.toUtf8();
    const char* const keys[] = {"dbname", "fallback_application_name", nullptr};
    const char* const values[] = {conninfo.constData(), "chengji", nullptr};
    m_pg = PQconnectdbParams(keys, values, 1);
    if (!m_pg)
        throw Error(0, QStringLiteral("与数据库服务器的连接无法建立：内存不足"), DiskFault::None, QStringLiteral("08001"));
    if (PQstatus(m_pg) != CONNECTION_OK) {
        QString message = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
        PQfinish(m_pg);
        m_pg = nullptr;
        // libpq does not hand over the SQLSTATE of a refused connection:
        // its text says which refusal it was.
        QString state = QStringLiteral("08001");
        if (message.contains(QLatin1String("password authentication failed")) ||
            message.contains(QLatin1String("no password supplied")) ||
            message.contains(QLatin1String("no pg_hba.conf entry")))
            state = QStringLiteral("28P01");
        else if (message.contains(QLatin1String("does not exist")) && message.contains(QLatin1String("database")))
            state = QStringLiteral("3D000");
        const QString text = state == u"08001" ? QStringLiteral("无法连接数据库服务器：") + message
                                               : serverErrorText(state, message);
        throw Error(stateCode(state), text, DiskFault::None, state);
    }
    PQsetClientEncoding(m_pg, "UTF8");
    m_path = describe(m_pg);
    m_connection = server.connection;
    try {
        serverExec(kSessionSettings);
    } catch (...) {
        PQfinish(m_pg);
        m_pg = nullptr;
        throw;
    }
}

pg_conn* Database::server() const
{
    if (!m_pg)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    return m_pg;
}

void Database::closeServer()
{
    if (m_pg) {
        PQfinish(m_pg);
        m_pg = nullptr;
    }
}

void Database::requireFile() const
{
    if (m_pg)
        throw Error(kServerOnly, QStringLiteral("数据库在数据库服务器上：这项操作只适用于本机的数据库文件"
                                                "（服务器上的数据请用 pg_dump 和 pg_restore 备份和恢复）"));
}

void Database::throwServer(const pg_result* result) const
{
    if (!result || PQstatus(m_pg) != CONNECTION_OK)
        throw serverFailure(field(result, PG_DIAG_SQLSTATE), QString::fromUtf8(PQerrorMessage(m_pg)));
    throw serverFailure(field(result, PG_DIAG_SQLSTATE), field(result, PG_DIAG_MESSAGE_PRIMARY),
                        field(result, PG_DIAG_COLUMN_NAME), field(result, PG_DIAG_CONSTRAINT_NAME),
                        field(result, PG_DIAG_MESSAGE_DETAIL));
}

void Database::serverExec(const QByteArray& sql)
{
    reopenIfLost(server(), m_depth);
    const Result done{PQexec(server(), sql.constData())};
    const ExecStatusType status = PQresultStatus(done.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwServer(done.r);
}

void Database::serverCommit()
{
    const Result done{PQexec(server(), "COMMIT")};
    if (PQresultStatus(done.r) != PGRES_COMMAND_OK)
        throwServer(done.r);
    if (std::strcmp(PQcmdStatus(done.r), "COMMIT") != 0)
        throw Error(0, QStringLiteral("数据库服务器没有保存这些改动：之前的一个操作已经失败，改动都已撤销"), DiskFault::None,
                    QStringLiteral("25P02"));
}

bool Database::serverReadOnly() const
{
    PGresult* r = PQexec(server(), "SHOW transaction_read_only");
    const bool readOnly = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                          std::strcmp(PQgetvalue(r, 0, 0), "on") == 0;
    PQclear(r);
    return readOnly;
}

bool Database::serverTableExists(const QString& table, const QString& schema)
{
    if (schema == u"main")
        return scalar<int>(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() "
                                          "AND tablename = ?"),
                           table) > 0;
    if (schema == u"temp")
        return scalar<int>(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema() "
                                          "AND relname = ? AND relkind = 'r'"),
                           table) > 0;
    throw Error(kServerOnly, QStringLiteral("unknown schema: ") + schema);
}

QStringList Database::serverIndexColumns(const QString& index)
{
    return texts(QStringLiteral("SELECT a.attname FROM pg_index x "
                                "JOIN pg_class i ON i.oid = x.indexrelid "
                                "JOIN pg_namespace n ON n.oid = i.relnamespace AND n.nspname = current_schema() "
                                "CROSS JOIN generate_subscripts(x.indkey, 1) AS k(at) "
                                "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = x.indkey[k.at] "
                                "WHERE i.relname = ? ORDER BY k.at"),
                 index);
}

// --- Statement ---------------------------------------------------------------

void Statement::serverClear()
{
    if (m_result) {
        PQclear(m_result);
        m_result = nullptr;
    }
    m_row = -1;
    m_ran = false;
    m_hasRow = false;
}

void Statement::serverReset()
{
    if (!m_open || !*m_open)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    serverClear();
    std::fill(m_bound.begin(), m_bound.end(), 0);
}

void Statement::serverBind(int index, const QByteArray& value, bool binary)
{
    if (!m_open || !*m_open)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    if (index < 1 || index > int(m_values.size()))
        throw Error(kColumnRange, QStringLiteral("没有第 %1 个参数").arg(index));
    if (m_ran)
        serverClear();
    m_values[std::size_t(index - 1)] = value;
    m_bound[std::size_t(index - 1)] = binary ? 2 : 1;
}

bool Statement::serverStep()
{
    if (!m_open || !*m_open)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    if (!m_ran) {
        m_ran = true;
        if (m_sql.isEmpty())
            return false;  // a setting of the file: nothing on a server
        const std::size_t n = m_values.size();
        std::vector<const char*> values(n);
        std::vector<int> lengths(n), formats(n);
        std::vector<Oid> types(n);
        for (std::size_t i = 0; i < n; ++i) {
            values[i] = m_bound[i] ? m_values[i].constData() : nullptr;
            lengths[i] = int(m_values[i].size());
            formats[i] = m_bound[i] == 2 ? 1 : 0;
            types[i] = m_bound[i] == 2 ? 17 : 0;  // bytea; the rest as the statement needs them
        }
        reopenIfLost(m_server->server(), m_server->m_depth);
        m_result = PQexecParams(m_server->server(), m_sql.constData(), int(n), types.data(), values.data(),
                                lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const Result failed{m_result};
            m_result = nullptr;
            m_server->throwServer(failed.r);
        }
        const char* changed = PQcmdTuples(m_result);
        m_server->m_serverChanges = changed && *changed ? std::atoi(changed) : 0;
    }
    if (!m_result || PQresultStatus(m_result) != PGRES_TUPLES_OK)
        return false;
    ++m_row;
    m_hasRow = m_row < PQntuples(m_result);
    return m_hasRow;
}

int Statement::serverColumnCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

QString Statement::serverColumnName(int col) const
{
    return m_result ? QString::fromUtf8(PQfname(m_result, col)) : QString();
}

void Statement::serverCheckColumn(int col) const
{
    if (!m_open || !*m_open)
        throw Error(kNotOpen, QStringLiteral("数据库没有打开"));
    if (!m_hasRow || !m_result || col < 0 || col >= PQnfields(m_result))
        throw Error(kColumnRange, QStringLiteral("没有第 %1 列的数据").arg(col));
}

const char* Statement::serverValue(int col) const
{
    if (PQgetisnull(m_result, m_row, col))
        return nullptr;
    return PQgetvalue(m_result, m_row, col);
}

// A number as the file engine reads one: true/false (EXISTS) as 1/0, a sum
// (numeric on the server) or any integer as it is, a fraction cut towards
// zero, text that is no number as 0.
std::int64_t Statement::serverNumber(int col) const
{
    const char* v = serverValue(col);
    if (!v)
        return 0;
    if (v[0] == 't' && v[1] == '\0')
        return 1;
    if (v[0] == 'f' && v[1] == '\0')
        return 0;
    std::int64_t n = 0;
    const char* end = v + std::strlen(v);
    const auto [at, ec] = std::from_chars(v, end, n);
    if (ec == std::errc() && (at == end || *at == '.'))
        return n;
    bool ok = false;
    const double d = QByteArray(v).toDouble(&ok);
    return ok ? std::int64_t(d) : 0;
}

QByteArray Statement::serverBlob(int col) const
{
    const char* v = serverValue(col);
    if (!v)
        return QByteArray();
    std::size_t n = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
    if (!bytes)
        throw Error(0, QStringLiteral("内存不足"));
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
    PQfreemem(bytes);
    return out;
}

}  // namespace db
