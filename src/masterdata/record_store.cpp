/*
 * A master table keyed by 编码 is tied to its column in 商品销售. The store answers whether a code is
 * stored and whether it has sale lines, and deletes both together. Table and column names are
 * spliced into the SQL, and only the code is bound.
 */
#include "masterdata/record_store.h"

#include "db/database.h"

namespace masterdata {

void blankIfEmpty(QString& s, const QString& blank)
{
    if (s.isEmpty())
        s = blank;
}

void trimInPlace(std::initializer_list<QString*> fields)
{
    for (QString* s : fields)
        *s = s->trimmed();
}

RecordStore::RecordStore(QString table, QString salesColumn, RecordMessages messages)
    : m_table(std::move(table)), m_salesColumn(std::move(salesColumn)), m_messages(std::move(messages))
{
}

bool RecordStore::exists(db::Database& db, const QString& code) const
{
    // EXISTS yields 0 or 1, so any non-zero value means the code is stored.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE 编码 = ?)").arg(m_table), code) != 0;
}

bool RecordStore::hasSales(db::Database& db, const QString& code) const
{
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE %1 = ?)").arg(m_salesColumn),
                          code) != 0;
}

void RecordStore::deleteWithSales(db::Database& db, const QString& code) const
{
    // Both deletes, first the record and then its sale lines, become visible together at commit or
    // not at all.
    db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE 编码 = ?").arg(m_table), code);
    db.execute(QStringLiteral("DELETE FROM 商品销售 WHERE %1 = ?").arg(m_salesColumn), code);
    tx.commit();
}

}  // namespace masterdata
