/*
 * Reads the till's lookups from the database: the sale-method names, the member and goods pick
 * lists, a goods price, a member's recent sale lines and a posted bill. Each function prepares its
 * own statement and turns each row into trimmed text or formatted money, keeping no state between
 * calls. hasRecentSales and recentSaleRows share one window from recentFrom, and recentSaleRows
 * takes its ORDER BY only from recentSaleSorts.
 */
#include "sales/till_data.h"

#include "db/database.h"

namespace sales {

QStringList saleMethodNames(db::Database& db)
{
    return db.texts(QStringLiteral("SELECT 类型 FROM 折价类型 WHERE 用途 = 1 ORDER BY 类型 COLLATE zh"));
}

std::vector<QStringList> memberListRows(db::Database& db)
{
    std::vector<QStringList> rows;
    auto st = db.prepare(QStringLiteral("SELECT 编码, 姓名, 电话, 地址 FROM 会员资料 ORDER BY 编码"));
    // Every column is trimmed, so padded stored values come back without surrounding blanks.
    while (st.step())
        rows.push_back({st.text(0).trimmed(), st.text(1).trimmed(), st.text(2).trimmed(), st.text(3).trimmed()});
    return rows;
}

std::vector<QStringList> goodsListRows(db::Database& db)
{
    std::vector<QStringList> rows;
    // The price is the one column not read as text: it is read as Currency and formatted with
    // money::kGroupedShort.
    auto st = db.prepare(QStringLiteral("SELECT 编码, 名称, 规格, 单位, 售价 FROM 商品资料 ORDER BY 编码"));
    while (st.step())
        rows.push_back({st.text(0).trimmed(), st.text(1).trimmed(), st.text(2).trimmed(), st.text(3).trimmed(),
                        st.currency(4).format(money::kGroupedShort)});
    return rows;
}

Currency goodsPrice(db::Database& db, const QString& code)
{
    // A blank or all-space code returns a default Currency without a query; any other code is
    // matched exactly as given, untrimmed.
    if (code.trimmed().isEmpty())
        return {};
    return db.scalar<Currency>(QStringLiteral("SELECT 售价 FROM 商品资料 WHERE 编码 = ?"), code);
}

namespace {

// The first day of the month three months back.
QDate recentFrom(const QDate& today)
{
    // A day in May goes back to a day in February, then to the first of February; a day in January
    // lands on the first of October of the year before.
    const QDate back = today.addMonths(-3);
    return QDate(back.year(), back.month(), 1);
}

}  // namespace

bool hasRecentSales(db::Database& db, const QString& member, const QDate& today)
{
    const QDate from = recentFrom(today);
    // EXISTS gives 0 or 1, and BETWEEN includes both ends, so sales on the window's first day and
    // on today both count.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE 会员 = ? AND 销时 BETWEEN ? AND ?)"),
                          member, from, today) != 0;
}

std::vector<QStringList> recentSaleRows(db::Database& db, const QString& member, const QDate& today,
                                        const QString& sortKey, bool descending)
{
    // The sort column comes from the fixed list, never from input.
    QString order = ui::orderBy(recentSaleSorts(), sortKey, descending);
    // A key not in the list gives an empty clause, which falls back to ordering by 部门 in the same
    // direction.
    if (order.isEmpty())
        order = ui::orderBy(recentSaleSorts(), QStringLiteral("部门"), descending);
    // The inner join on 商品资料 leaves out lines whose goods item is gone, while the left join on
    // 销售部门 keeps lines of a removed department and coalesce gives them an empty name.
    auto st = db.prepare(QStringLiteral("SELECT d.销时, s.名称, s.规格, s.单位, d.销量, s.售价, d.销价, d.金额, "
                                        "coalesce(b.部门, '') FROM 商品销售 d JOIN 商品资料 s ON s.编码 = d.商品 "
                                        "LEFT JOIN 销售部门 b ON b.编码 = d.地址 "
                                        "WHERE d.会员 = ? AND d.销时 BETWEEN ? AND ?") +
                         order);
    st.bindAll(member.trimmed(), recentFrom(today), today);
    std::vector<QStringList> rows;
    const QStringView money = u"###,###,##0.00";
    while (st.step())
        rows.push_back({st.date(0).toString(QStringLiteral("yyyy-MM-dd")), st.text(1).trimmed(), st.text(2).trimmed(),
                        st.text(3).trimmed(), st.currency(4).format(money), st.currency(5).format(money),
                        st.currency(6).format(money), st.currency(7).format(money), st.text(8).trimmed()});
    return rows;
}

const ui::SortChoices& recentSaleSorts()
{
    using ui::Collation;
    // 部门 sorts by the department's code, which keeps each department's
    // lines together under its name.
    static const ui::SortChoices sorts = {{QStringLiteral("部门"), QStringLiteral("d.地址"), Collation::Stored},
                                               {QStringLiteral("销时"), QStringLiteral("d.销时"), Collation::Stored},
                                               {QStringLiteral("商品名称"), QStringLiteral("s.名称"), Collation::Pinyin},
                                               {QStringLiteral("消费金额"), QStringLiteral("d.金额"), Collation::Stored}};
    return sorts;
}

BillLookup findPostedBill(db::Database& db, const QString& number, const QString& department, PostedBill& bill)
{
    auto head = db.prepare(QStringLiteral("SELECT 摘要, 方式, 比例, 应收, 实收, 合计, 初余, 末余, 欠款 FROM 销售单表 "
                                          "WHERE 销单 = ? AND 部门 = ?"));
    head.bindAll(number, department);
    if (!head.step())
        return BillLookup::NoBill;
    PostedBill b;
    b.remark = head.text(0);
    b.method = head.text(1);
    b.ratio = head.text(2);
    b.receivable = head.currency(3);
    b.received = head.currency(4);
    b.total = head.currency(5);
    b.balanceBefore = head.currency(6);
    b.balanceAfter = head.currency(7);
    b.arrearsBefore = head.currency(8);

    // The left join keeps lines whose goods item has gone, without its name, 规格 and unit.
    auto lines = db.prepare(QStringLiteral(
        "SELECT x.销时, x.会员, x.员工, x.商品, s.名称, s.规格, s.单位, x.销量, x.销价, x.金额 "
        "FROM 商品销售 x LEFT JOIN 商品资料 s ON s.编码 = x.商品 WHERE x.销单 = ? AND x.地址 = ? ORDER BY x.rowid"));
    lines.bindAll(number, department);
    // date, member and employee are overwritten on each line, so the bill keeps those of the last
    // line in rowid order.
    while (lines.step()) {
        b.date = lines.date(0);
        b.member = lines.text(1);
        b.employee = lines.text(2);
        b.lines.push_back({lines.text(3), lines.text(4), lines.text(5), lines.text(6), lines.currency(7),
                           lines.currency(8), lines.currency(9)});
    }
    if (b.lines.empty())
        return BillLookup::NoLines;
    // The bill is built in a local and moved out only on Found, so NoBill and NoLines both leave
    // the caller's bill unchanged.
    bill = std::move(b);
    return BillLookup::Found;
}

}  // namespace sales
