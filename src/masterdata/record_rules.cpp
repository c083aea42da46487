/*
 * Widget-free helpers for the record windows. They fill empty optional text with blanks, trim
 * fields in place, accept or refuse an e-mail address, read query rows as text cells and list a
 * column's distinct stored values.
 */
#include "masterdata/record_rules.h"

#include "db/database.h"

namespace masterdata {

void blankIfEmpty(QString& s, const QString& blank)
{
    // Only the empty string is replaced. Text made of blanks stays as it is unless it has been
    // trimmed first.
    if (s.isEmpty())
        s = blank;
}

void trimInPlace(std::initializer_list<QString*> fields)
{
    for (QString* s : fields)
        *s = s->trimmed();
}

bool plausibleMail(const QString& address)
{
    // Both characters may be anywhere, so "a.b@c" passes and "a@b" fails.
    return address.isEmpty() || (address.contains(u'.') && address.contains(u'@'));
}

std::vector<QStringList> gridRows(db::Database& db, const QString& sql, int columns)
{
    std::vector<QStringList> rows;
    auto st = db.prepare(sql);
    while (st.step()) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << st.text(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList distinctValues(db::Database& db, const QString& table, const QString& column)
{
    QStringList out;
    // NULLs are left out, and the values are ordered by the zh collation. Table and column are
    // spliced into the text, not bound.
    auto st = db.prepare(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1 COLLATE zh").arg(column, table));
    while (st.step())
        out << st.text(0);
    return out;
}

}  // namespace masterdata
