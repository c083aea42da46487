/*
 * Finds the names and e-mail addresses of members or employees who have a non-blank address,
 * matched by trimmed name or by code. Lookups run in slices of parameters, and the hits are
 * gathered in a std::set of name and address pairs. This removes repeats across slices and returns
 * the pairs ordered by name, then address.
 */
#include "masterdata/recipients.h"

#include "db/database.h"

#include <set>
#include <utility>

namespace masterdata {

namespace {

// The table and key column come from this file only, never from input.
std::vector<core::Recipient> withMail(db::Database& db, const char* table, const char* key, QStringList values)
{
    // Duplicates are dropped first so they take no parameter slots.
    values.removeDuplicates();
    std::set<std::pair<QString, QString>> found;
    // In slices, so no statement has more parameters than the engine takes.
    constexpr int kSlice = 500;
    // For example, 1,200 values give slices of 500, 500 and 200, each run as its own query.
    for (int start = 0; start < values.size(); start += kSlice) {
        const QStringList slice = values.mid(start, kSlice);
        QStringList marks;
        for (int i = 0; i < slice.size(); ++i)
            marks << QStringLiteral("?");
        // One placeholder is made per value in the slice. Only the values are bound, while table
        // and key are spliced into the SQL text.
        auto st = db.prepare(QStringLiteral("SELECT trim(姓名), trim(信箱) FROM %1 WHERE %2 IN (%3) AND length(trim(信箱)) > 0")
                                 .arg(QString::fromUtf8(table), QString::fromUtf8(key), marks.join(u',')));
        for (int i = 0; i < slice.size(); ++i)
            st.bind(i + 1, slice[i]);
        while (st.step())
            found.emplace(st.text(0), st.text(1));
    }
    std::vector<core::Recipient> out;
    for (const auto& [name, address] : found)
        out.push_back({name, address});
    return out;
}

// The names are trimmed to compare against trim(姓名) on the stored side.
QStringList trimmed(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n.trimmed();
    return out;
}

}  // namespace

std::vector<core::Recipient> membersNamed(db::Database& db, const QStringList& names)
{
    return withMail(db, "会员资料", "trim(姓名)", trimmed(names));
}

std::vector<core::Recipient> membersCoded(db::Database& db, const QStringList& codes)
{
    // Codes are matched exactly as given, with no trimming.
    return withMail(db, "会员资料", "编码", codes);
}

std::vector<core::Recipient> employeesNamed(db::Database& db, const QStringList& names)
{
    return withMail(db, "员工资料", "trim(姓名)", trimmed(names));
}

}  // namespace masterdata
