// A simulated year of shop days: members join, buy with and without credit,
// bring goods back, pay their arrears, deposit and take money back, get
// rebates for their points, and the points basis changes now and then. All
// of it runs through the calls the windows make. Beside the program a model
// keeps every member's account and points in plain integer cents, from the
// rules of the till, the deposit window, the rebate and the parameters; at
// the end of each day the model must equal what the program stores and what
// the till, the deposit window, the lookups, the credit query and the fund
// statement show. A difference names the seed, the day and the member.
//
//   ledger_year --seed S [--days D]             one run
//   ledger_year --seeds N [--days D]            seeds 1 … N
//   ledger_year --seed S --seeds N [--days D]   seeds S … S + N − 1

#include "core/clock.h"
#include "db/database.h"
#include "db/lookups.h"
#include "masterdata/member_data.h"
#include "masterdata/methods_data.h"
#include "masterdata/parameters_data.h"
#include "ui/criteria.h"
#include "queries/fund_query_data.h"
#include "sales/bill_data.h"
#include "sales/deposit_data.h"
#include "sales/rebate_data.h"
#include "sales/sale_data.h"
#include "sales/till_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Cents = std::int64_t;

// ---- The model's arithmetic: integers only, never the program's Currency ----

// n / d rounded half away from zero; d > 0.
Cents divRound(Cents n, Cents d)
{
    const Cents a = n < 0 ? -n : n;
    const Cents q = (2 * a + d) / (2 * d);
    return n < 0 ? -q : q;
}

// Cents as every money box shows them: thousands grouped, two decimals.
QString shownCents(Cents c)
{
    const bool negative = c < 0;
    const Cents a = negative ? -c : c;
    const std::string digits = std::to_string(a / 100);
    QString text = negative ? QStringLiteral("-") : QString();
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += u',';
        text += QLatin1Char(digits[i]);
    }
    return text + QStringLiteral(".%1").arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

// What the operator types: "1234.5" style, no grouping.
QString typedCents(Cents c)
{
    const Cents a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3").arg(c < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A shown amount back to cents; nothing for text that is not one.
std::optional<Cents> centsOf(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u',');
    bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const QStringList parts = t.split(u'.');
    if (parts.size() != 2 || parts[1].size() != 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const Cents whole = parts[0].toLongLong(&ok1);
    const Cents frac = parts[1].toLongLong(&ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    const Cents c = whole * 100 + frac;
    return negative ? -c : c;
}

// The program's stored values, read back for comparison: ten-thousandths;
// the model holds cents, so anything beyond the cent is a difference too.
Cents asModelUnits(Cents cents)
{
    return cents * 100;
}

Currency money(Cents cents)
{
    return Currency::fromUnits(cents * 100);
}

// ---- The shop ----

struct Goods {
    const char* code;
    const char* name;
    Cents price;   // 售价
    Cents points;  // 点数 per unit, in hundredths of a point
};
const Goods kGoods[] = {
    {"S001", "大米", 5990, 100},  {"S002", "食用油", 12850, 250}, {"S003", "毛巾", 1280, 0},
    {"S004", "茶叶", 36800, 1000}, {"S005", "牙膏", 399, 25},     {"S006", "电饭锅", 64900, 1500},
    {"S007", "苹果", 1005, 33},   {"S008", "酱油", 333, 10},
};

struct Method {
    const char* code;
    const char* name;
    int percent;  // 比例 in whole percents
};
const Method kMethods[] = {{"0001", "零售", 0}, {"0002", "会员价", 5}, {"0003", "贵宾", 12}};

const char* const kDepartments[] = {"0001", "0002"};
const char* const kLevels[] = {"A", "B", "C", "a", "b", "D"};

// ---- The model ----

struct ModelMember {
    QString code;
    QString name;
    QString level;      // as stored
    Cents account = 0;  // deposits minus spending: > 0 balance, < 0 arrears
    Cents points = 0;   // 消费, ten-thousandths of a point (see pointsOf)
    Cents spent = 0;    // the amounts of all his sale lines
    Cents goodsPoints = 0;  // Σ quantity × the goods' points, ten-thousandths
    int lines = 0;
    std::map<QDate, Cents> moved;  // net movement of the account per date
    QDate rebated;                 // last rebate day
    std::map<int, int> ownPercent; // his own ratio for a method (折价会员), whole percents
};

struct ModelParams {
    Cents limitA = 200000;
    Cents limitB = 50000;
    Cents limitC = 5000;
    Cents perPoint = 1000;  // 10.00 yuan a point
    bool byGoods = false;
};

struct Stats {
    long members = 0, sales = 0, creditSales = 0, refused = 0, returns = 0, deposits = 0, refunds = 0,
         refundsRefused = 0, depositsRefused = 0, rebates = 0, basisChanges = 0, recomputes = 0, days = 0,
         years = 0, checks = 0;
    Cents turnover = 0;
};

class Year {
public:
    Year(unsigned seed, int days, Stats& stats) : m_seed(seed), m_days(days), m_rng(seed), m_stats(stats) {}

    bool run();

private:
    Cents pick(Cents from, Cents to) { return from + Cents(m_rng() % std::uint64_t(to - from + 1)); }
    bool chance(int percent) { return int(m_rng() % 100) < percent; }
    ModelMember& anyMember() { return m_members[size_t(m_rng() % m_members.size())]; }

    void setUp();
    void join();
    void sale();
    void deposit(bool payArrears);
    void rebate();
    void changeParameters();
    void changeMethod();
    void verifyDay();

    // Points in ten-thousandths. By amount: the amount spent ÷ the amount
    // per point, to two decimals. By goods: Σ quantity × the goods' points,
    // to two decimals when a sale recomputes them, but unrounded when the
    // parameters window recomputes everyone: its rule writes the sum as it
    // comes, where posting rounds it.
    Cents pointsOf(const ModelMember& m, bool atPosting) const
    {
        if (m_params.byGoods)
            return atPosting ? divRound(m.goodsPoints, 100) * 100 : m.goodsPoints;
        return divRound(m.spent * 100, m_params.perPoint) * 100;
    }
    Cents limitOf(const QString& level) const
    {
        const QString l = level.trimmed().toUpper();
        return l == u"A" ? m_params.limitA : l == u"B" ? m_params.limitB : m_params.limitC;
    }

    // A difference between program and model: reported with the seed and
    // the day; the run stops at the end of the day.
    void differ(const QString& member, const QString& what, const QString& program, const QString& model)
    {
        std::fprintf(stderr, "seed %u day %d (%s) member %s: %s: program %s, model %s\n", m_seed, m_day,
                     qPrintable(m_today.toString(Qt::ISODate)), qPrintable(member), qPrintable(what),
                     qPrintable(program), qPrintable(model));
        ++m_differences;
    }
    void same(const QString& member, const QString& what, const QString& program, const QString& model)
    {
        if (program != model)
            differ(member, what, program, model);
    }
    // Points, in ten-thousandths on both sides.
    void same(const QString& member, const QString& what, std::int64_t program, std::int64_t model)
    {
        if (program != model)
            differ(member, what, QString::number(program), QString::number(model));
    }
    void same(const QString& member, const QString& what, Currency program, Cents model)
    {
        if (program.units() != asModelUnits(model))
            differ(member, what, program.toPlainString(), shownCents(model));
    }

    db::Database& db() { return m_t.db(); }

    unsigned m_seed;
    int m_days;
    std::mt19937_64 m_rng;
    Stats& m_stats;
    testing_support::TempDatabase m_t;
    std::vector<ModelMember> m_members;
    ModelParams m_params;
    std::vector<int> m_methodPercent;  // each method's own ratio, whole percents
    QDate m_start = QDate(2026, 1, 1);
    QDate m_today;
    int m_day = 0;
    int m_differences = 0;
    long m_lines = 0;
};

void Year::setUp()
{
    db().execute(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '李四')"));
    db().execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部'), ('0002', '批发部')"));
    for (const Goods& g : kGoods)
        db().execute(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价, 点数) VALUES (?, ?, ' ', ' ', ?, ?)"),
                     QString::fromLatin1(g.code), QString::fromUtf8(g.name), money(g.price), money(g.points));
    for (const Method& m : kMethods) {
        m_methodPercent.push_back(m.percent);
        db().execute(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 说明, 用途) VALUES (?, ?, ?, ' ', 1)"),
                     QString::fromLatin1(m.code), QString::fromUtf8(m.name), Currency::fromUnits(m.percent * 100));
    }
    masterdata::Parameters p;
    p.limitA = money(m_params.limitA);
    p.limitB = money(m_params.limitB);
    p.limitC = money(m_params.limitC);
    p.amountPerPoint = money(m_params.perPoint);
    p.pointsPerPercent = Currency::fromInt(100);
    p.maxDiscount = masterdata::kMaxDiscount;
    p.byGoods = 0;
    masterdata::saveParameters(db(), p);
}

void Year::join()
{
    const int n = int(m_members.size()) + 1;
    masterdata::MemberRecord r;
    r.code = QStringLiteral("H%1").arg(n, 4, 10, QLatin1Char('0'));
    r.name = QStringLiteral("会员%1").arg(n);
    r.sex = chance(50) ? QStringLiteral("男") : QStringLiteral("女");
    r.joined = m_today;
    r.birthday = QDate(1980, 1, 1).addDays(pick(0, 9000));
    r.level = QString::fromLatin1(kLevels[m_rng() % std::size(kLevels)]);
    if (const auto failure = masterdata::checkMember(r, m_today)) {
        differ(r.code, QStringLiteral("member refused"), failure->message, QStringLiteral("accepted"));
        return;
    }
    masterdata::insertMember(db(), r, m_today);
    ModelMember m;
    m.code = r.code;
    m.name = r.name;
    m.level = r.level;
    if (chance(30)) {
        // A discount of his own for one method, as the member's method grid saves it.
        const int method = int(m_rng() % std::size(kMethods));
        const int percent = int(pick(1, 20));
        masterdata::saveMemberMethods(db(), m.code,
                                      {{QString::fromUtf8(kMethods[method].name), QStringLiteral("%1%").arg(percent), QStringLiteral(" ")}});
        m.ownPercent[method] = percent;
    }
    m_members.push_back(m);
    ++m_stats.members;
}

void Year::sale()
{
    ModelMember& m = anyMember();
    const int methodIndex = int(m_rng() % std::size(kMethods));
    const Method& method = kMethods[methodIndex];
    const auto own = m.ownPercent.find(methodIndex);
    const int percent = own != m.ownPercent.end() ? own->second : m_methodPercent[size_t(methodIndex)];
    const QString department = QString::fromLatin1(kDepartments[m_rng() % std::size(kDepartments)]);

    // The till: the member's standing, the ratio box, the lines.
    const sales::MemberStanding standing = sales::memberStanding(db(), m.code);
    const Cents arrears = m.account < 0 ? -m.account : 0;
    const Cents balance = m.account > 0 ? m.account : 0;
    same(m.code, QStringLiteral("till arrears before a sale"), standing.arrears, arrears);
    same(m.code, QStringLiteral("till balance before a sale"), standing.balance, balance);

    const auto ratio = sales::memberRatio(db(), m.code, QString::fromUtf8(method.name));
    const QString ratioText = ratio ? sales::ratioBoxText(*ratio) : QString();
    same(m.code, QStringLiteral("ratio box"), ratioText, QStringLiteral("%1%").arg(percent));

    const bool allBack = chance(6);
    const int count = chance(10) ? int(pick(5, 12)) : int(pick(1, 4));
    sales::Sale s;
    std::vector<QString> amountTexts;
    std::vector<sales::BillLineCells> cells;
    Cents total = 0, spent = 0, goodsPoints = 0;
    for (int i = 0; i < count; ++i) {
        const Goods& g = kGoods[m_rng() % std::size(kGoods)];
        Cents quantity = chance(75) ? pick(1, 5) * 100 : pick(1, 450);  // whole units or by weight
        if (allBack || chance(8))
            quantity = -pick(1, 3) * 100;  // goods brought back
        const Currency price = sales::discountedPrice(sales::goodsPrice(db(), QString::fromLatin1(g.code)),
                                                      sales::ratioOf(ratioText));
        const Currency q = money(quantity);
        const Currency amount = sales::lineAmount(q, price);
        // The model: the selling price less the ratio, then quantity × the
        // price as shown, each to the cent.
        const Cents modelPrice = divRound(g.price * (100 - percent), 100);
        const Cents modelAmount = divRound(quantity * modelPrice, 100);
        same(m.code, QStringLiteral("line price of %1").arg(QString::fromLatin1(g.code)), price, modelPrice);
        same(m.code, QStringLiteral("line amount of %1").arg(QString::fromLatin1(g.code)), amount, modelAmount);
        total += modelAmount;
        spent += modelAmount;
        goodsPoints += quantity * g.points;
        amountTexts.push_back(amount.format(money::kGrouped));
        cells.push_back({QString::fromUtf8(g.name), q.format(money::kGroupedShort), price.format(money::kGroupedShort),
                         amount.format(money::kGroupedShort)});
        s.lines.push_back({QString::fromLatin1(g.code), q, price, amount});
    }
    const Currency programTotal = sales::billTotal(amountTexts);
    same(m.code, QStringLiteral("sale total"), programTotal, total);

    // The till's totals: receivable, balance after, arrears settled.
    const sales::SaleTotals t = sales::saleTotals(programTotal, standing.arrears, standing.balance);
    Cents receivable = 0, balanceAfter = 0, settled = 0;
    if (total >= 0) {
        const Cents due = total + arrears - balance;
        receivable = due >= 0 ? due : 0;
        balanceAfter = due >= 0 ? 0 : balance - total - arrears;
        settled = arrears;
    } else {
        receivable = arrears + total;
        balanceAfter = balance;
        settled = -total >= arrears ? arrears : -total;
    }
    same(m.code, QStringLiteral("receivable"), t.receivable, receivable);
    same(m.code, QStringLiteral("balance after the sale"), t.balanceAfter, balanceAfter);
    same(m.code, QStringLiteral("arrears settled"), t.settled, settled);
    if (m_differences)
        return;

    // What the member pays: a refund closes the amount box.
    Cents paid = 0;
    const Cents limit = limitOf(m.level);
    if (receivable > 0) {
        const int how = int(m_rng() % 100);
        if (how < 40)
            paid = receivable;
        else if (how < 55)
            paid = (receivable / 10000 + 1) * 10000;  // a round note, change back
        else if (how < 65)
            paid = 0;
        else if (how < 75 && limit > 0 && limit <= receivable)
            paid = receivable - limit;  // exactly the limit on credit
        else if (how < 82)
            paid = receivable - limit - 1 >= 0 ? receivable - limit - 1 : 0;  // a cent over the limit
        else
            paid = receivable - pick(1, receivable);
    } else if (receivable == 0 && chance(20)) {
        paid = pick(1, 10000);
    }
    const Cents change = receivable >= 0 ? paid - receivable : -receivable;

    // The credit check of 收款打印.
    const Currency received = money(paid);
    bool allowed = true;
    if (received < t.receivable) {
        const QString level = sales::creditLevel(standing.level);
        const auto p = masterdata::readParameters(db());
        const Currency programLimit = !p ? Currency() : level == u"A" ? p->limitA : level == u"B" ? p->limitB : p->limitC;
        allowed = sales::creditAllows(t.receivable, received, programLimit);
    }
    const bool modelAllows = paid >= receivable || receivable - paid <= limit;
    if (allowed != modelAllows) {
        differ(m.code, QStringLiteral("credit check (receivable %1, paid %2, level %3)")
                           .arg(shownCents(receivable), shownCents(paid), m.level),
               allowed ? QStringLiteral("allowed") : QStringLiteral("refused"),
               modelAllows ? QStringLiteral("allowed") : QStringLiteral("refused"));
        return;
    }
    if (!allowed) {
        ++m_stats.refused;
        return;
    }

    sales::SaleEntry entry;
    entry.member = m.code;
    entry.department = department;
    entry.bill = sales::nextBillNumber(db(), m_today, department);
    entry.employee = QStringLiteral("Y0001");
    entry.received = received.format(money::kGroupedShort);
    entry.change = money(change).format(money::kGroupedShort);
    entry.receivable = t.receivable;
    entry.lines = cells;
    if (const auto failure = sales::checkSale(entry)) {
        differ(m.code, QStringLiteral("sale check"), failure->message, QStringLiteral("passes"));
        return;
    }

    s.bill = entry.bill;
    s.remark = chance(50) ? QStringLiteral(" ") : QStringLiteral("日常");
    s.method = db::lookup::FindZheJiaCode(db(), QString::fromUtf8(method.name));
    s.ratio = ratioText;
    s.department = department;
    s.member = m.code;
    s.employee = entry.employee;
    s.date = m_today;
    s.receivable = t.receivable;
    s.received = received;
    s.total = programTotal;
    s.balanceBefore = standing.balance;
    s.balanceAfter = t.balanceAfter;
    s.arrearsBefore = standing.arrears;
    s.change = money(change);
    s.settled = t.settled;
    s.balance = standing.balance;
    s.followUp = chance(30);
    if (sales::postSale(db(), s) != sales::PostOutcome::Posted) {
        differ(m.code, QStringLiteral("posting ") + s.bill, QStringLiteral("duplicate"), QStringLiteral("posted"));
        return;
    }

    // The bill as the till finds it again for a reprint.
    sales::PostedBill posted;
    if (sales::findPostedBill(db(), s.bill, department, posted) != sales::BillLookup::Found) {
        differ(m.code, QStringLiteral("bill ") + s.bill, QStringLiteral("not found"), QStringLiteral("posted"));
        return;
    }
    std::int64_t postedUnits = 0;
    for (const sales::PostedLine& l : posted.lines)
        postedUnits += l.amount.units();
    same(m.code, QStringLiteral("bill lines"), QString::number(posted.lines.size()), QString::number(count));
    same(m.code, QStringLiteral("bill lines' amounts"), Currency::fromUnits(postedUnits), total);
    same(m.code, QStringLiteral("bill total"), posted.total, total);
    same(m.code, QStringLiteral("bill receivable"), posted.receivable, receivable);
    same(m.code, QStringLiteral("bill received"), posted.received, paid);
    same(m.code, QStringLiteral("bill balance before"), posted.balanceBefore, balance);
    same(m.code, QStringLiteral("bill balance after"), posted.balanceAfter, balanceAfter);
    same(m.code, QStringLiteral("bill arrears before"), posted.arrearsBefore, arrears);

    // The account after the sale: what is left unpaid of the receivable is
    // owed; otherwise the balance the till showed as left.
    const Cents after = paid < receivable ? -(receivable - paid) : balanceAfter;
    m.moved[m_today] += after - m.account;
    m.account = after;
    m.spent += spent;
    m.goodsPoints += goodsPoints;
    m.lines += count;
    m_lines += count;
    m.points = pointsOf(m, true);
    ++m_stats.sales;
    if (paid < receivable)
        ++m_stats.creditSales;
    if (total < 0)
        ++m_stats.returns;
    m_stats.turnover += total;
}

void Year::deposit(bool payArrears)
{
    ModelMember& m = anyMember();
    if (payArrears && m.account >= 0)
        return;
    const bool refund = !payArrears && chance(30);
    Cents amount = 0;
    if (payArrears) {
        amount = chance(60) ? -m.account : pick(1, -m.account);
    } else if (refund) {
        const int how = int(m_rng() % 100);
        if (m.account > 0 && how < 35)
            amount = m.account;  // all of it back
        else if (how < 50)
            amount = (m.account > 0 ? m.account : 0) + 1;  // a cent too much
        else if (how < 54)
            amount = -pick(100, 5000);  // a negative refund adds to the balance
        else
            amount = pick(1, m.account > 100 ? m.account : 100000);
    } else {
        const int how = int(m_rng() % 100);
        amount = how < 4 ? -pick(100, 20000) : how < 7 ? 0 : pick(1, 200000);
    }
    QDate date = m_today;
    if (chance(10))
        date = std::max(m_start, m_today.addDays(-pick(1, 5)));
    else if (chance(3))
        date = m_today.addDays(1);

    sales::DepositEntry e;
    e.member = m.code;
    e.name = db::lookup::find(db(), db::lookup::Key::HyName, m.code).value_or(QString());
    e.date = date;
    e.direction = refund ? sales::kRefund : sales::kDeposit;
    e.amount = typedCents(amount);
    const auto failure = sales::checkDeposit(e, m_today);
    const bool modelRefuses = date > m_today || amount == 0;
    if (failure.has_value() != modelRefuses) {
        differ(m.code, QStringLiteral("deposit check of %1 on %2").arg(e.amount, date.toString(Qt::ISODate)),
               failure ? failure->message : QStringLiteral("passes"), modelRefuses ? QStringLiteral("refused") : QStringLiteral("passes"));
        return;
    }
    if (failure) {
        ++m_stats.depositsRefused;
        return;
    }
    const sales::DepositOutcome outcome =
        sales::saveDeposit(db(), e.member, e.date, e.direction, *Currency::parse(e.amount));
    const bool tooMuch = refund && m.account - amount < 0;
    const sales::DepositOutcome expected = tooMuch ? sales::DepositOutcome::RefundExceedsBalance : sales::DepositOutcome::Saved;
    if (outcome != expected) {
        differ(m.code, QStringLiteral("%1 of %2 against %3").arg(e.direction, e.amount, shownCents(m.account)),
               QString::number(int(outcome)), QString::number(int(expected)));
        return;
    }
    if (tooMuch) {
        ++m_stats.refundsRefused;
        return;
    }
    const Cents delta = refund ? -amount : amount;
    m.account += delta;
    m.moved[date] += delta;
    ++(refund ? m_stats.refunds : m_stats.deposits);
}

void Year::rebate()
{
    const Cents threshold = pick(1, 5) * 100;  // the list's steps of 100 points
    const std::vector<sales::RebateCandidate> found = sales::rebateCandidates(db(), Currency::fromInt(threshold));
    std::set<QString> program, model;
    for (const auto& c : found)
        program.insert(c.code);
    for (const ModelMember& m : m_members)
        if (m.points >= threshold * 10000)
            model.insert(m.code);
    if (program != model) {
        differ(QStringLiteral("*"), QStringLiteral("rebate candidates from %1 points").arg(threshold),
               QStringList(program.begin(), program.end()).join(u' '), QStringList(model.begin(), model.end()).join(u' '));
        return;
    }
    // A few of them, each once a day: a second rebate the same day is a
    // different rule (the rebate list's key) and is not what this run tests.
    sales::Rebate r;
    std::vector<ModelMember*> chosen;
    for (ModelMember& m : m_members)
        if (model.count(m.code) && m.rebated != m_today && chosen.size() < 3 && chance(50))
            chosen.push_back(&m);
    if (chosen.empty())
        return;
    Cents lowest = chosen.front()->points;
    for (ModelMember* m : chosen) {
        r.members << m->code;
        lowest = std::min(lowest, m->points);
    }
    const Cents points = chance(30) ? 0 : pick(0, lowest / 100);
    const QString typed = typedCents(points);
    const QString description = QStringLiteral("积点换购");
    if (const auto failure = sales::rebateFailure(typed, description, m_today, m_today)) {
        differ(r.members.join(u' '), QStringLiteral("rebate check"), failure->message, QStringLiteral("passes"));
        return;
    }
    r.points = *Currency::parse(typed);
    r.date = m_today;
    r.stamp = m_today;
    r.description = description;
    const QStringList already = sales::applyRebate(db(), r);
    if (!already.isEmpty()) {
        differ(already.join(u' '), QStringLiteral("rebate refused"), QStringLiteral("already"), QStringLiteral("applied"));
        return;
    }
    for (ModelMember* m : chosen) {
        m->points = points * 100;
        m->rebated = m_today;
    }
    ++m_stats.rebates;
}

void Year::changeParameters()
{
    const Cents perPoints[] = {500, 1000, 1250, 2000, 333};
    const Cents limitsA[] = {0, 50000, 200000, 500000};
    const Cents limitsB[] = {0, 20000, 100000};
    const Cents limitsC[] = {0, 5000, 10000};
    if (chance(50))
        m_params.byGoods = !m_params.byGoods;
    m_params.perPoint = perPoints[m_rng() % std::size(perPoints)];
    if (chance(40)) {
        m_params.limitA = limitsA[m_rng() % std::size(limitsA)];
        m_params.limitB = limitsB[m_rng() % std::size(limitsB)];
        m_params.limitC = limitsC[m_rng() % std::size(limitsC)];
    }
    // The parameters window: the row as it stands, the boxes as typed.
    masterdata::Parameters p = masterdata::readParameters(db()).value_or(masterdata::Parameters());
    masterdata::ParameterTexts texts{typedCents(m_params.perPoint), QStringLiteral("100.00"), typedCents(m_params.limitA),
                                     typedCents(m_params.limitB), typedCents(m_params.limitC)};
    if (const auto failure = masterdata::saveCheck(texts)) {
        differ(QStringLiteral("*"), QStringLiteral("parameters check"), failure->message, QStringLiteral("passes"));
        return;
    }
    p.amountPerPoint = *Currency::parse(texts.hwxs);
    p.pointsPerPercent = *Currency::parse(texts.hwzj);
    p.limitA = *Currency::parse(texts.akje);
    p.limitB = *Currency::parse(texts.bkje);
    p.limitC = *Currency::parse(texts.ckje);
    p.maxDiscount = masterdata::kMaxDiscount;
    p.byGoods = m_params.byGoods ? 1 : 0;
    masterdata::saveParameters(db(), p);
    ++m_stats.basisChanges;
    if (chance(60)) {
        // "重新计算会员的点数？" Yes: every member with sale lines.
        masterdata::HydSjs(db(), m_params.byGoods, p.amountPerPoint);
        for (ModelMember& m : m_members)
            if (m.lines > 0)
                m.points = pointsOf(m, false);
        ++m_stats.recomputes;
    }
}

// The method window changes a method's ratio; members with their own ratio
// for it keep theirs.
void Year::changeMethod()
{
    const size_t i = size_t(m_rng() % std::size(kMethods));
    const int percent = int(pick(0, 30));
    masterdata::Method m{QString::fromLatin1(kMethods[i].code), QString::fromUtf8(kMethods[i].name),
                         masterdata::ratioFromPercent(percent), QStringLiteral(" "), 1};
    if (!masterdata::updateMethod(db(), m)) {
        differ(QStringLiteral("*"), QStringLiteral("method ") + m.name, QStringLiteral("not updated"), QStringLiteral("updated"));
        return;
    }
    m_methodPercent[i] = percent;
}

void Year::verifyDay()
{
    const QString grossFlows[] = {sales::kDeposit, sales::kRefund, QStringLiteral("归还欠款"), QStringLiteral("信用消费")};
    const QDate from = std::max(m_start, m_today.addDays(-6));

    // The credit query with its defaults (">", 0.00, every level, no name):
    // the members in debt and how much.
    const QString orderBy = ui::orderBy(queries::creditSorts(), QStringLiteral("金额"), false);
    std::map<QString, QStringList> credit;
    for (const QStringList& row : queries::creditRows(db(), QString(), QString(), false, Currency(), orderBy))
        credit[row.value(1)] = row;
    // … and with a condition every member with a movement meets.
    std::map<QString, QStringList> everyone;
    for (const QStringList& row :
         queries::creditRows(db(), QString(), QString(), false, Currency::fromInt(-1000000000), orderBy))
        everyone[row.value(1)] = row;

    // … and for one level, the day's letter: Jet's LIKE, blind to case.
    const QString letter = QString(QChar(u'A' + m_day % 3));
    std::set<QString> ofLevel;
    for (const QStringList& row : queries::creditRows(db(), letter, QString(), false, Currency(), orderBy))
        ofLevel.insert(row.value(1));

    Cents sum = 0;
    int inDebt = 0;
    std::set<QString> ofLevelModel;
    for (const ModelMember& m : m_members) {
        sum += m.account;
        const Cents balance = m.account > 0 ? m.account : 0;
        const Cents arrears = m.account < 0 ? -m.account : 0;

        // Stored.
        same(m.code, QStringLiteral("stored account"),
             db().scalar<Currency>(QStringLiteral("SELECT sum(增加 - 减少) FROM 会员资金 WHERE 会员 = ?"), m.code), m.account);
        same(m.code, QStringLiteral("stored points"),
             db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = ?"), m.code).units(), m.points);

        // The till.
        const sales::MemberStanding st = sales::memberStanding(db(), m.code);
        same(m.code, QStringLiteral("till level"), st.level, m.level.trimmed().toUpper());
        same(m.code, QStringLiteral("till balance"), st.balance, balance);
        same(m.code, QStringLiteral("till arrears"), st.arrears, arrears);
        same(m.code, QStringLiteral("till points"), st.points.units(), m.points);
        same(m.code, QStringLiteral("till points shown"), st.points.format(money::kGroupedShort),
             shownCents(divRound(m.points, 100)));
        same(m.code, QStringLiteral("FindHyZiJin"), db::lookup::FindHyZiJin(db(), m.code), shownCents(balance));
        same(m.code, QStringLiteral("FindHyQianKuan"), db::lookup::FindHyQianKuan(db(), m.code), shownCents(arrears));

        // The deposit window's and the fund statement's balance box.
        const Currency signedBalance = db::lookup::balance(db(), m.code);
        same(m.code, QStringLiteral("deposit window balance"), signedBalance.format(u"#,###,##0.00"), shownCents(m.account));
        same(m.code, QStringLiteral("fund statement balance"), signedBalance.format(money::kGrouped), shownCents(m.account));

        // The fund statement of the last week: no movement lost or doubled.
        Cents listed = 0;
        for (const QStringList& row : queries::fundMovementRows(db(), m.code, from, m_today)) {
            const auto in = centsOf(row.value(2));
            const auto out = centsOf(row.value(3));
            if (!in || !out || std::find(std::begin(grossFlows), std::end(grossFlows), row.value(1)) == std::end(grossFlows)) {
                differ(m.code, QStringLiteral("fund statement row"), row.join(u'|'), QStringLiteral("a movement"));
                continue;
            }
            listed += *in - *out;
        }
        Cents expected = 0;
        for (auto it = m.moved.lower_bound(from); it != m.moved.end() && it->first <= m_today; ++it)
            expected += it->second;
        if (listed != expected)
            differ(m.code, QStringLiteral("fund statement %1 … %2 net").arg(from.toString(Qt::ISODate), m_today.toString(Qt::ISODate)),
                   shownCents(listed), shownCents(expected));

        // The credit query.
        const auto c = credit.find(m.code);
        if (arrears > 0) {
            ++inDebt;
            if (m.level.toUpper().contains(letter))
                ofLevelModel.insert(m.code);
            if (c == credit.end())
                differ(m.code, QStringLiteral("credit query"), QStringLiteral("not listed"), shownCents(arrears));
            else {
                same(m.code, QStringLiteral("credit query arrears"), c->second.value(3), shownCents(arrears));
                same(m.code, QStringLiteral("credit query name"), c->second.value(2), m.name);
            }
        } else if (c != credit.end()) {
            differ(m.code, QStringLiteral("credit query"), c->second.value(3), QStringLiteral("not listed"));
        }
        const auto e = everyone.find(m.code);
        if (e != everyone.end())
            same(m.code, QStringLiteral("credit query, all members"), e->second.value(3), shownCents(-m.account));
        else if (m.account != 0)
            differ(m.code, QStringLiteral("credit query, all members"), QStringLiteral("not listed"), shownCents(-m.account));
    }
    if (ofLevel != ofLevelModel)
        differ(QStringLiteral("*"), QStringLiteral("credit query of level ") + letter,
               QStringList(ofLevel.begin(), ofLevel.end()).join(u' '),
               QStringList(ofLevelModel.begin(), ofLevelModel.end()).join(u' '));
    if (int(credit.size()) != inDebt)
        differ(QStringLiteral("*"), QStringLiteral("members in the credit query"), QString::number(credit.size()),
               QString::number(inDebt));
    same(QStringLiteral("*"), QStringLiteral("all accounts"),
         db().scalar<Currency>(QStringLiteral("SELECT sum(增加 - 减少) FROM 会员资金")), sum);
    same(QStringLiteral("*"), QStringLiteral("sale lines"),
         QString::number(db().scalar<std::int64_t>(QStringLiteral("SELECT count(*) FROM 商品销售"))), QString::number(m_lines));
    ++m_stats.checks;
}

bool Year::run()
{
    setUp();
    for (m_day = 1; m_day <= m_days; ++m_day) {
        m_today = m_start.addDays(m_day - 1);
        core::clock::setFixed(QDateTime(m_today, QTime(9, 0)));
        if (m_day == 1)
            for (int i = 0; i < 5; ++i)
                join();
        const int events = int(pick(2, 10));
        for (int i = 0; i < events && !m_differences; ++i) {
            const int what = int(m_rng() % 100);
            if (what < 8)
                join();
            else if (what < 62)
                sale();
            else if (what < 80)
                deposit(false);
            else if (what < 90)
                deposit(true);
            else if (what < 97)
                rebate();
            else if (chance(30))
                changeParameters();
            else if (chance(10))
                changeMethod();
        }
        if (!m_differences)
            verifyDay();
        if (m_differences) {
            std::fprintf(stderr, "seed %u: %d difference(s) on day %d (%s); rerun with --seed %u --days %d\n", m_seed,
                         m_differences, m_day, qPrintable(m_today.toString(Qt::ISODate)), m_seed, m_day);
            core::clock::clearFixed();
            return false;
        }
        ++m_stats.days;
    }
    core::clock::clearFixed();
    ++m_stats.years;
    return true;
}

// The command line: --seed S or --seeds N, --days D.
unsigned g_firstSeed = 20260101;
unsigned g_seeds = 1;
int g_days = 365;

TEST(LedgerYear, TheModelAndTheProgramAgreeEveryDay)
{
    Stats stats;
    int failed = 0;
    for (unsigned i = 0; i < g_seeds; ++i) {
        const unsigned seed = g_firstSeed + i;
        Year year(seed, g_days, stats);
        if (!year.run()) {
            ++failed;
            ADD_FAILURE() << "seed " << seed << " differs (see above)";
        }
    }
    std::printf("ledger: %u seed(s) × %d days: %ld runs completed, %ld days checked, %ld members, %ld sales (%ld on credit, "
                "%ld returns, %ld refused over the limit), turnover %s, %ld deposits, %ld refunds "
                "(%ld refused over the balance, %ld entries refused), %ld rebates, %ld parameter changes "
                "(%ld recomputes), %d seed(s) differing\n",
                g_seeds, g_days, stats.years, stats.checks, stats.members, stats.sales, stats.creditSales, stats.returns,
                stats.refused, qPrintable(shownCents(stats.turnover)), stats.deposits, stats.refunds,
                stats.refundsRefused, stats.depositsRefused, stats.rebates, stats.basisChanges, stats.recomputes, failed);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seed") && more) {
            g_firstSeed = unsigned(std::strtoul(argv[++i], nullptr, 10));
            seedGiven = true;
        } else if (!std::strcmp(argv[i], "--seeds") && more) {
            if (!seedGiven)
                g_firstSeed = 1;
            g_seeds = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--days") && more) {
            g_days = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seed S] [--seeds N] [--days D]\n", argv[0]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
