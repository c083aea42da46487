/*
 * Copies every stored table from one database to another and proves the copy before committing it.
 * copyShop first refuses a target that holds any row. It then copies each table in row-number
 * chunks while summing its numeric columns, and reads both sides back chunk by chunk, comparing
 * each field. Only when every table matches are the target transaction and then the source
 * snapshot committed. copyToNewFile wraps this for a fresh encrypted file, which is removed again
 * on failure, and tallyText turns the per-table tallies into lines for the operator.
 */
#include "maintenance/migration.h"

#include "db/database.h"
#include "db/schema.h"
#include "maintenance/row_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace maintenance {

namespace {

using db::schema::Column;
using db::schema::Table;
using db::schema::Type;
using rows::isNumber;
using rows::Row;

// Rows read per round: a server hands over a whole result at once.
constexpr int kChunkRows = 5000;

// Reads up to kChunkRows rows of t whose row number is above after; the caller passes the last row
// number of the previous batch, starting at zero.
std::vector<Row> chunk(db::Database& d, const Table& t, std::int64_t after)
{
    return rows::readAfter(d, t, after, kChunkRows);
}

// Always throws, so the comparison loops need no return after a mismatch; the message names the
// table and the kind of difference.
[[noreturn]] void differs(const Table& t, const QString& what)
{
    throw db::Error(db::kFileError, QStringLiteral("核对“%1”时发现%2，数据没有迁移").arg(t.name, what));
}

}  // namespace

std::vector<TableTally> copyShop(db::Database& from, db::Database& to, const std::function<void(int percent)>& progress)
{
    const std::vector<Table>& tables = db::schema::tables();
    // Every table is checked before anything is written, so a target with even one row in any
    // table is refused unchanged.
    for (const Table& t : tables)
        if (to.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM %1").arg(db::schema::quoted(t.name))) != 0)
            throw db::Error(db::kFileError, QStringLiteral("目标数据库的“%1”中已有资料：只能迁移到空的数据库").arg(t.name));

    qint64 total = 0;
    for (const Table& t : tables)
        total += from.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM %1").arg(db::schema::quoted(t.name)));
    qint64 done = 0;
    // Each row is counted twice, once copied and once compared, hence the 2 * total. With 1000
    // rows the copy ends at 50 and the check at 100; an empty shop reports 100 at once.
    const auto tell = [&](qint64 n) {
        done += n;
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
        // One Sum per numeric column, in column order; the index s below walks the same order, so
        // each value lands in its own column's sum.
        TableTally tally{t.name, 0, {}};
        for (const Column& c : t.columns)
            if (isNumber(c.type))
                tally.sums.push_back({c.name, 0, c.type == Type::Currency});
        for (std::int64_t after = 0;;) {
            const std::vector<Row> batch = chunk(from, t, after);
            if (batch.empty())
                break;
            rows::insert(to, t.name, t, batch);
            for (const Row& r : batch) {
                std::size_t s = 0;
                for (std::size_t i = 0; i < t.columns.size(); ++i)
                    if (isNumber(t.columns[i].type)) {
                        // Only integer values are added; a null or any other value leaves the sum
                        // unchanged but still advances s.
                        if (const auto* n = std::get_if<std::int64_t>(&r.values[i]))
                            tally.sums[s].units += *n;
                        ++s;
                    }
            }
            tally.rows += qint64(batch.size());
            // The next chunk starts after the last row number read, so a table with gaps in its
            // row numbers is still read whole and in order.
            after = batch.back().rowid;
            tell(qint64(batch.size()));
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
        qint64 compared = 0;
        // Both sides are read with the same after, so matching rows must come back in the same
        // positions; a size difference in any round is a missing or extra row.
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
            compared += qint64(a.size());
            after = a.back().rowid;
            tell(qint64(a.size()));
        }
        // A tally was pushed for every table in the list, so this search always finds one.
        const auto& tally = *std::find_if(tallies.begin(), tallies.end(), [&](const TableTally& x) { return x.table == t.name; });
        // The rows compared must equal the rows copied, which catches a source that changed
        // between the two passes.
        if (compared != tally.rows)
            differs(t, QStringLiteral("行数不同"));
    }
    // The target is committed before the source snapshot; a throw anywhere above leaves neither
    // committed.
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
        // Sums are listed only for a table with rows. A column name already ending in 合计 is used
        // as it is and others get it appended; money units are formatted as currency, other
        // numbers as plain integers.
        for (const TableTally::Sum& s : t.rows > 0 ? t.sums : std::vector<TableTally::Sum>{})
            line += QStringLiteral("，%1 %2")
                        .arg(s.column.endsWith(u"合计") ? s.column : s.column + QStringLiteral("合计"), s.money ? Currency::fromUnits(s.units).format(money::kGrouped) : QString::number(s.units));
        lines << line;
    }
    return lines.join(u'\n');
}

std::vector<TableTally> copyToNewFile(db::Database& from, const QString& newFile, const QByteArray& key,
                                      const std::function<void(int percent)>& progress)
{
    // An existing file is refused before anything is built.
    if (QFileInfo::exists(newFile))
        throw db::FileError(QStringLiteral("文件已经存在，不会覆盖：") + newFile);
    // Built under a name of its own and renamed without replacing: a file
    // someone else put there meanwhile is refused, and never removed here.
    db::BuildDatabase(newFile, key);
    try {
        db::Database to(newFile, key);
        return copyShop(from, to, progress);
    } catch (const db::Error&) {
        // The half-built file is removed and the error passed on, so a failed copy leaves no new
        // file.
        QFile::remove(newFile);
        throw;
    }
}

}  // namespace maintenance
