/*
 * Copies table rows between connections in batches. readAfter pages through a table by rowid and
 * turns each column into a Value by its schema type; insert writes a batch, rowids included, as
 * multi-row INSERT statements. A caller passes the last rowid of one batch as `after` for the
 * next, so rows come in rowid order and none is read twice. read and bind are the two halves of
 * the type mapping and must agree on which Value alternative each type uses.
 */
#include "maintenance/row_copy.h"

#include "db/database.h"
#include "db/schema.h"

#include <QStringList>

#include <algorithm>

namespace maintenance::rows {

using db::schema::Type;

bool isNumber(Type t)
{
    // Currency is read with int64, like the whole-number types, never as a double.
    return t == Type::Currency || t == Type::Integer || t == Type::Long;
}

namespace {

Value read(const db::Statement& st, int col, Type type)
{
    // NULL is checked first, so it stays monostate whatever the column's type; bind turns it back
    // into NULL.
    if (st.isNull(col))
        return {};
    if (isNumber(type))
        return st.int64(col);
    if (type == Type::Binary)
        return st.blob(col);
    return st.text(col);
}

void bind(db::Statement& st, int index, const Value& v)
{
    // The alternative held, not the column's type, picks the bind call, so each value is written
    // as it was read.
    if (const auto* s = std::get_if<QString>(&v))
        st.bind(index, *s);
    else if (const auto* n = std::get_if<std::int64_t>(&v))
        st.bind(index, *n);
    else if (const auto* b = std::get_if<QByteArray>(&v))
        st.bind(index, *b);
    else
        st.bindNull(index);
}

// `qualifier` names the table being read: a quoted name that matches no
// column of it is then an error, where alone SQLite would take it for a text
// (a file of another shape must fail, not give its column names as values).
QString columnsWithRowid(const db::schema::Table& t, const QString& qualifier = {})
{
    QStringList names;
    for (const db::schema::Column& c : t.columns)
        names << qualifier + db::schema::quoted(c.name);
    // The rowid always comes after the table's columns: readAfter reads it at index n, and insert
    // binds it last in each tuple.
    names << qualifier + QStringLiteral("rowid");
    return names.join(QStringLiteral(", "));
}

}  // namespace

std::vector<Row> readAfter(db::Database& d, const db::schema::Table& table, std::int64_t after, int limit,
                           const Period& period)
{
    QString where = QStringLiteral("s.rowid > ?");
    if (!period.column.isEmpty())
        where += QStringLiteral(" AND s.") + db::schema::quoted(period.column) + QStringLiteral(" BETWEEN ? AND ?");
    // LIMIT goes into the text; the rowid and the period bounds are bound, the period taking
    // placeholders 2 and 3 after the rowid's 1.
    auto st = d.prepare(QStringLiteral("SELECT %1 FROM %2 AS s WHERE %3 ORDER BY s.rowid LIMIT %4")
                            .arg(columnsWithRowid(table, QStringLiteral("s.")), db::schema::quoted(table.name), where)
                            .arg(limit));
    st.bind(1, after);
    if (!period.column.isEmpty())
        st.bind(2, period.from).bind(3, period.to);
    std::vector<Row> out;
    const int n = int(table.columns.size());
    while (st.step()) {
        Row r;
        r.values.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            r.values.push_back(read(st, i, table.columns[std::size_t(i)].type));
        r.rowid = st.int64(n);
        out.push_back(std::move(r));
    }
    return out;
}

void insert(db::Database& d, const QString& into, const db::schema::Table& table, const std::vector<Row>& rows)
{
    const int perRow = int(table.columns.size()) + 1;
    // A server answers each statement over the wire; the file engine takes
    // at most 999 values per statement.
    const int values = d.engine() == db::Engine::Server ? 30000 : 999;
    // Worked: a file database and a table of 9 columns give 10 values per row, so 999/10 = 99 rows
    // per statement; a server gives 30000/10 = 3000, capped at 500. max(1, …) keeps a table of
    // more than 999 columns at one row per statement.
    const int perStatement = std::max(1, std::min(500, values / perRow));
    QString one = QStringLiteral("(");
    for (int i = 0; i < perRow; ++i)
        one += i ? QStringLiteral(", ?") : QStringLiteral("?");
    one += u')';
    // at advances by n after each statement, so the last statement takes what is left: 250 rows at
    // 99 per statement run as 99, 99 and 52.
    for (std::size_t at = 0; at < rows.size();) {
        const int n = int(std::min<std::size_t>(std::size_t(perStatement), rows.size() - at));
        QStringList tuples;
        for (int i = 0; i < n; ++i)
            tuples << one;
        auto st = d.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(db::schema::quoted(into), columnsWithRowid(table), tuples.join(QStringLiteral(", "))));
        // index runs 1-based across every tuple: row i takes i×perRow+1 to (i+1)×perRow, the last
        // of these being its rowid.
        int index = 0;
        for (int i = 0; i < n; ++i) {
            const Row& r = rows[at + std::size_t(i)];
            for (const Value& v : r.values)
                bind(st, ++index, v);
            st.bind(++index, r.rowid);
        }
        st.exec();
        at += std::size_t(n);
    }
}

}  // namespace maintenance::rows
