#include "core/background.h"

#include "db/database.h"

namespace core {

QByteArray backgroundPicture(db::Database& db)
{
    auto st = db.prepare(QStringLiteral("SELECT cj003 FROM usezl LIMIT 1"));
    if (st.step() && !st.isNull(0))
        return st.blob(0);
    return QByteArray();
}

}  // namespace core
