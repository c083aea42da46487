/*
 * Holds the SQL and the row shaping for two period reports. The first totals each member name's
 * purchases by payment method within an amount range. The second lists every sales line with a
 * grand total. Each report comes with its sort choices, whose column names the appended ORDER BY
 * text may use, and with an export layout. The rows are returned as display strings, with row
 * numbers counted from 1.
 */
#include "queries/period_query_data.h"

#include "db/database.h"

namespace queries {

namespace {

const QStringView kMoney = u"###,###,##0.00";

// Gives unpadded numbers, so month 3 and day 5 end in -3-5.
QString dayText(const QDate& d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace

const ui::SortChoices& memberAmountSorts()
{
    // 消费方式 sorts by the method's code, which keeps each method's rows
    // together under its name.
    static const ui::SortChoices sorts = {{QStringLiteral("会员姓名"), QStringLiteral("姓名"), ui::Collation::Pinyin, 1},
                                      {QStringLiteral("消费金额"), QStringLiteral("销售合计"), ui::Collation::Stored},
                                      {QStringLiteral("消费方式"), QStringLiteral("方式"), ui::Collation::Stored, 2}};
    return sorts;
}

QString memberAmountSql(const QString& orderBy)
{
    // Grouped by name, as the shop has always seen it: namesakes add up. The
    // lines are summed per bill first, from the period's index alone, where
    // a bill's lines lie side by side (one day, one bill), so no sorting;
    // the member and the bill are then looked up once a bill, not once a
    // line. A bill is one sale of one day; were its lines on two days its
    // two parts would still add up below.
    return QStringLiteral(
               "SELECT 姓名, 方式, 销售合计, (SELECT 类型 FROM 折价类型 WHERE 编码 = 方式) FROM ("
               "SELECT y.姓名 AS 姓名, x.方式 AS 方式, sum(s.金额) AS 销售合计 FROM ("
               "SELECT 会员, 销单, 地址, sum(金额) AS 金额 FROM 商品销售 INDEXED BY 商品销售_sjfg "
               "WHERE 销时 BETWEEN ? AND ? GROUP BY 销时, 销单, 地址, 会员) s "
               "JOIN 会员资料 y INDEXED BY 会员资料_khxm ON y.编码 = s.会员 "
               "JOIN 销售单表 x INDEXED BY 销售单表_xsfs ON s.销单 = x.销单 AND s.地址 = x.部门 "
               "GROUP BY y.姓名, x.方式 HAVING sum(s.金额) BETWEEN ? AND ?) AS t") +
           orderBy;
}

std::vector<QStringList> memberAmountRows(db::Database& db, const QDate& from, const QDate& to, Currency lower,
                                          Currency upper, const QString& orderBy)
{
    auto st = db.prepare(memberAmountSql(orderBy));
    // The bind order must match the placeholders in the SQL: the period first, then the amount
    // bounds.
    st.bindAll(from, to, lower, upper);
    std::vector<QStringList> rows;
    int n = 0;
    while (st.step()) {
        // A method without a 折价类型 row shows a single space.
        const QString method = st.isNull(3) ? QStringLiteral(" ") : st.text(3).trimmed();
        rows.push_back({QString::number(++n), st.text(0).trimmed(), method, st.currency(2).format(kMoney)});
    }
    return rows;
}

const ui::ExportLayout& memberAmountExportLayout()
{
    // The layout is built once on first use and shared after that.
    static const ui::ExportLayout layout = [] {
        using P = ui::ExportLayout::Property;
        ui::ExportLayout l = ui::simpleLayout(QStringLiteral("会员消费金额浏览表"),
                                      {QStringLiteral("行号"), QStringLiteral("会员姓名"), QStringLiteral("消费方式"),
                                       QStringLiteral("消费金额")},
                                      {{{0, 0}, P::Width, 6}, {{1, 3}, P::Width, 13.8}, {{0, 2}, P::Text}, {{3, 3}, P::Money}});
        l.titleSize = 10;
        l.headerRow = 3;  // row 2 stays empty
        return l;
    }();
    return layout;
}

const ui::SortChoices& salesDetailSorts()
{
    // The column names carry the table aliases used in salesDetailSql. The trailing numbers are
    // grid columns of salesDetailRows. For example, j.销时 is shown in column 2.
    static const ui::SortChoices sorts = {
        {QStringLiteral("单据号码"), QStringLiteral("j.销单"), ui::Collation::Stored, 1},
        {QStringLiteral("销售时间"), QStringLiteral("j.销时"), ui::Collation::Stored, 2},
        {QStringLiteral("销售门点"), QStringLiteral("d.部门"), ui::Collation::Pinyin, 3},
        {QStringLiteral("消费方式"), QStringLiteral("f.类型"), ui::Collation::Pinyin, 4},
        {QStringLiteral("商品名称"), QStringLiteral("s.名称"), ui::Collation::Pinyin, 5},
        {QStringLiteral("数量"), QStringLiteral("j.销量"), ui::Collation::Stored},
        {QStringLiteral("销售金额"), QStringLiteral("j.金额"), ui::Collation::Stored},
        {QStringLiteral("会员姓名"), QStringLiteral("h.姓名"), ui::Collation::Pinyin, 10},
        {QStringLiteral("经办人"), QStringLiteral("y.姓名"), ui::Collation::Pinyin, 11}};
    return sorts;
}

QString salesDetailSql(const QString& orderBy)
{
    // Lines whose bill, type, goods, department, member or staff has no match are dropped by the
    // inner joins. The appended ORDER BY follows the WHERE clause.
    return QStringLiteral(
               "SELECT j.销单, j.销时, d.部门, f.类型, s.名称, j.销量, s.售价, j.销价, j.金额, h.姓名, y.姓名 "
               "FROM 商品销售 j JOIN 销售单表 x ON x.销单 = j.销单 AND x.部门 = j.地址 JOIN 折价类型 f ON x.方式 = f.编码 "
               "JOIN 商品资料 s ON j.商品 = s.编码 JOIN 销售部门 d ON j.地址 = d.编码 JOIN 会员资料 h ON h.编码 = j.会员 "
               "JOIN 员工资料 y ON y.编码 = j.员工 WHERE j.销时 BETWEEN ? AND ?") +
           orderBy;
}

std::vector<QStringList> salesDetailRows(db::Database& db, const QDate& from, const QDate& to, const QString& orderBy)
{
    auto st = db.prepare(salesDetailSql(orderBy));
    st.bindAll(from, to);
    std::vector<QStringList> rows;
    Currency quantity, amount;
    int n = 0;
    while (st.step()) {
        // Quantity and amount are summed while the rows are read, to build the closing total row.
        quantity += st.currency(5);
        amount += st.currency(8);
        rows.push_back({QString::number(++n), st.text(0).trimmed(), st.date(1).toString(QStringLiteral("yyyy-MM-dd")),
                        st.text(2).trimmed(), st.text(3).trimmed(), st.text(4).trimmed(), st.currency(5).format(kMoney),
                        st.currency(6).format(kMoney), st.currency(7).format(kMoney), st.currency(8).format(kMoney),
                        st.text(9).trimmed(), st.text(10).trimmed()});
    }
    // An empty period gets no total row, so callers can test for emptiness.
    if (rows.empty())
        return rows;
    // There are twelve empty cells, matching the row width. Only the label, the quantity column 6
    // and the amount column 9 are filled.
    QStringList total(12);
    total[1] = QStringLiteral("  合    计");
    total[6] = quantity.format(kMoney);
    total[9] = amount.format(kMoney);
    rows.push_back(total);
    return rows;
}

ui::ExportLayout salesDetailExportLayout(const QDate& from, const QDate& to)
{
    using P = ui::ExportLayout::Property;
    ui::ExportLayout l = ui::simpleLayout(
        QStringLiteral("商品销售明细查询统计表"),
        {QStringLiteral("行号"), QStringLiteral("单据号码"), QStringLiteral("销售时间"), QStringLiteral("销售门点"),
         QStringLiteral("消费方式"), QStringLiteral("商品名称"), QStringLiteral("销售数量"), QStringLiteral("商品原价"),
         QStringLiteral("商品售价"), QStringLiteral("销售金额"), QStringLiteral("会员姓名"), QStringLiteral("经办人名")},
        {{{0, 0}, P::Width, 7.7},
         {{1, 1}, P::Width, 16.7},
         {{0, 11}, P::Text},
         {{2, 2}, P::Width, 12.5},
         {{2, 2}, P::Date},
         {{3, 4}, P::Text},
         {{3, 5}, P::Width, 12.5},
         {{5, 9}, P::Width, 13},
         {{6, 9}, P::Money},
         {{10, 11}, P::Width, 9.5},
         {{10, 11}, P::Text}});
    l.titleSize = 11;
    l.headerSize = 10;
    l.headerRow = 3;
    // The period in one merged cell across the sheet.
    l.criteria = {{{0, 11}, false, QStringLiteral("查询时间：") + dayText(from) + QStringLiteral(" 至 ") + dayText(to)}};
    return l;
}

}  // namespace queries
