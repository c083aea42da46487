#include "maintenance/branch_import.h"

#include "db/database.h"
#include "db/tills.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "maintenance/row_copy.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace maintenance {

namespace {

// The schema name the branch file is attached under.
const QString kBranch = QStringLiteral("branch");

// Rows per statement within one table, so that the progress moves and the
// window repaints while a large table is copied.
constexpr std::int64_t kChunkRows = 25000;

using db::schema::quoted;

// `qualifier` names the table: a quoted name that matches no column of
// it is then an error, where alone SQLite would take it for a text.
QString columnList(const db::schema::Table& t, const QString& qualifier = {})
{
    QStringList cols;
    for (const db::schema::Column& c : t.columns)
        cols << qualifier + quoted(c.name);
    return cols.join(QStringLiteral(", "));
}

// " AND NOT EXISTS (…)" for each unique index of the table: the row's key
// is not in the local table yet. `local` qualifies the local table.
QString notAlreadyHere(const db::schema::Table& t, const QString& local = QStringLiteral("main."))
{
    QString sql;
    for (const db::schema::Index& ix : t.indexes) {
        if (!ix.unique)
            continue;
        QStringList same;
        for (const QString& c : ix.columns)
            same << QStringLiteral("m.") + quoted(c) + QStringLiteral(" = s.") + quoted(c);
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + local + quoted(t.name) + QStringLiteral(" AS m WHERE ") +
               same.join(QStringLiteral(" AND ")) + u')';
    }
    return sql;
}

}  // namespace

QDate defaultBranchFrom(const QDate& today)
{
    const QDate previous = today.addMonths(-1);
    return QDate(previous.year(), previous.month(), 1);
}

const std::vector<BranchStep>& branchSteps()
{
    static const std::vector<BranchStep> steps = {
        {QStringLiteral("会员资料"), {}, 10},
        {QStringLiteral("商品资料"), {}, 20},
        {QStringLiteral("员工资料"), {}, 30},
        {QStringLiteral("商品销售"), QStringLiteral("销时"), 60},
        {QStringLiteral("销售单表"), {}, 70},
        {QStringLiteral("销售订单"), {}, 80},
        {QStringLiteral("会员资金"), QStringLiteral("时间"), 90},
        {QStringLiteral("联系情况"), {}, 100},
        {QStringLiteral("销售部门"), {}, 100},
    };
    return steps;
}

BranchFile::BranchFile(db::Database& local, const QString& path, const QByteArray& key) : m_local(local), m_path(path)
{
    const QString notOurs = QStringLiteral("所选文件不是本系统的数据库文件，或者它的密码与本机不同，不能导入：") + path;
    if (path.trimmed().isEmpty())
        throw db::FileError(QStringLiteral("请先选择分店数据文件"));
    if (!QFileInfo(path).isFile())
        throw db::FileError(QStringLiteral("分店数据文件不存在：") + path);
    if (isDatabaseFile(local, path))
        throw db::FileError(QStringLiteral("所选文件是本机正在使用的数据库，不能导入"));

    // Opened on its own first: a file with another key or of another kind
    // is refused before the local database is touched.
    std::unique_ptr<db::Database> branch;
    {
        try {
            branch = std::make_unique<db::Database>(path, key, db::Database::Mode::ReadOnly);
        } catch (const db::Error&) {
            throw db::FileError(notOurs);
        }
        for (const BranchStep& step : branchSteps())
            if (!branch->tableExists(step.table))
                throw db::FileError(notOurs);
        try {
            m_branch = branch->scalar<QString>(QStringLiteral("SELECT 用户单位名称 FROM 用户资料 ORDER BY rowid LIMIT 1")).trimmed();
        } catch (const db::Error&) {
            m_branch.clear();
        }
    }
    try {
        m_sameShop = !m_branch.isEmpty() &&
                     m_branch == local.scalar<QString>(QStringLiteral("SELECT 用户单位名称 FROM 用户资料 ORDER BY rowid LIMIT 1")).trimmed();
    } catch (const db::Error&) {
        m_sameShop = false;
    }
    if (m_branch.isEmpty())
        m_branch = QFileInfo(path).fileName();
    m_branch = m_branch.left(50);
    if (local.engine() == db::Engine::Server) {
        m_file = std::move(branch);
        return;
    }
    m_local.attach(path, kBranch, key);
}

BranchFile::~BranchFile()
{
    if (m_file)
        return;
    try {
        m_local.detach(kBranch);
    } catch (const db::Error&) {
        // Detaching fails only on a closed connection; nothing is left attached then.
    }
}

std::vector<PriorBranchImport> BranchFile::overlapping(const QDate& from, const QDate& to) const
{
    std::vector<PriorBranchImport> prior;
    db::Statement st = m_local.prepare(
        QStringLiteral("SELECT 起始, 截止, 导入, 文件 FROM 分店导入 WHERE 分店 = ? AND 起始 <= ? AND 截止 >= ? "
                       "ORDER BY 起始, 导入"));
    st.bindAll(m_branch, to, from);
    while (st.step())
        prior.push_back({st.date(0), st.date(1), st.date(2), st.text(3)});
    return prior;
}

std::vector<BranchTableCount> BranchFile::importIntoServer(const QDate& from, const QDate& to,
                                                           const std::function<void(int)>& progress)
{
    // Each chunk of the branch's rows goes into a scratch table of the
    // server's connection first; from there the rows whose key is not here
    // yet go into the table in one statement, as the file's import does.
    const QString stage = QStringLiteral("分店暂存");
    std::vector<BranchTableCount> counts;
    int reached = 0;
    for (const BranchStep& step : branchSteps()) {
        try {
            const db::schema::Table& table = db::schema::table(step.table);
            const std::int64_t total =
                m_file->scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM ") + quoted(table.name));
            m_local.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(stage));
            m_local.exec(QStringLiteral("CREATE TEMP TABLE %1 (LIKE %2)").arg(stage, quoted(table.name)));
            const QString leftOut = notAlreadyHere(table, QString());
            const QString move = QStringLiteral("INSERT INTO ") + quoted(table.name) + QStringLiteral(" (") +
                                 columnList(table) + QStringLiteral(") SELECT ") + columnList(table, QStringLiteral("s.")) +
                                 QStringLiteral(" FROM ") + stage + QStringLiteral(" AS s WHERE TRUE") + leftOut +
                                 QStringLiteral(" ORDER BY s.rowid");
            BranchTableCount c{table.name, 0, 0};
            const rows::Period period{step.periodColumn, from, to};
            std::int64_t done = 0;
            for (std::int64_t after = std::numeric_limits<std::int64_t>::min();;) {
                const std::vector<rows::Row> batch =
                    rows::readAfter(*m_file, table, after, int(kChunkRows), step.periodColumn.isEmpty() ? rows::Period{} : period);
                if (batch.empty())
                    break;
                rows::insert(m_local, stage, table, batch);
                const int added = m_local.execute(move);
                m_local.exec(QStringLiteral("TRUNCATE %1").arg(stage));
                c.added += added;
                c.skipped += int(batch.size()) - added;
                after = batch.back().rowid;
                done += std::int64_t(batch.size());
                if (progress && total > 0)
                    progress(reached + int((step.progressAfter - reached) * std::min(done, total) / total));
            }
            m_local.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(stage));
            counts.push_back(c);
        } catch (const db::Error& e) {
            throw db::Error(e.code(), QStringLiteral("导入“") + step.table + QStringLiteral("”时发生错误，没有导入任何数据：") +
                                          e.message(),
                            e.diskFault(), e.state());
        }
        reached = step.progressAfter;
        if (progress)
            progress(reached);
    }
    return counts;
}

std::vector<BranchTableCount> BranchFile::import(const QDate& from, const QDate& to, const QDate& today,
                                                 const std::function<void(int)>& progress)
{
    std::vector<BranchTableCount> counts;
    db::Transaction tx(m_local);
    // The branch's fund movements and lines change accounts that tills
    // may be posting to: they wait for the import (in the order postings
    // take these tables).
    db::lockForLongWork(m_local, {QStringLiteral("会员资料"), QStringLiteral("会员资金"), QStringLiteral("联系情况"),
                                  QStringLiteral("销售单表"), QStringLiteral("商品销售"), QStringLiteral("销售订单")});
    if (m_file) {
        counts = importIntoServer(from, to, progress);
        m_local.execute(QStringLiteral("INSERT INTO 分店导入 (分店, 文件, 起始, 截止, 导入) VALUES (?, ?, ?, ?, ?)"), m_branch,
                        QFileInfo(m_path).absoluteFilePath().right(255), from, to, today);
        tx.commit();
        return counts;
    }
    int reached = 0;
    for (const BranchStep& step : branchSteps()) {
        try {
            const db::schema::Table& table = db::schema::table(step.table);
            QString where = QStringLiteral(" WHERE s.rowid >= ? AND s.rowid <= ?");
            if (!step.periodColumn.isEmpty())
                where += QStringLiteral(" AND s.") + quoted(step.periodColumn) + QStringLiteral(" BETWEEN ? AND ?");
            const QString source = QStringLiteral(" FROM ") + kBranch + u'.' + quoted(table.name) + QStringLiteral(" AS s") + where;
            const QString leftOut = notAlreadyHere(table);
            // Rows whose key the local table holds already are left out; any
            // other row that the table refuses fails the import.
            db::Statement insert = m_local.prepare(QStringLiteral("INSERT INTO main.") + quoted(table.name) +
                                                   QStringLiteral(" (") + columnList(table) + QStringLiteral(") SELECT ") +
                                                   columnList(table, QStringLiteral("s.")) + source + leftOut);
            // Only a table with a unique key can leave rows out; the others
            // take every row of the chunk, and counting them again would only cost.
            std::optional<db::Statement> count;
            if (!leftOut.isEmpty())
                count.emplace(m_local, QStringLiteral("SELECT count(*)") + source);

            // Chunks of rows, not of rowid values: a file's rowids may have
            // gaps of any size (up to the whole int64 range), and stepping
            // through the values would then never end.
            const std::int64_t total = m_local.scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM ") + kBranch +
                                                                    u'.' + quoted(table.name));
            db::Statement chunk = m_local.prepare(
                QStringLiteral("SELECT min(rowid), max(rowid), count(*) FROM (SELECT rowid FROM ") + kBranch + u'.' +
                quoted(table.name) + QStringLiteral(" WHERE rowid >= ? ORDER BY rowid LIMIT %1)").arg(kChunkRows));
            BranchTableCount c{table.name, 0, 0};
            std::int64_t low = std::numeric_limits<std::int64_t>::min();
            std::int64_t done = 0;
            while (done < total) {
                chunk.reset();
                chunk.bind(1, low);
                if (!chunk.step() || chunk.isNull(0))
                    break;
                const std::int64_t chunkFirst = chunk.int64(0);
                const std::int64_t high = chunk.int64(1);
                done += chunk.int64(2);
                chunk.reset();
                for (db::Statement* st : {&insert, count ? &*count : nullptr}) {
                    if (!st)
                        continue;
                    st->reset();
                    st->bind(1, chunkFirst).bind(2, high);
                    if (!step.periodColumn.isEmpty())
                        st->bind(3, from).bind(4, to);
                }
                const int added = insert.exec();
                c.added += added;
                if (count) {
                    count->step();
                    c.skipped += count->integer(0) - added;
                }
                if (progress)
                    progress(reached + int((step.progressAfter - reached) * std::min(done, total) / total));
                if (high == std::numeric_limits<std::int64_t>::max())
                    break;
                low = high + 1;
            }
            counts.push_back(c);
        } catch (const db::Error& e) {
            throw db::Error(e.code(), QStringLiteral("导入“") + step.table + QStringLiteral("”时发生错误，没有导入任何数据：") +
                                          e.message());
        }
        reached = step.progressAfter;
        if (progress)
            progress(reached);
    }
    m_local.execute(QStringLiteral("INSERT INTO main.分店导入 (分店, 文件, 起始, 截止, 导入) VALUES (?, ?, ?, ?, ?)"), m_branch,
                    QFileInfo(m_path).absoluteFilePath().right(255), from, to, today);
    tx.commit();
    return counts;
}

QString branchImportSummary(const std::vector<BranchTableCount>& counts)
{
    QStringList lines;
    int added = 0;
    int skipped = 0;
    for (const BranchTableCount& c : counts) {
        added += c.added;
        skipped += c.skipped;
        lines << QStringLiteral("%1：新增 %2 条，已有未导入 %3 条").arg(c.table).arg(c.added).arg(c.skipped);
    }
    return QStringLiteral("分店数据导入完毕，共新增 %1 条记录，%2 条记录本机已有未导入。\n\n").arg(added).arg(skipped) +
           lines.join(u'\n');
}

}  // namespace maintenance
