#include "core/background.h"

#include "db/database.h"

namespace core {

QByteArray backgroundPicture(db::Database& db)
{
    auto st = db.prepare(QStringLiteral("SELECT cj003 FROM usezl ORDER BY rowid LIMIT 1"));
    if (st.step() && !st.isNull(0))
        return st.blob(0);
    return QByteArray();
}

void storeBackgroundPicture(db::Database& db, const QByteArray& bytes)
{
    // One bound blob: SQLite takes the whole file at once, no appending in pieces.
    db::Transaction tx(db);
    // The same row the reader picks, so what is stored is what is shown.
    const int changed = db.execute(
        QStringLiteral("UPDATE usezl SET cj003 = ? WHERE rowid = (SELECT rowid FROM usezl ORDER BY rowid LIMIT 1)"), bytes);
    if (changed == 0)
        db.execute(QStringLiteral("INSERT INTO usezl (cj003) VALUES (?)"), bytes);
    tx.commit();
}

}  // namespace core
