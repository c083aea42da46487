/*
 * SQL text and row building for three sales queries: goods sales totals, bill collections and
 * employee performance. Each has a statement function, a rows function that binds its placeholders
 * in order and formats every result row, a sort list and an export layout. The sort columns are
 * outer aliases or select-list columns, because orderBy is appended after the whole statement.
 * Money is summed as Currency before any formatting. The goods and bill queries add a total row
 * only when something was found.
 */
#include "queries/sales_query_data.h"

#include "db/database.h"
#include "ui/criteria.h"

namespace queries {

namespace {

const QStringView kMoney = money::kGrouped;

// Month and day are not zero-padded: March 7 gives 3 and 7, unlike the yyyy-MM-dd dates in the
// bill rows.
QString dayText(const QDate& d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace

// --- 商品销售情况 ---

QString salesByGoodsSql(bool oneDepartment, const QString& orderBy)
{
    // Summed per goods code from the goods' index alone (one item's lines
    // together, no sorting), then by name.
    return QStringLiteral("SELECT 名称, 金额 FROM (SELECT s.名称 AS 名称, sum(d.金额) AS 金额 FROM (SELECT 商品, "
                          "sum(金额) AS 金额 FROM 商品销售 INDEXED BY 商品销售_spsj WHERE 销时 BETWEEN ? AND ?") +
           (oneDepartment ? QStringLiteral(" AND 地址 = ?") : QString()) +
           QStringLiteral(" GROUP BY 商品) d JOIN 商品资料 s ON d.商品 = s.编码 GROUP BY s.名称) AS t") + orderBy;
}

std::vector<QStringList> salesByGoodsRows(db::Database& db, const QDate& from, const QDate& to,
                                          const QString& department, const QString& orderBy)
{
    // The statement sums per goods code and then per name, so two goods codes sharing a name come
    // out as one row.
    auto st = db.prepare(salesByGoodsSql(!department.isEmpty(), orderBy));
    st.bindAll(from, to);
    // Placeholder 3 exists only when a department is given, matching the optional condition in
    // salesByGoodsSql; an empty department means all departments.
    if (!department.isEmpty())
        st.bind(3, department);
    std::vector<QStringList> rows;
    Currency total;
    while (st.step()) {
        const Currency amount = st.currency(1);
        // The total adds up Currency values rather than formatted texts, so grouping separators
        // never enter the sum.
        total += amount;
        rows.push_back({st.text(0).trimmed(), amount.format(kMoney)});
    }
    // No total row is added for an empty result, so an empty query stays empty.
    if (!rows.empty())
        rows.push_back({QStringLiteral("合   计"), total.format(kMoney)});
    return rows;
}

const ui::SortChoices& salesByGoodsSorts()
{
    // 名称 and 金额 are the outer aliases; names sort by Pinyin and amounts by their stored value.
    static const ui::SortChoices sorts = {{QStringLiteral("商品名称"), QStringLiteral("名称"), ui::Collation::Pinyin},
                                      {QStringLiteral("销售金额"), QStringLiteral("金额"), ui::Collation::Stored}};
    return sorts;
}

const ui::ExportLayout& salesByGoodsExportLayout()
{
    static const ui::ExportLayout layout = [] {
        using P = ui::ExportLayout::Property;
        ui::ExportLayout l = ui::simpleLayout(QStringLiteral("商品销售浏览统计表"),
                                      {QStringLiteral("商品名称"), QStringLiteral("销售金额")},
                                      {{{0, 1}, P::Width, 13}, {{0, 0}, P::Text}, {{1, 1}, P::Money}});
        // The title size is raised after simpleLayout builds the rest.
        l.titleSize = 10;
        return l;
    }();
    return layout;
}

// --- 商品销售收款 ---

QString billCollectionSql(const QString& orderBy)
{
    // Grouping folds the lines of one bill into one row (as DISTINCT would,
    // but an order by a collation may then name any of the columns).
    return QStringLiteral(
               "SELECT j.销单, x.销时, d.部门, l.类型, j.合计, j.初余, j.末余, j.欠款, j.应收, j.实收, h.姓名, y.姓名 "
               "FROM 商品销售 x JOIN 销售单表 j ON j.销单 = x.销单 AND j.部门 = x.地址 JOIN 销售部门 d ON d.编码 = j.部门 "
               "JOIN 折价类型 l ON l.编码 = j.方式 JOIN 会员资料 h ON h.编码 = x.会员 JOIN 员工资料 y ON y.编码 = x.员工 "
               "WHERE x.销时 BETWEEN ? AND ? "
               "GROUP BY j.销单, x.销时, d.部门, l.类型, j.合计, j.初余, j.末余, j.欠款, j.应收, j.实收, h.姓名, y.姓名") +
           orderBy;
}

std::vector<QStringList> billCollectionRows(db::Database& db, const QDate& from, const QDate& to,
                                            const QString& orderBy)
{
    auto st = db.prepare(billCollectionSql(orderBy));
    st.bindAll(from, to);
    std::vector<QStringList> rows;
    Currency total, receivable, received;
    int n = 0;
    while (st.step()) {
        QStringList row;
        // A row has 13 fields: the row number, then the 12 selected columns shifted by one. Query
        // column c lands in field c+1.
        row.reserve(13);
        row << QString::number(++n) << st.text(0).trimmed() << st.date(1).toString(QStringLiteral("yyyy-MM-dd"))
            << st.text(2).trimmed() << st.text(3).trimmed();
        // Query columns 4 to 9 are the money columns: total, opening balance, closing balance,
        // debt, receivable and received.
        for (int c = 4; c <= 9; ++c)
            row << st.currency(c).format(kMoney);
        row << st.text(10).trimmed() << st.text(11).trimmed();
        total += st.currency(4);
        receivable += st.currency(8);
        received += st.currency(9);
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return rows;
    // Thirteen empty fields. The sums land one field to the right of their query columns: total
    // from column 4 in field 5, receivable from 8 in field 9, received from 9 in field 10.
    QStringList last(13);
    last[1] = QStringLiteral("  合    计");
    last[5] = total.format(kMoney);
    last[9] = receivable.format(kMoney);
    last[10] = received.format(kMoney);
    rows.push_back(last);
    return rows;
}

const ui::SortChoices& billCollectionSorts()
{
    // Each trailing number equals the field where that column appears in the rows built above, for
    // example 1 for the bill number and 12 for the employee. The money sorts have none.
    static const ui::SortChoices sorts = {
        {QStringLiteral("单据号码"), QStringLiteral("j.销单"), ui::Collation::Stored, 1},
        {QStringLiteral("销售时间"), QStringLiteral("x.销时"), ui::Collation::Stored, 2},
        {QStringLiteral("销售门点"), QStringLiteral("d.部门"), ui::Collation::Pinyin, 3},
        {QStringLiteral("消费方式"), QStringLiteral("l.类型"), ui::Collation::Pinyin, 4},
        {QStringLiteral("销售金额"), QStringLiteral("j.合计"), ui::Collation::Stored},
        {QStringLiteral("应收金额"), QStringLiteral("j.应收"), ui::Collation::Stored},
        {QStringLiteral("实收金额"), QStringLiteral("j.实收"), ui::Collation::Stored},
        {QStringLiteral("会员姓名"), QStringLiteral("h.姓名"), ui::Collation::Pinyin, 11},
        {QStringLiteral("经办人"), QStringLiteral("y.姓名"), ui::Collation::Pinyin, 12}};
    return sorts;
}

ui::ExportLayout billCollectionExportLayout(const QDate& from, const QDate& to)
{
    using P = ui::ExportLayout::Property;
    ui::ExportLayout l = ui::simpleLayout(
        QStringLiteral("商品销售明细查询统计表"),
        {QStringLiteral("行号"), QStringLiteral("单据号码"), QStringLiteral("销售时间"), QStringLiteral("销售门点"),
         QStringLiteral("消费方式"), QStringLiteral("销售合计"), QStringLiteral("帐户初余"), QStringLiteral("帐户末余"),
         QStringLiteral("期初欠款"), QStringLiteral("应收金额"), QStringLiteral("实收金额"), QStringLiteral("会员姓名"),
         QStringLiteral("经办人名")},
        {{{0, 0}, P::Width, 7.7},
         {{1, 1}, P::Width, 16.7},
         {{0, 12}, P::Text},
         {{2, 2}, P::Width, 12.5},
         {{2, 2}, P::Date},
         {{3, 4}, P::Width, 14},
         {{5, 10}, P::Width, 12},
         {{10, 10}, P::Width, 15},
         {{5, 10}, P::Money},
         {{11, 12}, P::Width, 9.5}});
    l.titleSize = 11;
    l.headerSize = 10;
    l.headerRow = 3;
    // The header style stops at 实收金额; the names keep the sheet's font.
    l.headerAlign = {0, 10};
    l.headerFont = {0, 10};
    // The period line spans all 13 columns and uses the unpadded day text.
    l.criteria = {{{0, 12}, false, QStringLiteral("查询时间：") + dayText(from) + QStringLiteral(" 至 ") + dayText(to)}};
    return l;
}

// --- 员工业绩 ---

QString employeePerformanceSql(bool byName, const QString& orderBy)
{
    // Summed per employee code from the employees' index alone (one
    // employee's lines together, no sorting), then by name.
    return QStringLiteral("SELECT 姓名, 销售合计 FROM (SELECT y.姓名 AS 姓名, sum(s.金额) AS 销售合计 FROM 员工资料 y "
                          "JOIN (SELECT 员工, sum(金额) AS 金额 FROM 商品销售 INDEXED BY 商品销售_ygsj "
                          "WHERE 销时 BETWEEN ? AND ? GROUP BY 员工) s ON y.编码 = s.员工") +
           (byName ? QStringLiteral(" WHERE y.姓名 LIKE ? ESCAPE '\\'") : QString()) +
           QStringLiteral(" GROUP BY y.姓名 HAVING sum(s.金额) BETWEEN ? AND ?) AS t") + orderBy;
}

std::vector<QStringList> employeePerformanceRows(db::Database& db, const QDate& from, const QDate& to,
                                                 const QString& name, Currency lower, Currency upper,
                                                 const QString& orderBy)
{
    // Employees sharing a name are summed into one row, and the amount range applies to that
    // merged sum through HAVING, not to single lines.
    auto st = db.prepare(employeePerformanceSql(!name.isEmpty(), orderBy));
    if (name.isEmpty())
        st.bindAll(from, to, lower, upper);
    else
        st.bindAll(from, to, ui::Criteria::likePattern(name), lower, upper);
    std::vector<QStringList> rows;
    int n = 0;
    // Rows are numbered from 1 and this query adds no total row.
    while (st.step())
        rows.push_back({QString::number(++n), st.text(0).trimmed(), st.currency(1).format(kMoney)});
    return rows;
}

const ui::SortChoices& employeePerformanceSorts()
{
    // These columns are the outer aliases, so a sort by amount uses the summed 销售合计.
    static const ui::SortChoices sorts = {{QStringLiteral("员工姓名"), QStringLiteral("姓名"), ui::Collation::Pinyin},
                                      {QStringLiteral("销售金额"), QStringLiteral("销售合计"), ui::Collation::Stored}};
    return sorts;
}

const ui::ExportLayout& employeePerformanceExportLayout()
{
    // Built once on first use; later calls return the same object.
    static const ui::ExportLayout layout = [] {
        using P = ui::ExportLayout::Property;
        ui::ExportLayout l = ui::simpleLayout(QStringLiteral("员工销售业绩浏览表"),
                                      {QStringLiteral("行号"), QStringLiteral("员工姓名"), QStringLiteral("金额")},
                                      {{{0, 1}, P::Width, 10}, {{0, 1}, P::Text}, {{2, 2}, P::Width, 11.8}, {{2, 2}, P::Money}});
        l.titleSize = 10;
        l.headerRow = 3;  // row 2 stays empty
        return l;
    }();
    return layout;
}

}  // namespace queries
