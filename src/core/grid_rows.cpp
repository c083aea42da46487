/*
 * Turns query results into text for the windows: each prepared statement is stepped to its end and
 * every cell is read as text.
 */
#include "core/grid_rows.h"

#include "db/database.h"

namespace core {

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
    // The column is filled in four times; GROUP BY gives each value once, NULLs are left out, and
    // the zh collation sorts the rest.
    auto st = db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 ORDER BY %1 COLLATE zh").arg(column, table));
    while (st.step())
        out << st.text(0);
    return out;
}

}  // namespace core
