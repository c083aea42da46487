/*
 * Holds one process-wide Session, created on first use, whose db() refuses a missing or closed
 * connection.
 */
#include "core/session.h"

namespace core {

db::Database& Session::db()
{
    if (!database || !database->isOpen())
        throw db::Error(db::kNotOpen, QStringLiteral("数据库没有打开"));
    return *database;
}

Session& session()
{
    static Session s;
    return s;
}

}  // namespace core
