/*
 * Keeps each window's grid column widths in a row of 附表 keyed by "000", with a built-in table of
 * defaults to fall back on. ReadColW selects the first columns of that row, and WriteColW either
 * inserts a full row or updates the given columns inside one transaction. Both catch db::Error, so
 * a failed read returns the defaults and a failed write is dropped.
 */
#include "ui/column_widths.h"

#include "db/database.h"

#include <QStringList>

#include <map>

namespace ui::ColumnWidthStore {

namespace {

constexpr int kFields = 21;  // "001" … "021"

QString field(int i)
{
    // Zero-padded to three digits and double-quoted as an identifier: 7 gives "007".
    return QStringLiteral("\"%1\"").arg(i, 3, 10, QLatin1Char('0'));
}

const std::map<int, std::vector<int>>& defaults()
{
    static const std::map<int, std::vector<int>> d = {
        {101, {1100, 1700, 1200, 1200, 2000, 1100, 1600, 1800}},
        {102, {1100, 1100, 4000, 4000, 800}},
        {103, {800, 2500, 2000, 1300, 1300, 1300, 1600, 2000, 1300, 1300}},
        {104, {700, 1800, 3200, 3200}},
        {105, {700, 1800, 1300, 1200, 1250, 1500, 1500, 1500, 2400, 1800, 1800}},
        {106, {2800, 2900}},
        {107, {700, 1600, 1200, 1600, 1600, 1600, 1500, 1500, 2500, 1200, 1200, 1200}},
        {108, {700, 2400, 1300, 1800, 1800, 1600, 1600, 1600, 2500, 2500, 2500, 1200, 1200}},
        {109, {700, 1600, 1200}},
        {110, {1000, 950, 800, 800, 1000, 1200, 1850, 1800, 1200, 1800, 1200, 1200, 1000, 1800}},
        {111, {1100, 1700, 1200, 1200, 2000, 1100, 1600, 1800}},
        {112, {1000, 1100, 900, 1000, 1200, 1200, 1300, 1800, 1200, 1800, 1200, 1200, 1000, 1200, 1200, 1000, 1200}},
        {113, {700, 2000, 2250, 2250}},
        {114, {700, 1100, 1200, 1500, 1500, 2500, 2500, 1200}},
        {115, {700, 1200, 1200, 1200, 3000}},
        {116, {1800, 1200, 1200, 3700, 1200, 1800}},
        {117, {1100, 1200, 1000, 1000, 1000, 2600, 1500, 1800, 1100}},
        {118, {2500, 2000, 1200, 1200, 1600, 1600, 1200, 1600, 1600}},
        {120, {1200, 1800, 1000, 1000, 1400, 1100, 1100, 1800, 2800}},
        {201, {900, 900, 750, 750, 750, 1200, 1800, 2600, 1200, 2600, 1700, 1700, 1700, 1200, 4200, 4200, 600}},
        {301, {900, 900, 750, 750, 750, 1200, 1200, 2600, 1700, 1700, 1700, 1200, 4200, 4200}},
    };
    return d;
}

}  // namespace

std::vector<int> defaultWidths(int windowNumber)
{
    const auto it = defaults().find(windowNumber);
    // An unknown window number gets an empty list.
    return it == defaults().end() ? std::vector<int>{} : it->second;
}

std::vector<int> ReadColW(db::Database& db, int windowNumber, int count)
{
    std::vector<int> widths = defaultWidths(windowNumber);
    // Only 21 width fields exist, so a larger count is cut to kFields; a zero or negative count
    // leaves no columns and returns the defaults.
    count = std::min(count, kFields);
    try {
        QStringList cols;
        for (int i = 1; i <= count; ++i)
            cols << field(i);
        if (cols.isEmpty())
            return widths;
        auto st = db.prepare(QStringLiteral("SELECT %1 FROM 附表 WHERE \"000\" = ?").arg(cols.join(QStringLiteral(", "))));
        st.bind(1, windowNumber);
        if (!st.step())
            return widths;
        std::vector<int> stored;
        for (int i = 0; i < count; ++i)
            stored.push_back(st.integer(i));
        // A stored row replaces the defaults entirely, so the result has exactly count entries
        // even when the defaults list is longer or shorter.
        return stored;
    } catch (const db::Error&) {
        return widths;
    }
}

void WriteColW(db::Database& db, int windowNumber, const std::vector<int>& widths)
{
    const int n = std::min<int>(int(widths.size()), kFields);
    try {
        // The existence check and the write share one transaction, which commit ends; a throw
        // before it skips the commit.
        db::Transaction tx(db);
        const bool exists =
            db.scalar<int>(QStringLiteral("SELECT count(*) FROM 附表 WHERE \"000\" = ?"), windowNumber) > 0;
        if (!exists) {
            QStringList cols{QStringLiteral("\"000\"")};
            QStringList marks{QStringLiteral("?")};
            for (int i = 1; i <= kFields; ++i) {
                cols << field(i);
                marks << QStringLiteral("?");
            }
            auto st = db.prepare(QStringLiteral("INSERT INTO 附表 (%1) VALUES (%2)")
                                     .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            st.bind(1, windowNumber);
            for (int i = 1; i <= kFields; ++i)
                st.bind(i + 1, i <= n ? widths[size_t(i - 1)] : 10);
            st.exec();
        } else if (n > 0) {
            QStringList sets;
            for (int i = 1; i <= n; ++i)
                sets << field(i) + QStringLiteral(" = ?");
            auto st = db.prepare(
                QStringLiteral("UPDATE 附表 SET %1 WHERE \"000\" = ?").arg(sets.join(QStringLiteral(", "))));
            for (int i = 1; i <= n; ++i)
                st.bind(i, widths[size_t(i - 1)]);
            st.bind(n + 1, windowNumber);
            st.exec();
        }
        tx.commit();
    } catch (const db::Error&) {
        // Widths are a convenience: a failure only means defaults next time.
    }
}

}  // namespace ui::ColumnWidthStore
