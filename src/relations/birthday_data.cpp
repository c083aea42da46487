/*
 * Finds members' or employees' birthdays within a month-day window and lays out their export.
 */
#include "relations/birthday_data.h"

#include "db/database.h"

#include <algorithm>

namespace relations {

std::vector<QStringList> birthdayRows(db::Database& db, bool employees, const QDate& from, const QDate& to)
{
    // Stored dates are ISO text: characters 6 to 10 are "MM-dd".
    auto st = db.prepare(QStringLiteral("SELECT 姓名, 生日 FROM %1 WHERE substr(生日, 6, 5) BETWEEN ? AND ?")
                             .arg(employees ? QStringLiteral("员工资料") : QStringLiteral("会员资料")));
    // Zero-padded MM-dd text compares in calendar order, so BETWEEN on the stored substring picks
    // the days from `from` to `to`. A `from` later than `to` matches nothing.
    st.bindAll(from.toString(QStringLiteral("MM-dd")), to.toString(QStringLiteral("MM-dd")));
    std::vector<std::pair<QString, QString>> found;  // month-day text, name
    while (st.step()) {
        const QDate born = st.date(1);
        // The key is rebuilt without padding, "5-7" for 7 May, so the text sort below puts "10-1"
        // before "5-7".
        found.emplace_back(QStringLiteral("%1-%2").arg(born.month()).arg(born.day()), st.text(0).trimmed());
    }
    // stable_sort keeps the database order among people with the same key.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QStringList> rows;
    rows.reserve(found.size());
    for (const auto& [monthDay, name] : found)
        rows.push_back({name, QString(monthDay).replace(u'-', QStringLiteral("月")) + QStringLiteral("日")});
    return rows;
}

ui::ExportLayout birthdayExportLayout(bool employees)
{
    using P = ui::ExportLayout::Property;
    ui::ExportLayout l = ui::simpleLayout(
        employees ? QStringLiteral("员工生日查询浏览表") : QStringLiteral("会员生日查询浏览表"),
        {QStringLiteral("姓名"), QStringLiteral("生日时间")},
        {{{0, 0}, P::Width, 10}, {{1, 1}, P::Width, 11.8}, {{0, 1}, P::Text}});
    l.titleSize = 10;
    return l;
}

}  // namespace relations
