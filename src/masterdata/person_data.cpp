/*
 * Builds SELECT statements over a person table's grid columns and runs them for a single-record
 * lookup or for the query windows. gridSelect gives the shared prefix. gridSql adds an ORDER BY,
 * findRow adds a match on 编码, and foundRows adds the criteria's WHERE and a caller's ordering.
 */
#include "masterdata/person_data.h"

#include "core/grid_rows.h"
#include "db/database.h"
#include "ui/criteria.h"

namespace masterdata {

QString gridSelect(const PersonTable& t, const QString& rest)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(QString::fromUtf8(t.columns), QString::fromUtf8(t.table)) + rest;
}

QString gridSql(const PersonTable& t, const char* sortColumn, bool descending)
{
    return gridSelect(t, QStringLiteral(" ORDER BY ") + QString::fromUtf8(sortColumn) +
                             (descending ? QStringLiteral(" DESC") : QString()));
}

bool findRow(db::Database& db, const PersonTable& t, const QString& code, const std::function<void(db::Statement&)>& read)
{
    // The code is bound as a parameter, and only the first matching row is read.
    auto st = db.prepare(gridSelect(t, QStringLiteral(" WHERE 编码 = ?")));
    st.bind(1, code);
    if (!st.step())
        return false;
    read(st);
    return true;
}

std::vector<QStringList> foundRows(db::Database& db, const PersonTable& t, const ui::Criteria& where,
                                   const QString& orderBy)
{
    // The statement is prepared from the criteria's WHERE text, and its placeholders are then
    // bound by the same criteria.
    auto st = db.prepare(gridSelect(t, where.where() + orderBy));
    where.bind(st);
    std::vector<QStringList> rows;
    while (st.step()) {
        QStringList row;
        // Reads columnCount cells, which must not exceed the number of columns named in t.columns.
        for (int c = 0; c < t.columnCount; ++c)
            row << st.text(c).trimmed();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace masterdata
