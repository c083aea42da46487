/*
 * SQL and row builders over 会员资金. They produce the arrears per member and one member's movements
 * in a period, plus the credit query's sort choices and export layout, and the conversion of grid
 * cells back into statement rows.
 */
#include "queries/fund_query_data.h"

#include "db/database.h"
#include "ui/criteria.h"

namespace queries {

// Arrears are sum(减少 − 增加) per member. For example, 减少 300 and 增加 100 give 200, which is listed
// under "> 0". The inner join means members with no movements never appear. The ordering text is
// appended after the HAVING clause.
QString creditSql(bool equal, const QString& orderBy)
{
    return QStringLiteral("SELECT s.编码, s.姓名, sum(x.减少 - x.增加) AS 余额 FROM 会员资金 x JOIN 会员资料 s ON s.编码 = x.会员 "
                          "WHERE s.等级 LIKE ? ESCAPE '\\' AND s.姓名 LIKE ? ESCAPE '\\' GROUP BY s.编码, s.姓名 "
                          "HAVING sum(x.减少 - x.增加) ") +
           (equal ? QStringLiteral("= ?") : QStringLiteral("> ?")) + orderBy;
}

// The level and name are bound as LIKE patterns, then the amount. Row numbers count from 1 in the
// order the query returns.
std::vector<QStringList> creditRows(db::Database& db, const QString& level, const QString& name, bool equal,
                                    Currency amount, const QString& orderBy)
{
    auto st = db.prepare(creditSql(equal, orderBy));
    st.bindAll(ui::Criteria::likePattern(level), ui::Criteria::likePattern(name), amount);
    std::vector<QStringList> rows;
    int n = 0;
    while (st.step())
        rows.push_back({QString::number(++n), st.text(0).trimmed(), st.text(1).trimmed(),
                        st.currency(2).format(money::kGroupedShort)});
    return rows;
}

const ui::SortChoices& creditSorts()
{
    // The first is the initial choice.
    static const ui::SortChoices sorts = {{QStringLiteral("金额"), QStringLiteral("余额"), ui::Collation::Stored},
                                      {QStringLiteral("姓名"), QStringLiteral("姓名"), ui::Collation::Pinyin}};
    return sorts;
}

const ui::ExportLayout& creditExportLayout()
{
    // The layout is built in a lambda so that headerAlign can be set on the result. Columns 0–2
    // are text, and column 3 is money of width 18.85.
    static const ui::ExportLayout layout = [] {
        using P = ui::ExportLayout::Property;
        ui::ExportLayout l = ui::simpleLayout(QStringLiteral(" 会员欠款一览表"),
                                      {QStringLiteral("行号"), QStringLiteral("会员编码"), QStringLiteral("会员姓名"),
                                       QStringLiteral("欠款金额")},
                                      {{{0, 1}, P::Width, 7}, {{1, 2}, P::Width, 12}, {{0, 2}, P::Text},
                                       {{3, 3}, P::Width, 18.85}, {{3, 3}, P::Money}});
        l.headerAlign = {0, 2};
        return l;
    }();
    return layout;
}

// BETWEEN includes both end dates. Movements of the same time are ordered by kind.
QString fundMovementSql()
{
    return QStringLiteral("SELECT 时间, 流向, 增加, 减少 FROM 会员资金 WHERE 会员 = ? AND 时间 BETWEEN ? AND ? "
                          "ORDER BY 时间, 流向");
}

// Dates are shown as yyyy-MM-dd, and both amounts use the grouped format.
std::vector<QStringList> fundMovementRows(db::Database& db, const QString& member, const QDate& from, const QDate& to)
{
    auto st = db.prepare(fundMovementSql());
    st.bindAll(member, from, to);
    std::vector<QStringList> rows;
    while (st.step())
        rows.push_back({st.date(0).toString(QStringLiteral("yyyy-MM-dd")), st.text(1).trimmed(),
                        st.currency(2).format(money::kGrouped), st.currency(3).format(money::kGrouped)});
    return rows;
}

// A missing cell reads as an empty string. An amount that does not parse becomes a
// default-constructed Currency.
std::vector<StatementRow> statementRows(const std::vector<QStringList>& cells)
{
    std::vector<StatementRow> rows;
    rows.reserve(cells.size());
    for (const QStringList& c : cells)
        rows.push_back({c.value(0), c.value(1), Currency::parse(c.value(2)).value_or(Currency()),
                        Currency::parse(c.value(3)).value_or(Currency())});
    return rows;
}

}  // namespace queries
