#include "sales/sale_data.h"

#include "db/database.h"
#include "db/lookups.h"
#include "db/tills.h"
#include "masterdata/parameters_data.h"

#include <algorithm>
#include <map>

namespace sales {

SaleTotals saleTotals(Currency total, Currency arrears, Currency balance)
{
    const Currency zero;
    if (total >= zero) {
        const Currency due = total + arrears - balance;
        if (due >= zero)
            return {due, zero, arrears};
        return {zero, balance - total - arrears, arrears};
    }
    // Goods returned: the refund first clears arrears.
    if (-total >= arrears)
        return {arrears + total, balance, arrears};
    return {arrears + total, balance, -total};
}

MemberStanding memberStanding(db::Database& db, const QString& member)
{
    MemberStanding s;
    s.level = db.scalar<QString>(QStringLiteral("SELECT 等级 FROM 会员资料 WHERE 编码 = ?"), member).trimmed().toUpper();
    s.points = db.scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = ?"), member);
    const Currency account = db::lookup::balance(db, member);
    if (account.isNegative())
        s.arrears = -account;
    else
        s.balance = account;
    return s;
}

std::optional<Currency> memberRatio(db::Database& db, const QString& member, const QString& methodName)
{
    auto own = db.prepare(QStringLiteral("SELECT m.比例 FROM 折价会员 m JOIN 折价类型 t ON m.类型 = t.编码 "
                                         "WHERE m.编码 = ? AND t.类型 = ?"));
    own.bindAll(member, methodName);
    if (own.step() && !own.isNull(0))
        return own.currency(0);
    return methodRatio(db, methodName);
}

std::optional<Currency> methodRatio(db::Database& db, const QString& methodName)
{
    auto method = db.prepare(QStringLiteral("SELECT 比例 FROM 折价类型 WHERE 类型 = ?"));
    method.bind(1, methodName);
    if (method.step() && !method.isNull(0))
        return method.currency(0);
    return std::nullopt;
}

QString ratioBoxText(Currency ratio)
{
    return (ratio * Currency::fromInt(100)).rounded(0).format(u"#0") + u'%';
}

QString nextBillNumber(db::Database& db, const QDate& day, const QString& department)
{
    const QString prefix = QStringLiteral("XS") + day.toString(QStringLiteral("yyyy-MM-dd")) + u'/';
    // The numbers of the day in use, read once; the lowest free one wins.
    // A number typed in other letter cases ("xs…") counts as used, as the
    // duplicate check compares without case: the four spellings of "XS"
    // are four ranges of the bill index, read without a scan of the table.
    std::vector<bool> used(100000, false);
    QString sql = QStringLiteral("SELECT substr(销单, ?1) FROM 销售单表 WHERE 部门 = ?2 AND (");
    const QString rest = prefix.mid(2);
    const QString end = rest.left(rest.size() - 1) + QChar(rest.back().unicode() + 1);  // just past every "<day>/…"
    const QStringList spellings{QStringLiteral("XS"), QStringLiteral("Xs"), QStringLiteral("xS"), QStringLiteral("xs")};
    for (int i = 0; i < spellings.size(); ++i)
        sql += QStringLiteral("%1销单 >= ?%2 AND 销单 < ?%3")
                   .arg(i == 0 ? QString() : QStringLiteral(" OR "))
                   .arg(3 + 2 * i)
                   .arg(4 + 2 * i);
    auto st = db.prepare(sql + u')');
    st.bind(1, int(prefix.size()) + 1).bind(2, department);
    for (int i = 0; i < spellings.size(); ++i)
        st.bind(3 + 2 * i, spellings[i] + rest).bind(4 + 2 * i, spellings[i] + end);
    while (st.step()) {
        bool ok = false;
        const QString tail = st.text(0);
        const int n = tail.toInt(&ok);
        if (ok && tail.size() == 5 && n >= 0 && n < 100000)
            used[size_t(n)] = true;
    }
    for (int n = 0; n < 100000; ++n)
        if (!used[size_t(n)])
            return prefix + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
    return QString();
}

Currency saleChange(Currency receivable, Currency received)
{
    return receivable.isNegative() ? -receivable : received - receivable;
}

bool billExists(db::Database& db, const QString& bill, const QString& department)
{
    // Bill numbers repeat whatever their letter case, as the shop's old
    // database compared texts. The case variants of a number lie between
    // its upper- and lower-case forms, so the index still finds them.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 销售单表 WHERE 销单 BETWEEN upper(?1) AND lower(?1) "
                                         "AND upper(销单) = upper(?1) AND 部门 = ?2)"),
                          bill, department) != 0;
}

QString creditLevel(const QString& stored)
{
    const QString level = stored.trimmed().toUpper();
    return level == u"A" || level == u"B" ? level : QStringLiteral("C");
}

bool creditAllows(Currency receivable, Currency received, Currency limit)
{
    if (received >= receivable)
        return true;
    return receivable - received <= limit;
}

std::optional<SaleFailure> checkSale(SaleEntry& e)
{
    for (QString* s : {&e.member, &e.bill, &e.received})
        *s = s->trimmed();
    if (e.member.isEmpty())
        return SaleFailure{QStringLiteral("请选择会员，输入会员名称"), SaleField::Member};
    if (e.department.trimmed().isEmpty())
        return SaleFailure{QStringLiteral("请选择输入会员消费地址"), SaleField::Department};
    if (e.bill.size() <= 4)
        return SaleFailure{QStringLiteral("请输入五位以上商品销售票据号码"), SaleField::Bill, false, 5};
    if (e.employee.trimmed().isEmpty())
        return SaleFailure{QStringLiteral("请选择输入经办人员姓名"), SaleField::Employee};
    const std::optional<Currency> received = money::typed(e.received);
    if (!received)
        return SaleFailure{QStringLiteral("会员、客户支付金额输入错误"), SaleField::Received};
    const std::optional<Currency> change = Currency::parse(e.change);
    if (!change || *received - e.receivable != *change)
        return SaleFailure{QStringLiteral("请输入正确客户支付金额后,点击回车键或按TAB键"), SaleField::Received, true};
    if (auto line = billLineFault(e.lines))
        return SaleFailure{*line, SaleField::Lines};
    return std::nullopt;
}

std::optional<QString> billLineFault(const std::vector<BillLineCells>& lines)
{
    const QString pick = QStringLiteral("          请用鼠标点击未输入的栏目，选择输入。");
    const QString type = QStringLiteral(" 请用鼠标点击商品销量或单价的栏目，手工输入后按回车键完成。");
    auto message = [](const QString& head, int line, const QString& tail, const QString& hint) {
        return head + QString::number(line) + tail + QStringLiteral("\n\n") + hint;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const BillLineCells& l = lines[i];
        const int n = int(i) + 1;
        if (l.name.trimmed().isEmpty())
            return message(QStringLiteral("商品销售单据中第一栏，第 "), n, QStringLiteral(" 行的商品名称没有输入"), pick);
        if (l.quantity.trimmed().isEmpty())
            return message(QStringLiteral("商品销售单据中第三栏，第 "), n, QStringLiteral(" 行的数量没有输入"), pick);
        if (!Currency::parse(l.quantity))
            return message(QStringLiteral("商品销售单据中第三栏，第 "), n, QStringLiteral(" 行的数量输入错误"), pick);
        if (l.price.trimmed().isEmpty())
            return message(QStringLiteral("商品销售单据中第四栏，第 "), n, QStringLiteral(" 行的商品单价没有输入"), pick);
        if (!Currency::parse(l.price))
            return message(QStringLiteral("商品销售单据中第四栏，第 "), n, QStringLiteral(" 行的商品单价输入错误"), pick);
        if (l.amount.trimmed().isEmpty())
            return message(QStringLiteral("商品销售单据中第五栏，第 "), n, QStringLiteral(" 行的数量没有输入"), type);
    }
    return std::nullopt;
}

std::vector<FundMovement> fundMovements(Currency settled, Currency change, Currency total, Currency balance,
                                        Currency receivable)
{
    const Currency zero;
    const QString repay = QStringLiteral("归还欠款");
    const QString credit = QStringLiteral("信用消费");
    std::vector<FundMovement> rows;
    // Goods returned by a member whose arrears exceed them: what he pays
    // towards the rest repays arrears too, not only the goods returned.
    Currency repaid = settled;
    const Currency paid = receivable + change;
    if (total < zero && receivable > zero && paid > zero)
        repaid += std::min(paid, receivable);
    if (repaid > zero)
        rows.push_back({repay, repaid, zero});
    // Whatever is left unpaid of the receivable is owed, also when the
    // goods come to nothing and the receivable is old arrears alone.
    if (change < zero && total >= zero)
        rows.push_back({credit, zero, -change});
    if (balance - total >= zero && total > zero)
        rows.push_back({credit, zero, total});
    if (balance > zero && total > zero && receivable > zero)
        rows.push_back({credit, zero, balance});
    return rows;
}

Currency memberPoints(db::Database& db, const QString& member)
{
    return memberPoints(db, member, masterdata::readParameters(db));
}

Currency memberPoints(db::Database& db, const QString& member, const std::optional<masterdata::Parameters>& p,
                      const std::vector<SaleLine>& adding)
{
    if (p && p->byGoods != 0) {
        // Each line earns its quantity × the goods' points per unit; lines
        // of goods no longer on file earn nothing.
        auto st = db.prepare(QStringLiteral("SELECT x.销量, s.点数 FROM 商品销售 x JOIN 商品资料 s ON x.商品 = s.编码 "
                                            "WHERE x.会员 = ?"));
        st.bind(1, member);
        Currency sum;
        while (st.step())
            sum += st.currency(0) * st.currency(1);
        if (!adding.empty()) {
            QString sql = QStringLiteral("SELECT 编码, 点数 FROM 商品资料 WHERE 编码 IN (?");
            for (size_t i = 1; i < adding.size(); ++i)
                sql += QStringLiteral(", ?");
            auto goods = db.prepare(sql + u')');
            for (size_t i = 0; i < adding.size(); ++i)
                goods.bind(int(i) + 1, adding[i].goods);
            std::map<QString, Currency> points;
            while (goods.step())
                points[goods.text(0)] = goods.currency(1);
            for (const SaleLine& l : adding)
                if (const auto g = points.find(l.goods); g != points.end())
                    sum += l.quantity * g->second;
        }
        return sum.round2();
    }
    Currency spent = db.scalar<Currency>(QStringLiteral("SELECT sum(金额) FROM 商品销售 WHERE 会员 = ?"), member);
    for (const SaleLine& l : adding)
        spent += l.amount;
    const Currency perPoint = p ? p->amountPerPoint : Currency();
    // Without an amount per point nothing can be earned by amount.
    return perPoint.isZero() ? Currency() : masterdata::pointsByAmount(spent, perPoint);
}

void setSaleAmounts(Sale& sale, const TillAmounts& amounts)
{
    const SaleTotals totals = amounts.totals();
    sale.receivable = totals.receivable;
    sale.received = amounts.received;
    sale.total = amounts.total;
    sale.balanceBefore = amounts.balance;
    sale.balanceAfter = totals.balanceAfter;
    sale.arrearsBefore = amounts.arrears;
    sale.change = amounts.change();
    sale.settled = totals.settled;
    sale.balance = amounts.balance;
}

namespace {

Currency creditLimit(const std::optional<masterdata::Parameters>& p, const QString& storedLevel)
{
    if (!p)
        return Currency();
    const QString level = creditLevel(storedLevel);
    return level == u"A" ? p->limitA : level == u"B" ? p->limitB : p->limitC;
}

// The sale's header under its bill number. A proposed number that another
// till stored first gives way to the next free one; the lines then carry
// the number that stuck. Tills take turns at the day's numbers; a number
// typed by hand at another till can still collide (the insert waits for
// it), and the next free one is taken then.
PostOutcome insertHeader(db::Database& db, const Sale& s, QString& bill)
{
    if (s.billProposed)
        db::takeTurn(db, QStringLiteral("销售单表/%1/%2").arg(s.department, s.date.toString(Qt::ISODate)));
    if (billExists(db, bill, s.department)) {
        if (!s.billProposed)
            return PostOutcome::DuplicateBill;
        bill = nextBillNumber(db, s.date, s.department);
    }
    for (int attempt = 0;; ++attempt) {
        if (bill.isEmpty())
            return PostOutcome::NoFreeBill;
        try {
            // Gone again before the catch: the server's transaction is
            // usable only after the savepoint is rolled back.
            db::Transaction header(db);
            db.execute(QStringLiteral("INSERT INTO 销售单表 (销单, 摘要, 方式, 比例, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       bill, s.remark, s.method.trimmed(), s.ratio.trimmed(), s.department, s.receivable, s.received,
                       s.total, s.balanceBefore, s.balanceAfter, s.arrearsBefore);
            header.commit();
            return PostOutcome::Posted;
        } catch (const db::Error& e) {
            // Past a few rounds something else is wrong: the whole posting
            // is tried again, or the cashier is told.
            if (!db::isDuplicate(e) || attempt >= 20)
                throw;
            if (!s.billProposed)
                return PostOutcome::DuplicateBill;
        }
        bill = nextBillNumber(db, s.date, s.department);
    }
}

// One attempt at the whole posting, in its own transaction.
PostOutcome postOnce(db::Database& db, const Sale& s, QString& bill)
{
    db::Transaction tx(db);
    bill = s.bill.trimmed();
    if (!s.postingId.isEmpty() && !db::claimPosting(db, s.postingId, bill, s.department, s.date)) {
        bill = db::postedBill(db, s.postingId);
        return PostOutcome::AlreadyPosted;
    }
    // The member's row is held until the end: another till posting for
    // him waits, then reads the account this sale leaves.
    const std::optional<QString> level = db::lockMember(db, s.member);
    if (!level)
        return PostOutcome::NoSuchMember;
    if (db::lookup::balance(db, s.member) != s.balanceBefore - s.arrearsBefore)
        return PostOutcome::MemberChanged;
    const std::optional<masterdata::Parameters> params = masterdata::readParameters(db);
    if (s.received < s.receivable && !creditAllows(s.receivable, s.received, creditLimit(params, *level)))
        return PostOutcome::OverCredit;
    {
        auto fund = db.prepare(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, ?, ?, ?, ?)"));
        for (const FundMovement& m : fundMovements(s.settled, s.change, s.total, s.balance, s.receivable)) {
            fund.bindAll(s.member, s.date, m.direction, m.increase, m.decrease);
            fund.exec();
            fund.reset();
        }
    }
    if (s.followUp) {
        // A member with a contact on that day keeps it: the second is skipped.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) "
                                  "VALUES (?, ?, '销售回访', '0', '  ', ?)"),
                   s.member, s.date.addDays(3), s.date);
    }
    // His points with this sale's lines, written before the bill number is
    // taken: the tills take turns at the numbers, and each turn is as short
    // as can be (the header, the lines, the commit).
    db.execute(QStringLiteral("UPDATE 会员资料 SET 消费 = ? WHERE 编码 = ?"), memberPoints(db, s.member, params, s.lines),
               s.member);
    if (const PostOutcome header = insertHeader(db, s, bill); header != PostOutcome::Posted)
        return header;
    if (!s.postingId.isEmpty() && bill != s.bill.trimmed())
        db.execute(QStringLiteral("UPDATE 过帐标识 SET 销单 = ? WHERE 标识 = ?"), bill, s.postingId);
    if (!s.lines.empty()) {
        // The lines in one statement: one round trip to a server.
        QString sql = QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES ");
        for (size_t i = 0; i < s.lines.size(); ++i)
            sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        auto line = db.prepare(sql);
        for (size_t i = 0; i < s.lines.size(); ++i) {
            const SaleLine& l = s.lines[i];
            const int n = int(i) * 9;
            line.bind(n + 1, bill).bind(n + 2, s.date).bind(n + 3, s.member).bind(n + 4, s.employee);
            line.bind(n + 5, l.goods).bind(n + 6, l.quantity).bind(n + 7, l.price).bind(n + 8, l.amount);
            line.bind(n + 9, s.department);
        }
        line.exec();
    }
    tx.commit();
    return PostOutcome::Posted;
}

}  // namespace

PostOutcome postSale(db::Database& db, const Sale& s, QString* storedBill)
{
    PostOutcome outcome = PostOutcome::Posted;
    QString bill;
    db::retrying(db, [&] { outcome = postOnce(db, s, bill); },
                 s.postingId.isEmpty() ? db::Retry::OnConflict : db::Retry::AlsoAfterLostConnection);
    if (storedBill)
        *storedBill = bill;
    return outcome;
}

}  // namespace sales
