#include "maintenance/migration.h"

#include "db/database.h"
#include "db/schema.h"

#include <QStringList>

#include <algorithm>
#include <variant>

namespace maintenance {

namespace {

using db::schema::Column;
using db::schema::Table;
using db::schema::Type;

// Rows read per round: a server hands over a whole result at once.
constexpr int kChunkRows = 5000;

bool isNumber(Type t)
{
    return t == Type::Currency || t == Type::Integer || t == Type::Long;
}

// One stored value, as its column's type reads it on either engine.
using Value = std::variant<std::monostate, QString, std::int64_t, QByteArray>;

Value read(const db::Statement& st, int col, Type type)
{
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
    if (const auto* s = std::get_if<QString>(&v))
        st.bind(index, *s);
    else if (const auto* n = std::get_if<std::int64_t>(&v))
        st.bind(index, *n);
    else if (const auto* b = std::get_if<QByteArray>(&v))
        st.bind(index, *b);
    else
        st.bindNull(index);
}

QString columnList(const Table& t)
{
    QStringList names;
    for (const Column& c : t.columns)
        names << db::schema::quoted(c.name);
    names << QStringLiteral("rowid");
    return names.join(QStringLiteral(", "));
}

struct Row {
    std::int64_t rowid = 0;
    std::vector<Value> values;
};

// The next rows after `after`, in stored order.
std::vector<Row> chunk(db::Database& d, const Table& t, std::int64_t after)
{
    auto st = d.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                            .arg(columnList(t), db::schema::quoted(t.name))
                            .arg(kChunkRows));
    st.bind(1, after);
    std::vector<Row> rows;
    const int n = int(t.columns.size());
    while (st.step()) {
        Row r;
        r.values.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            r.values.push_back(read(st, i, t.columns[std::size_t(i)].type));
        r.rowid = st.int64(n);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Many rows per statement: a server answers each statement over the wire.
void insert(db::Database& d, const Table& t, const std::vector<Row>& rows)
{
    const int perRow = int(t.columns.size()) + 1;
    // The file engine takes at most 999 values per statement.
    const int values = d.engine() == db::Engine::Server ? 30000 : 999;
    const int perStatement = std::max(1, std::min(500, values / perRow));
    QString one = QStringLiteral("(");
    for (int i = 0; i < perRow; ++i)
        one += i ? QStringLiteral(", ?") : QStringLiteral("?");
    one += u')';
    for (std::size_t at = 0; at < rows.size();) {
        const int n = int(std::min<std::size_t>(std::size_t(perStatement), rows.size() - at));
        QStringList tuples;
        for (int i = 0; i < n; ++i)
            tuples << one;
        auto st = d.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(db::schema::quoted(t.name), columnList(t), tuples.join(QStringLiteral(", "))));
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

[[noreturn]] void differs(const Table& t, const QString& what)
{
    throw db::Error(db::kFileError, QStringLiteral("核对“%1”时发现%2，数据没有迁移").arg(t.name, what));
}

}  // namespace

std::vector<TableTally> copyShop(db::Database& from, db::Database& to, const std::function<void(int percent)>& progress)
{
    const std::vector<Table>& tables = db::schema::tables();
    for (const Table& t : tables)
        if (to.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM %1").arg(db::schema::quoted(t.name))) != 0)
            throw db::Error(db::kFileError, QStringLiteral("目标数据库的“%1”中已有资料：只能迁移到空的数据库").arg(t.name));

    qint64 total = 0;
    for (const Table& t : tables)
        total += from.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM %1").arg(db::schema::quoted(t.name)));
    qint64 done = 0;
    const auto tell = [&](qint64 rows) {
        done += rows;
        if (progress)
            progress(total > 0 ? int(std::min<qint64>(100, done * 100 / (2 * total))) : 100);
    };

    // The source as of one moment, though tills may still be writing to it.
    db::Transaction snapshot(from);
    if (from.engine() == db::Engine::Server)
        from.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    std::vector<TableTally> tallies;
    db::Transaction tx(to);
    for (const Table& t : tables) {
        TableTally tally{t.name, 0, {}};
        for (const Column& c : t.columns)
            if (isNumber(c.type))
                tally.sums.push_back({c.name, 0, c.type == Type::Currency});
        for (std::int64_t after = 0;;) {
            const std::vector<Row> rows = chunk(from, t, after);
            if (rows.empty())
                break;
            insert(to, t, rows);
            for (const Row& r : rows) {
                std::size_t s = 0;
                for (std::size_t i = 0; i < t.columns.size(); ++i)
                    if (isNumber(t.columns[i].type)) {
                        if (const auto* n = std::get_if<std::int64_t>(&r.values[i]))
                            tally.sums[s].units += *n;
                        ++s;
                    }
            }
            tally.rows += qint64(rows.size());
            after = rows.back().rowid;
            tell(qint64(rows.size()));
        }
        // New rows are numbered after the copied ones.
        if (to.engine() == db::Engine::Server)
            to.scalar<std::int64_t>(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'rowid'), "
                                                   "(SELECT coalesce(max(rowid), 0) + 1 FROM %1), false)")
                                        .arg(db::schema::quoted(t.name)),
                                    db::schema::quoted(t.name));
        tallies.push_back(std::move(tally));
    }

    // Read back: every row of both sides, field by field.
    for (const Table& t : tables) {
        qint64 rows = 0;
        for (std::int64_t after = 0;;) {
            const std::vector<Row> a = chunk(from, t, after);
            const std::vector<Row> b = chunk(to, t, after);
            if (a.size() != b.size())
                differs(t, QStringLiteral("行数不同"));
            if (a.empty())
                break;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i].rowid != b[i].rowid)
                    differs(t, QStringLiteral("行的次序不同"));
                for (std::size_t c = 0; c < t.columns.size(); ++c)
                    if (a[i].values[c] != b[i].values[c])
                        differs(t, QStringLiteral("字段“%1”的内容不同").arg(t.columns[c].name));
            }
            rows += qint64(a.size());
            after = a.back().rowid;
            tell(qint64(a.size()));
        }
        const auto& tally = *std::find_if(tallies.begin(), tallies.end(), [&](const TableTally& x) { return x.table == t.name; });
        if (rows != tally.rows)
            differs(t, QStringLiteral("行数不同"));
    }
    tx.commit();
    snapshot.commit();
    if (progress)
        progress(100);
    return tallies;
}

QString tallyText(const std::vector<TableTally>& tallies)
{
    QStringList lines;
    for (const TableTally& t : tallies) {
        QString line = QStringLiteral("%1：%2 行").arg(t.table).arg(t.rows);
        for (const TableTally::Sum& s : t.rows > 0 ? t.sums : std::vector<TableTally::Sum>{})
            line += QStringLiteral("，%1合计 %2")
                        .arg(s.column, s.money ? Currency::fromUnits(s.units).format(money::kGrouped) : QString::number(s.units));
        lines << line;
    }
    return lines.join(u'\n');
}

}  // namespace maintenance
