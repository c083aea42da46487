// The branch import. A mutated copy of an encrypted branch file would
// nearly always fail to decrypt and stop at the first check, so instead the
// input is a small program that builds the branch file: rows of any value
// (and any rowid) in the nine tables and the shop data, tables replaced by
// another shape or dropped, rows already in the head shop's file. Both
// files are plain (no key): opening and attaching a keyed file differs only
// in the key derivation, and that would make each run a hundred times
// slower. Then the file is checked, attached and imported for a period the
// input chooses.
//
// Checked: the file is refused or imported with a db::Error only, never
// anything else; an import that fails leaves the head shop's tables as they
// were; one that succeeds adds what it counts and records itself; its
// progress stays within 0..100 and never goes back.
#include "fuzz_support.h"

#include "db/database.h"
#include "db/schema.h"
#include "maintenance/branch_import.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using fuzzing::require;

// Reads the input front to back; zeros once it runs out.
class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    std::uint8_t byte() { return done() ? 0 : m_data[m_pos++]; }
    std::int64_t int64()
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return std::int64_t(v);
    }
    QByteArray bytes(int max)
    {
        const std::size_t n = std::min<std::size_t>(byte() % (max + 1), m_size - std::min(m_pos, m_size));
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

const QDate kBase(2026, 11, 1);

QStringList tableNames()
{
    QStringList names;
    for (const maintenance::BranchStep& s : maintenance::branchSteps())
        names << s.table;
    names << QStringLiteral("用户资料");
    return names;
}

// A value of any type SQLite holds, whatever the column's declared one.
void bindValue(db::Statement& st, int index, Program& p)
{
    switch (p.byte() % 7) {
    case 0: st.bindNull(index); break;
    case 1: st.bind(index, int(p.byte()) - 128); break;
    case 2: st.bind(index, p.int64()); break;
    case 3: st.bind(index, QString::fromUtf8(p.bytes(40))); break;
    case 4: st.bind(index, kBase.addDays(int(p.byte()) - 128)); break;
    case 5: st.bind(index, QDateTime(kBase.addDays(int(p.byte()) - 128), QTime(int(p.byte()) % 24, 0))); break;
    default: st.bind(index, p.bytes(16)); break;
    }
}

std::int64_t rowid(Program& p)
{
    static const std::int64_t ends[] = {
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1, -1, 0,
        std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max(),
    };
    switch (p.byte() % 3) {
    case 0: return p.byte();
    case 1: return ends[p.byte() % std::size(ends)];
    default: return p.int64();
    }
}

void insertRow(db::Database& db, const QString& table, Program& p)
{
    QStringList columns;
    if (db.tableExists(table)) {
        db::Statement info = db.prepare(QStringLiteral("SELECT * FROM ") + db::schema::quoted(table) + QStringLiteral(" LIMIT 0"));
        for (int i = 0; i < info.columnCount(); ++i)
            columns << db::schema::quoted(info.columnName(i));
    }
    if (columns.isEmpty())
        return;
    const bool withRowid = p.byte() % 2;
    QString sql = QStringLiteral("INSERT OR IGNORE INTO ") + db::schema::quoted(table) + QStringLiteral(" (")
                  + (withRowid ? QStringLiteral("rowid, ") : QString()) + columns.join(u',')
                  + QStringLiteral(") VALUES (") + (withRowid ? QStringLiteral("?, ") : QString())
                  + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    try {
        db::Statement st = db.prepare(sql);
        int i = 1;
        if (withRowid)
            st.bind(i++, rowid(p));
        for (qsizetype c = 0; c < columns.size(); ++c)
            bindValue(st, i++, p);
        st.exec();
    } catch (const db::Error&) {
        // A CHECK or NOT NULL refused the row: the file just has one row less.
    }
}

// Another shape: some of the columns, untyped, or no table at all.
void reshape(db::Database& db, const QString& table, Program& p)
{
    const std::int64_t mask = p.int64();
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db::schema::quoted(table));
    if (mask == 0)
        return;
    QStringList columns;
    const auto& all = db::schema::table(table).columns;
    for (size_t i = 0; i < all.size(); ++i)
        if (mask & (std::int64_t(1) << (i % 63)))
            columns << db::schema::quoted(all[i].name);
    if (mask < 0)
        columns << QStringLiteral("\"多余\"");
    if (columns.isEmpty())
        columns << QStringLiteral("\"多余\"");
    db.exec(QStringLiteral("CREATE TABLE ") + db::schema::quoted(table) + u'(' + columns.join(u',') + u')');
}

struct Templates {
    QString head;
    QString branch;
};

const Templates& templates()
{
    static const Templates t = [] {
        Templates out{fuzzing::scratchDir() + QStringLiteral("/head.template"),
                      fuzzing::scratchDir() + QStringLiteral("/branch.template")};
        db::BuildDatabase(out.head, QByteArray());
        db::BuildDatabase(out.branch, QByteArray());
        return out;
    }();
    return t;
}

QString fresh(const QString& from, const QString& name)
{
    const QString path = fuzzing::scratchDir() + u'/' + name;
    QFile::remove(path);
    require(QFile::copy(from, path), "cannot copy a template");
    return path;
}

std::vector<int> headCounts(db::Database& head)
{
    std::vector<int> counts;
    for (const QString& table : tableNames())
        counts.push_back(head.scalar<int>(QStringLiteral("SELECT count(*) FROM main.") + db::schema::quoted(table)));
    counts.push_back(head.scalar<int>(QStringLiteral("SELECT count(*) FROM main.分店导入")));
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString headPath = fresh(templates().head, QStringLiteral("head.db"));
    const QString branchPath = fresh(templates().branch, QStringLiteral("branch.db"));
    const QStringList tables = tableNames();

    Program p(data, size);
    const QDate from = kBase.addDays(int(p.byte()) - 128);
    const QDate to = from.addDays(int(p.byte()) - 16);
    db::Database head(headPath, QByteArray());
    head.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    {
        db::Database branch(branchPath, QByteArray());
        branch.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int op = 0; op < 64 && !p.done(); ++op) {
            const int kind = p.byte() % 4;
            const QString& table = tables[p.byte() % tables.size()];
            switch (kind) {
            case 0:
            case 1: insertRow(branch, table, p); break;
            case 2: reshape(branch, table, p); break;
            default: insertRow(head, table, p); break;
            }
        }
    }

    const std::vector<int> before = headCounts(head);
    try {
        maintenance::BranchFile file(head, branchPath, QByteArray());
        require(!file.branch().isEmpty() && file.branch().size() <= 50, "branch name");
        file.overlapping(from, to);
        int last = 0;
        try {
            const auto counts = file.import(from, to, kBase, [&](int percent) {
                require(percent >= last && percent <= 100, "progress outside 0..100 or going back");
                last = percent;
            });
            const std::vector<int> after = headCounts(head);
            require(counts.size() == maintenance::branchSteps().size(), "a count per table");
            for (size_t i = 0; i < counts.size(); ++i) {
                require(counts[i].added >= 0 && counts[i].skipped >= 0, "negative count");
                require(after[i] - before[i] == counts[i].added, "added rows not as counted");
            }
            require(after.back() == before.back() + 1, "the import was not recorded");
            require(last == 100, "progress did not reach 100");
        } catch (const db::Error&) {
            require(headCounts(head) == before, "a failed import changed the head shop's tables");
        }
    } catch (const db::Error&) {
        require(headCounts(head) == before, "a refused file changed the head shop's tables");
    }
    return 0;
}
