#pragma once

#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A few calls of libpq for tests that talk to a test cluster directly.
namespace testing_support::pg {

struct PgDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
    void operator()(PGresult* r) const { PQclear(r); }
};
using Connection = std::unique_ptr<PGconn, PgDeleter>;
using Result = std::unique_ptr<PGresult, PgDeleter>;

inline Connection connectTo(const QString& url)
{
    Connection c(PQconnectdb(url.toUtf8().constData()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to " + url.toStdString() + ": " + PQerrorMessage(c.get()));
    return c;
}

// One statement, its values bound as text parameters, as it ended.
inline Result run(PGconn* c, const std::string& sql, const std::vector<std::string>& params)
{
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    return Result(
        PQexecParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

inline bool succeeded(const Result& r)
{
    const ExecStatusType status = PQresultStatus(r.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// One statement that must succeed.
inline Result query(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {})
{
    Result r = run(c, sql, params);
    if (!succeeded(r))
        throw std::runtime_error(sql + ": " + PQerrorMessage(c));
    return r;
}

inline std::vector<std::string> column(PGresult* r, int col)
{
    std::vector<std::string> values;
    for (int row = 0; row < PQntuples(r); ++row)
        values.emplace_back(PQgetvalue(r, row, col));
    return values;
}

// A statement that must fail: its SQLSTATE and the constraint it names
// (empty when none); throws when it succeeds.
struct Refusal {
    std::string sqlstate;
    std::string constraint;
};

inline Refusal refusal(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {})
{
    const Result r = run(c, sql, params);
    if (succeeded(r))
        throw std::runtime_error(sql + ": succeeded");
    const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
    const char* constraint = PQresultErrorField(r.get(), PG_DIAG_CONSTRAINT_NAME);
    return {state ? state : "", constraint ? constraint : ""};
}

}  // namespace testing_support::pg
