#include "maintenance/purge_data.h"

#include "db/database.h"

namespace maintenance {

QDate defaultCutoff(const QDate& today)
{
    return QDate(today.year() - 3, 1, 1);
}

bool cutoffAllowed(const QDate& cutoff, const QDate& today)
{
    return cutoff <= today.addYears(-1);
}

void purgeBefore(db::Database& db, const QDate& cutoff, const PurgeChoice& choice)
{
    db::Transaction tx(db);
    if (choice.sales) {
        // A bill goes with its number as soon as one of its lines is old,
        // whatever its department: the match is on the number alone.
        db.execute(QStringLiteral("DELETE FROM 销售单表 WHERE 销单 IN (SELECT 销单 FROM 商品销售 WHERE 销时 < ?)"), cutoff);
        db.execute(QStringLiteral("DELETE FROM 商品销售 WHERE 销时 < ?"), cutoff);
    }
    if (choice.preorders)
        db.execute(QStringLiteral("DELETE FROM 销售订单 WHERE 交货 < ?"), cutoff);
    if (choice.contacts)
        db.execute(QStringLiteral("DELETE FROM 联系情况 WHERE 联系 < ?"), cutoff);
    tx.commit();
}

void compact(db::Database& db)
{
    db.exec(QStringLiteral("VACUUM"));
}

}  // namespace maintenance
