/*
 * SQL behind the member consumption view. consumptionMembers lists the members whose spending in a
 * period, optionally at one department, falls within an amount range; memberInRange checks one
 * member again across all departments; memberLines returns one member's sale lines followed by a
 * total row. The ordering in memberLines comes from consumptionSorts and is always extended with
 * kLineOrder. memberLinesExportLayout describes how those lines are exported.
 */
#include "queries/member_consumption_data.h"

#include "db/database.h"
#include "db/search.h"

namespace queries {

namespace {

// Every quantity, price and amount cell, and the total, uses this format.
const QStringView kMoney = u"###,###,##0.00";
// Lines alike in the chosen sort stay in the order they were sold and
// entered, whichever index finds them.
const QString kLineOrder = QStringLiteral(", d.销时, d.rowid");

}  // namespace

std::vector<QStringList> consumptionMembers(db::Database& db, const ConsumptionCriteria& c)
{
    // Each member's period summed from the members' index alone, which
    // holds his lines together (no sorting), then his name looked up once.
    auto st = db.prepare(QStringLiteral(
        "SELECT s.编码, s.姓名 FROM (SELECT 会员, sum(金额) AS 金额 FROM 商品销售 INDEXED BY 商品销售_hysj "
        "WHERE (? = '' OR 地址 = ?) AND 销时 BETWEEN ? AND ? GROUP BY 会员) d "
        "JOIN 会员资料 s INDEXED BY 会员资料_khxm ON s.编码 = d.会员 "
        "WHERE s.姓名 LIKE ? ESCAPE '\\' AND d.金额 BETWEEN ? AND ? ORDER BY s.编码"));
    // The department is bound twice so that an empty code makes the first test true and matches
    // every department. The name is matched as a contained fragment, and both amount bounds are
    // inclusive.
    st.bindAll(c.department, c.department, c.from, c.to, db::containsPattern(c.name.trimmed()), c.lower, c.upper);
    std::vector<QStringList> rows;
    while (st.step())
        rows.push_back({st.text(0).trimmed(), st.text(1).trimmed()});
    return rows;
}

bool memberInRange(db::Database& db, const QString& member, const ConsumptionCriteria& c)
{
    // EXISTS yields 0 when the member has no line in the period, so such a member is never in
    // range, even when the lower bound is zero.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE 会员 = ? AND 销时 BETWEEN ? AND ? "
                                         "GROUP BY 会员 HAVING sum(金额) BETWEEN ? AND ?)"),
                          member, c.from, c.to, c.lower, c.upper) != 0;
}

const ui::SortChoices& consumptionSorts()
{
    // 销售门点 sorts by the department's code, which keeps each
    // department's lines together under its name.
    static const ui::SortChoices sorts = {{QStringLiteral("商品名称"), QStringLiteral("s.名称"), ui::Collation::Pinyin, 3},
                                      {QStringLiteral("消费时间"), QStringLiteral("d.销时"), ui::Collation::Stored, 2},
                                      {QStringLiteral("消费方式"), QStringLiteral("z.类型"), ui::Collation::Pinyin, 10},
                                      {QStringLiteral("销售门点"), QStringLiteral("d.地址"), ui::Collation::Stored, 1}};
    return sorts;
}

std::vector<QStringList> memberLines(db::Database& db, const QString& member, const ConsumptionCriteria& c,
                                     const QString& orderBy)
{
    auto st = db.prepare(QStringLiteral(
        "SELECT coalesce(b.部门, ''), d.销时, s.名称, s.规格, s.单位, d.销量, s.售价, d.销价, d.金额, z.类型 "
        "FROM 商品销售 d JOIN 商品资料 s ON s.编码 = d.商品 JOIN 销售单表 x ON x.销单 = d.销单 AND x.部门 = d.地址 "
        "JOIN 折价类型 z ON z.编码 = x.方式 LEFT JOIN 销售部门 b ON b.编码 = d.地址 "
        "WHERE d.会员 = ? AND (? = '' OR d.地址 = ?) AND d.销时 BETWEEN ? AND ?") +
                         (orderBy.trimmed().isEmpty() ? QStringLiteral(" ORDER BY") + kLineOrder.mid(1)
                                                      : orderBy + kLineOrder));
    st.bindAll(member.trimmed(), c.department, c.department, c.from, c.to);
    std::vector<QStringList> rows;
    Currency total;
    int n = 0;
    while (st.step()) {
        // The total is added up from the Currency values before any formatting, so the rounded
        // display does not affect it.
        total += st.currency(8);
        rows.push_back({QString::number(++n), st.text(0).trimmed(), st.date(1).toString(QStringLiteral("yyyy-MM-dd")),
                        st.text(2).trimmed(), st.text(3).trimmed(), st.text(4).trimmed(), st.currency(5).format(kMoney),
                        st.currency(6).format(kMoney), st.currency(7).format(kMoney), st.currency(8).format(kMoney),
                        st.text(9).trimmed()});
    }
    // With no lines, no total row is added, so an empty result really is empty.
    if (rows.empty())
        return rows;
    // The total row has eleven empty cells: the label goes in the date column and the sum in the
    // amount column.
    QStringList last(11);
    last[2] = QStringLiteral("　合计");
    last[9] = total.format(kMoney);
    rows.push_back(last);
    return rows;
}

ui::ExportLayout memberLinesExportLayout(const QString& memberName, const QDate& from, const QDate& to)
{
    using P = ui::ExportLayout::Property;
    ui::ExportLayout l = ui::simpleLayout(
        QStringLiteral("会员消费查询浏览明细表"),
        {QStringLiteral("行号"), QStringLiteral("消费地址"), QStringLiteral("时间"), QStringLiteral("商品名称"),
         QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("原价"),
         QStringLiteral("售价"), QStringLiteral("金额"), QStringLiteral("消费方式")},
        {{{0, 0}, P::Width, 7},
         {{1, 2}, P::Width, 12},
         {{2, 2}, P::Date},
         {{3, 5}, P::Text},
         {{3, 4}, P::Width, 9.2},
         {{5, 5}, P::Width, 7.6},
         {{6, 7}, P::Width, 9.8},
         {{8, 9}, P::Width, 11},
         {{6, 9}, P::Money},
         {{10, 10}, P::Text},
         {{10, 10}, P::Width, 9.2}});
    // The header row is moved down, leaving room above it for the member name over columns 0 to 4
    // and the period over columns 5 to 10.
    l.headerRow = 3;
    const QString format = QStringLiteral("yyyy-MM-dd");
    l.criteria = {{{0, 4}, false, QStringLiteral("会员姓名：") + memberName},
                  {{5, 10}, true, QStringLiteral("查询时期：") + from.toString(format) + u'/' + to.toString(format)}};
    return l;
}

}  // namespace queries
