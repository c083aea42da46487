#include "db/tills.h"

#include "db/database.h"

#include <sqlcipher/sqlite3.h>

#include <QRandomGenerator>
#include <QUuid>

#include <chrono>
#include <thread>

namespace db {

bool connectionLost(const Database& db, const Error& e)
{
    // A lost connection is opened again before the next transaction.
    return db.engine() == Engine::Server && (e.state().startsWith(u"08") || e.state().startsWith(u"57P"));
}

bool worthRetrying(const Database& db, const Error& e)
{
    return (e.code() & 0xff) == SQLITE_BUSY || connectionLost(db, e);
}

bool isDuplicate(const Error& e)
{
    return e.code() == SQLITE_CONSTRAINT_UNIQUE || e.code() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

void retrying(Database& db, const std::function<void()>& work, Retry when, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const Error& e) {
            if (attempt >= attempts || db.inTransaction() || !worthRetrying(db, e) ||
                (connectionLost(db, e) && when != Retry::AlsoAfterLostConnection))
                throw;
        }
        // Tills that collided once would collide again in step: each waits
        // a different, growing while.
        const int ms = int(QRandomGenerator::global()->bounded(5, 20)) * attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

std::optional<QString> lockMember(Database& db, const QString& code)
{
    QString sql = QStringLiteral("SELECT 等级 FROM 会员资料 WHERE 编码 = ?");
    if (db.engine() == Engine::Server)
        sql += QStringLiteral(" FOR UPDATE");
    Statement st = db.prepare(sql);
    st.bind(1, code);
    if (!st.step())
        return std::nullopt;
    return st.isNull(0) ? QString() : st.text(0);
}

void takeTurn(Database& db, const QString& counter)
{
    if (db.engine() != Engine::Server)
        return;
    db.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), counter);
}

QString newPostingId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool claimPosting(Database& db, const QString& id, const QString& bill, const QString& department,
                  const QDate& date)
{
    // A savepoint of its own: a refused id leaves the posting's transaction
    // usable. A deposit has no bill: nothing is stored for it.
    Transaction claim(db);
    Statement st = db.prepare(QStringLiteral("INSERT INTO 过帐标识 (标识, 销单, 部门, 时间) VALUES (?, ?, ?, ?)"));
    st.bind(1, id);
    bill.isEmpty() ? st.bind(2, nullptr) : st.bind(2, bill);
    department.isEmpty() ? st.bind(3, nullptr) : st.bind(3, department);
    st.bind(4, date);
    try {
        st.exec();
    } catch (const Error& e) {
        if (!isDuplicate(e))
            throw;
        return false;
    }
    claim.commit();
    return true;
}

QString postedBill(Database& db, const QString& id)
{
    Statement st = db.prepare(QStringLiteral("SELECT 销单 FROM 过帐标识 WHERE 标识 = ?"));
    st.bind(1, id);
    return st.step() ? st.text(0) : QString();
}

QStringList otherConnections(Database& db)
{
    if (db.engine() != Engine::Server)
        return {};
    return db.texts(QStringLiteral(
        "SELECT coalesce(usename, '?') || '@' || coalesce(host(client_addr), '本机') || '（' || "
        "coalesce(nullif(application_name, ''), '未知程序') || '，' || to_char(backend_start, 'YYYY-MM-DD HH24:MI') || '）' "
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND backend_type = 'client backend' ORDER BY backend_start"));
}

void lockForLongWork(Database& db, const QStringList& tables)
{
    if (db.engine() != Engine::Server || tables.isEmpty())
        return;
    QStringList quoted;
    for (const QString& t : tables)
        quoted << u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // In the order given, which is the order postings take them in (the
    // member's row first): a posting already under way finishes first.
    db.exec(QStringLiteral("LOCK TABLE ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" IN EXCLUSIVE MODE"));
}

}  // namespace db
