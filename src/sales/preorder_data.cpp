/*
 * Keeps the sales orders of 销售订单: it hands out a free number per department and month, lists
 * orders for browsing and for the query window, loads one order, checks an entry and writes it. A
 * write goes writePreorder → db::retrying → writeOnce, one transaction per attempt; inserting
 * passes on to insertOrder, which may swap a proposed number that another till took. The number
 * finally stored comes back through storedNumber. The sort keys, the query's sort choices and the
 * export layout are fixed tables for the windows.
 */
#include "sales/preorder_data.h"

#include "db/database.h"
#include "db/tills.h"
#include "ui/criteria.h"

namespace sales {

QString nextOrderNumber(db::Database& db, const QDate& today, const QString& department)
{
    // Numbers are this prefix, "XSDD", year-month and "/", followed by four digits.
    const QString prefix = QStringLiteral("XSDD") + today.toString(QStringLiteral("yyyy-MM")) + u'/';
    // The month's numbers in use, read once (a range of the order index).
    std::vector<bool> used(10000, false);
    auto st = db.prepare(QStringLiteral("SELECT 号码 FROM 销售订单 WHERE 号码 >= ? AND 号码 < ? AND 部门 = ?"));
    // The upper bound is the prefix with its final "/" raised to the next character, "0", so the
    // range holds exactly the strings that begin with the prefix.
    st.bindAll(prefix, prefix.left(prefix.size() - 1) + QChar(prefix.back().unicode() + 1), department);
    while (st.step()) {
        const QString number = st.text(0);
        bool ok = false;
        const int n = number.mid(prefix.size()).toInt(&ok);
        // Only the exact zero-padded four-digit form counts, so a number with fewer or more digits
        // after the prefix reserves nothing.
        if (ok && number.size() == prefix.size() + 4 && n >= 0 && n <= 9999 &&
            number == prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')))
            used[size_t(n)] = true;
    }
    // The lowest free number wins and gaps are reused, e.g. with 0000, 0001 and 0003 used the next
    // is 0002.
    for (int n = 0; n <= 9999; ++n)
        if (!used[size_t(n)])
            return prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    // Empty when all 10000 numbers of the month are in use.
    return QString();
}

QStringList preorderSortKeys()
{
    return {QStringLiteral("订单号码"), QStringLiteral("商品名称"), QStringLiteral("会员姓名"), QStringLiteral("订购时间"),
            QStringLiteral("交货时间"), QStringLiteral("经办人名"), QStringLiteral("完成情况"), QStringLiteral("订购数量"),
            QStringLiteral("销售部门")};
}

namespace {

const char* const kSelect =
    "SELECT s.号码, b.部门, s.登记, s.交货, h.姓名, p.名称, s.数量, y.姓名, s.完成, s.部门, s.会员, s.商品 FROM 销售订单 s "
    "JOIN 销售部门 b ON b.编码 = s.部门 JOIN 会员资料 h ON h.编码 = s.会员 JOIN 商品资料 p ON p.编码 = s.商品 "
    "JOIN 员工资料 y ON y.编码 = s.员工 ";

// Maps a sort key to its column; a key not in the table sorts by delivery date.
QString orderColumn(const QString& key)
{
    const std::pair<const char16_t*, const char*> columns[] = {
        {u"会员姓名", "h.姓名"}, {u"商品名称", "p.名称"}, {u"经办人名", "y.姓名"}, {u"订单号码", "s.号码"},
        {u"订购时间", "s.登记"}, {u"交货时间", "s.交货"}, {u"完成情况", "s.完成"}, {u"订购数量", "s.数量"},
        {u"销售部门", "b.部门"}};
    for (const auto& [name, column] : columns)
        if (key == QStringView(name))
            return QString::fromUtf8(column);
    return QStringLiteral("s.交货");
}

QString shortDate(const QDate& d)
{
    // No zero padding: month 3, day 5 give "-3-5"; an invalid date gives empty text.
    return d.isValid() ? QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()) : QString();
}

}  // namespace

PreorderList preorderRows(db::Database& db, const QDate& today, const QString& sortKey, bool descending)
{
    // The listing covers the first day of last month through today, by order date.
    const QDate lastMonth = today.addMonths(-1);
    const QDate from(lastMonth.year(), lastMonth.month(), 1);
    // The sort column comes from the fixed list above, never from input.
    auto st = db.prepare(QString::fromUtf8(kSelect) + QStringLiteral("WHERE s.登记 BETWEEN ? AND ? ORDER BY ") +
                         orderColumn(sortKey) + (descending ? QStringLiteral(" DESC") : QString()));
    st.bindAll(from, today);
    PreorderList list;
    int n = 0;
    while (st.step()) {
        // Row numbers start at 1; 完成 = 1 shows 已付货, any other value 未交货.
        list.rows.push_back({QString::number(++n), st.text(0).trimmed(), st.text(1).trimmed(), shortDate(st.date(2)),
                             shortDate(st.date(3)), st.text(4).trimmed(), st.text(5).trimmed(),
                             st.currency(6).format(u"###,###,##0.00"), st.text(7).trimmed(),
                             st.integer(8) == 1 ? QStringLiteral("已付货") : QStringLiteral("未交货")});
        // The stored number and codes, untrimmed, so they find the row again.
        list.keys.push_back({st.text(0), st.text(9), st.text(10)});
    }
    return list;
}

std::optional<PreorderView> findPreorder(db::Database& db, const QString& number, const QString& departmentCode)
{
    auto st = db.prepare(QString::fromUtf8(kSelect) + QStringLiteral("WHERE s.号码 = ? AND s.部门 = ?"));
    st.bindAll(number, departmentCode);
    if (!st.step())
        return std::nullopt;
    // Display texts are trimmed; the department, member and goods codes stay as stored.
    return PreorderView{st.text(0).trimmed(), st.text(1).trimmed(), st.date(2),    st.date(3),
                        st.text(4).trimmed(), st.text(5).trimmed(), st.currency(6), st.text(7).trimmed(),
                        st.integer(8) == 1,   st.text(9),           st.text(10),    st.text(11)};
}

std::optional<PreorderFailure> checkPreorder(PreorderEntry& e, bool withQuantity)
{
    // The department is not trimmed here, so its length checks count any spaces.
    for (QString* s : {&e.member, &e.number, &e.goods, &e.quantity})
        *s = s->trimmed();
    // Fewer than five characters; the first five are then selected.
    if (e.number.size() <= 4)
        return PreorderFailure{QStringLiteral("票据号码至少需要输入5位字符"), PreorderField::Number, 5};
    if (e.department.size() < 2)
        return PreorderFailure{QStringLiteral("部门内容输入不能少于２位字符"), PreorderField::Department};
    // The department text must be 2 to 15 characters.
    if (e.department.size() >= 16)
        return PreorderFailure{QStringLiteral("部门内容输入不能超过15位字符"), PreorderField::Department};
    if (e.delivery < e.ordered)
        return PreorderFailure{QStringLiteral("交货不能小于订货日期"), PreorderField::OrderDate};
    // Without the quantity check an entry passes once its number, department and dates do.
    if (!withQuantity)
        return std::nullopt;
    const auto q = Currency::parse(e.quantity);
    if (!q)
        return PreorderFailure{QStringLiteral("商品订购数量输入错误"), PreorderField::Quantity};
    // Zero and negative quantities are both refused.
    if (*q <= Currency())
        return PreorderFailure{QStringLiteral("商品订购数量不能小于或等于零"), PreorderField::Quantity};
    return std::nullopt;
}

namespace {

// Declared ahead because writePreorder, above its definition, calls it.
PreorderOutcome writeOnce(db::Database& db, const PreorderEntry& e, PreorderWrite what, QString& number);

// A new order under its number; a proposed number that another till stored
// first (or is storing: the insert waits for it) gives way to the next free
// one.
void insertOrder(db::Database& db, const PreorderEntry& e, QString& number, const QString& department,
                 const QString& member, const QString& goods, const QString& employee, Currency quantity)
{
    // At most 21 inserts in all: a duplicate on a proposed number moves to the next free one,
    // while a typed number or any other error is rethrown.
    for (int attempt = 0;; ++attempt) {
        try {
            db::Transaction order(db);
            db.execute(QStringLiteral("INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       number, department, e.ordered, e.delivery, member, goods, quantity, employee, e.done ? 1 : 0);
            order.commit();
            return;
        } catch (const db::Error& ex) {
            if (!e.numberProposed || !db::isDuplicate(ex) || attempt >= 20)
                throw;
        }
        // The new number reaches the caller through the reference.
        number = nextOrderNumber(db, e.numberDay, department);
        if (number.isEmpty())
            throw db::Error(0, QStringLiteral("本部门本月的订单号码已经用完"));
    }
}

}  // namespace

PreorderOutcome writePreorder(db::Database& db, const PreorderEntry& e, PreorderWrite what, QString* storedNumber)
{
    PreorderOutcome outcome = PreorderOutcome::Written;
    // Reset before every attempt, so a number replaced by a failed attempt does not carry over.
    QString number = e.number;
    db::retrying(db, [&] {
        number = e.number;
        outcome = writeOnce(db, e, what, number);
    });
    // The number finally stored, which for a proposed number may differ from the one entered.
    if (storedNumber)
        *storedNumber = number;
    return outcome;
}

namespace {

PreorderOutcome writeOnce(db::Database& db, const PreorderEntry& e, PreorderWrite what, QString& number)
{
    // Every early return leaves before the commit.
    db::Transaction tx(db);
    auto code = [&](const char* sql, const QString& value) {
        return db.scalar<QString>(QString::fromUtf8(sql), value);
    };
    const QString& department = e.departmentCode;
    // An empty code or one not in 销售部门 stops the write.
    if (department.isEmpty() ||
        db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 销售部门 WHERE 编码 = ?)"), department) == 0)
        return PreorderOutcome::UnknownDepartment;
    // A proposed number is looked at in this till's turn at the month's numbers.
    if (what == PreorderWrite::Insert && e.numberProposed)
        db::takeTurn(db, QStringLiteral("销售订单/%1/%2").arg(department, e.numberDay.toString(QStringLiteral("yyyy-MM"))));
    const bool stored = db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 销售订单 WHERE 号码 = ? AND 部门 = ?)"),
                                       e.number, department) != 0;
    // A typed number already stored is refused; a proposed one moves to the next free number.
    if (what == PreorderWrite::Insert && stored) {
        if (!e.numberProposed)
            return PreorderOutcome::Exists;
        number = nextOrderNumber(db, e.numberDay, department);
        if (number.isEmpty())
            return PreorderOutcome::Exists;
    }
    // Correcting or deleting needs the order to exist.
    if (what != PreorderWrite::Insert && !stored)
        return PreorderOutcome::Missing;
    if (what == PreorderWrite::Delete) {
        db.execute(QStringLiteral("DELETE FROM 销售订单 WHERE 号码 = ? AND 部门 = ?"), e.number, department);
        tx.commit();
        return PreorderOutcome::Written;
    }
    // The member and goods picked from a list or loaded with the order keep
    // their own codes; a name typed is looked up. Members share names, so a
    // name several have is left for the operator to pick.
    QString member = e.memberCode;
    // A kept code stands only while its stored name, trimmed, still equals the name in the box.
    if (member.isEmpty() || code("SELECT 姓名 FROM 会员资料 WHERE 编码 = ?", member).trimmed() != e.member) {
        QStringList named;
        // Two rows are enough to tell one member from several.
        auto st = db.prepare(QStringLiteral("SELECT 编码 FROM 会员资料 WHERE 姓名 = ? ORDER BY rowid LIMIT 2"));
        st.bind(1, e.member);
        while (st.step())
            named << st.text(0);
        if (named.isEmpty())
            return PreorderOutcome::UnknownMember;
        if (named.size() > 1)
            return PreorderOutcome::AmbiguousMember;
        member = named.front();
    }
    QString goods = e.goodsCode;
    // Unlike members, goods names are not tested for ambiguity: the first row by rowid wins.
    if (goods.isEmpty() || code("SELECT 名称 FROM 商品资料 WHERE 编码 = ?", goods).trimmed() != e.goods)
        goods = code("SELECT 编码 FROM 商品资料 WHERE 名称 = ? ORDER BY rowid LIMIT 1", e.goods);
    if (goods.isEmpty())
        return PreorderOutcome::UnknownGoods;
    const QString employee = code("SELECT 编码 FROM 员工资料 WHERE 姓名 = ? ORDER BY rowid LIMIT 1", e.employee);
    if (employee.isEmpty())
        return PreorderOutcome::UnknownEmployee;
    // checkPreorder has already parsed the quantity when it was asked to; otherwise a bad one
    // stores as zero.
    const Currency quantity = Currency::parse(e.quantity).value_or(Currency());
    // Correct leaves the order date 登记 as stored; the remaining write, the last branch, sets it
    // too.
    if (what == PreorderWrite::Insert)
        insertOrder(db, e, number, department, member, goods, employee, quantity);
    else if (what == PreorderWrite::Correct)
        db.execute(QStringLiteral("UPDATE 销售订单 SET 交货 = ?, 会员 = ?, 商品 = ?, 数量 = ?, 员工 = ?, 完成 = ? "
                                  "WHERE 号码 = ? AND 部门 = ?"),
                   e.delivery, member, goods, quantity, employee, e.done ? 1 : 0, e.number, department);
    else
        db.execute(QStringLiteral("UPDATE 销售订单 SET 登记 = ?, 交货 = ?, 会员 = ?, 商品 = ?, 数量 = ?, 员工 = ?, 完成 = ? "
                                  "WHERE 号码 = ? AND 部门 = ?"),
                   e.ordered, e.delivery, member, goods, quantity, employee, e.done ? 1 : 0, e.number, department);
    tx.commit();
    return PreorderOutcome::Written;
}

}  // namespace

PreorderList preorderQueryRows(db::Database& db, const PreorderQuery& q, const QString& orderBy)
{
    // The done flag goes in as a literal 1 or 0, and the other conditions go through the Criteria
    // helpers, which bind their own values to the statement.
    ui::Criteria where;
    where.raw(QStringLiteral("s.完成 = %1").arg(q.done ? 1 : 0))
        .like(QStringLiteral("p.名称"), q.goods)
        .like(QStringLiteral("y.姓名"), q.employee)
        .like(QStringLiteral("h.姓名"), q.member)
        .like(QStringLiteral("b.部门"), q.department)
        .like(QStringLiteral("s.号码"), q.number)
        .dateRange(QStringLiteral("s.交货"), q.from, q.to)
        .amountRange(QStringLiteral("s.数量"), q.fewest, q.most);
    auto st = db.prepare(QStringLiteral("SELECT s.交货, h.姓名, p.名称, s.数量, s.号码, b.部门, y.姓名, s.部门, s.会员 "
                                        "FROM 销售订单 s "
                                        "JOIN 商品资料 p ON s.商品 = p.编码 JOIN 员工资料 y ON y.编码 = s.员工 "
                                        "JOIN 会员资料 h ON s.会员 = h.编码 JOIN 销售部门 b ON s.部门 = b.编码") +
                         where.where() + orderBy);
    where.bind(st);
    PreorderList list;
    int n = 0;
    while (st.step()) {
        list.rows.push_back({QString::number(++n), st.date(0).toString(QStringLiteral("yyyy-MM-dd")),
                             st.text(1).trimmed(), st.text(2).trimmed(), st.currency(3).format(money::kGrouped),
                             st.text(4).trimmed(), st.text(5).trimmed(), st.text(6).trimmed()});
        // The untrimmed number and codes, kept to find the row again.
        list.keys.push_back({st.text(4), st.text(7), st.text(8)});
    }
    return list;
}

std::vector<QStringList> preorderNumbers(db::Database& db)
{
    std::vector<QStringList> rows;
    // DISTINCT merges the same number used by several departments.
    auto st = db.prepare(QStringLiteral("SELECT DISTINCT 号码 FROM 销售订单 ORDER BY 号码"));
    while (st.step())
        rows.push_back({st.text(0)});
    return rows;
}

const ui::SortChoices& preorderQuerySorts()
{
    using ui::Collation;
    // Codes and dates sort as stored, while names sort by pinyin.
    static const ui::SortChoices sorts = {{QStringLiteral("交货时间"), QStringLiteral("s.交货"), Collation::Stored},
                                               {QStringLiteral("订单号码"), QStringLiteral("s.号码"), Collation::Stored},
                                               {QStringLiteral("会员姓名"), QStringLiteral("h.姓名"), Collation::Pinyin},
                                               {QStringLiteral("商品名称"), QStringLiteral("p.名称"), Collation::Pinyin},
                                               {QStringLiteral("经办姓名"), QStringLiteral("y.姓名"), Collation::Pinyin}};
    return sorts;
}

const ui::ExportLayout& preorderQueryExportLayout()
{
    static const ui::ExportLayout layout = [] {
        using P = ui::ExportLayout::Property;
        // Each property applies to a range of columns, e.g. {4, 4} is both 10 wide and money.
        ui::ExportLayout l = ui::simpleLayout(
            QStringLiteral(" 会员预订商品查询浏览表"),
            {QStringLiteral("行号"), QStringLiteral("交货时间"), QStringLiteral("会员姓名"), QStringLiteral("商品名称"),
             QStringLiteral("预订数量"), QStringLiteral("订单号码"), QStringLiteral("销售部门"), QStringLiteral("经办姓名")},
            {{{0, 0}, P::Width, 7.8}, {{1, 1}, P::Width, 11.8}, {{1, 1}, P::Date}, {{2, 3}, P::Text},
             {{2, 2}, P::Width, 8}, {{3, 3}, P::Width, 10}, {{4, 4}, P::Width, 10}, {{5, 5}, P::Width, 17},
             {{6, 6}, P::Width, 14.5}, {{7, 7}, P::Width, 8}, {{4, 4}, P::Money}, {{5, 7}, P::Text}});
        l.headerAlign = {0, 6};
        return l;
    }();
    return layout;
}

}  // namespace sales
