#include "db/database.h"
#include "db/schema.h"
#include "db/tills.h"
#include "sales/deposit_data.h"
#include "sales/preorder_data.h"
#include "sales/sale_data.h"
#include "support/money.h"
#include "support/server_database.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using sales::Sale;

namespace {

using testing_support::money;

TEST(SaleTotals, TheFourCasesOfTheTill)
{
    struct Case {
        const char* total;
        const char* arrears;
        const char* balance;
        const char* receivable;
        const char* balanceAfter;
        const char* settled;
    };
    const Case cases[] = {
        {"300", "0", "100", "200", "0", "0"},     // balance used up, the rest in cash
        {"300", "80", "0", "380", "0", "80"},     // arrears come on top
        {"300", "0", "500", "0", "200", "0"},     // paid from the balance, 200 left
        {"0", "80", "0", "80", "0", "80"},        // no goods, a member in debt owes his arrears
        {"-50", "80", "0", "30", "0", "50"},      // goods back: the refund settles part of the debt
        {"-100", "80", "0", "-20", "0", "80"},    // ... all of it, 20 to pay out
        {"-100", "0", "40", "-100", "40", "0"},   // a member in credit gets the refund in cash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " " + c.arrears + " " + c.balance);
        const sales::SaleTotals t = sales::saleTotals(money(c.total), money(c.arrears), money(c.balance));
        EXPECT_EQ(t.receivable, money(c.receivable));
        EXPECT_EQ(t.balanceAfter, money(c.balanceAfter));
        EXPECT_EQ(t.settled, money(c.settled));
    }
}

TEST(SaleCredit, TheLevelsLimitHoldsAndAShortfallEqualToItPasses)
{
    EXPECT_EQ(sales::creditLevel(QStringLiteral("a ")), u"A");
    EXPECT_EQ(sales::creditLevel(QStringLiteral("B")), u"B");
    for (const char* other : {"", " ", "C", "D", "AA"})
        EXPECT_EQ(sales::creditLevel(QString::fromLatin1(other)), u"C") << other;
    EXPECT_TRUE(sales::creditAllows(money("200"), money("200"), Currency()));
    EXPECT_TRUE(sales::creditAllows(money("200"), money("300"), Currency()));
    EXPECT_FALSE(sales::creditAllows(money("200"), money("199.99"), Currency()));
    EXPECT_TRUE(sales::creditAllows(money("200"), money("100"), money("100")));
    EXPECT_FALSE(sales::creditAllows(money("200"), money("99.99"), money("100")));
}

TEST(SaleChecks, FirstFailureInOrderAndTheLineMessages)
{
    auto entry = [] {
        sales::SaleEntry e;
        e.member = QStringLiteral(" 10001 ");
        e.department = QStringLiteral("0001");
        e.bill = QStringLiteral("XS2026-12-13/00000");
        e.employee = QStringLiteral("Y0001");
        e.received = QStringLiteral("100.00");
        e.change = QStringLiteral("-50.00");
        e.receivable = money("150");
        e.lines = {{QStringLiteral("苹果"), QStringLiteral("1"), QStringLiteral("150"), QStringLiteral("150.00")}};
        return e;
    };
    sales::SaleEntry ok = entry();
    EXPECT_FALSE(sales::checkSale(ok).has_value());
    EXPECT_EQ(ok.member, u"10001");

    struct Case {
        std::function<void(sales::SaleEntry&)> spoil;
        sales::SaleField field;
        const char16_t* message;
        bool warning;
    };
    const QString hint = QStringLiteral("\n\n          请用鼠标点击未输入的栏目，选择输入。");
    const Case cases[] = {
        {[](auto& e) { e.member = QStringLiteral(" "); e.department.clear(); }, sales::SaleField::Member,
         u"请选择会员，输入会员名称", false},
        {[](auto& e) { e.department = QStringLiteral(" "); }, sales::SaleField::Department, u"请选择输入会员消费地址", false},
        {[](auto& e) { e.bill = QStringLiteral("XS01"); }, sales::SaleField::Bill, u"请输入五位以上商品销售票据号码", false},
        {[](auto& e) { e.employee.clear(); }, sales::SaleField::Employee, u"请选择输入经办人员姓名", false},
        {[](auto& e) { e.received = QStringLiteral("abc"); }, sales::SaleField::Received, u"会员、客户支付金额输入错误", false},
        {[](auto& e) { e.change = QStringLiteral("-40.00"); }, sales::SaleField::Received,
         u"请输入正确客户支付金额后,点击回车键或按TAB键", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        sales::SaleEntry e = entry();
        c.spoil(e);
        const auto failure = sales::checkSale(e);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->warning, c.warning);
    }

    // The lines: the first fault of the first faulty line, numbered from 1.
    std::vector<sales::BillLineCells> lines = {
        {QStringLiteral("苹果"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2.00")},
        {QStringLiteral("梨"), QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("")},
        {QString(), QString(), QString(), QString()},
    };
    EXPECT_EQ(sales::billLineFault(lines), QStringLiteral("商品销售单据中第四栏，第 2 行的商品单价输入错误") + hint);
    lines[1].price = QStringLiteral("3");
    EXPECT_EQ(sales::billLineFault(lines),
              QStringLiteral("商品销售单据中第五栏，第 2 行的数量没有输入\n\n 请用鼠标点击商品销量或单价的栏目，手工输入后按回车键完成。"));
    lines[1].amount = QStringLiteral("3.00");
    EXPECT_EQ(sales::billLineFault(lines), QStringLiteral("商品销售单据中第一栏，第 3 行的商品名称没有输入") + hint);
    lines.pop_back();
    EXPECT_FALSE(sales::billLineFault(lines).has_value());
}

class Posting : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 等级, 消费) VALUES ('10001', '张三', 'A', 0);"
            "INSERT INTO 商品资料 (编码, 名称, 售价, 点数) VALUES ('S1', '苹果', 100000, 20000), ('S2', '梨', 50000, 5000);"
            "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
            "VALUES (3, 3, 7, 10000000, 0, 0, 100000, 10000, 2000, 0, 58, 1)"));
    }

    db::Database& db() { return t.db(); }
    Currency account() { return db().scalar<Currency>(QStringLiteral("SELECT sum(增加 - 减少) FROM 会员资金")); }
    int rows(const char* table)
    {
        return db().scalar<int>(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table)));
    }

    // A sale of `total` (one line of S1) for a member with this balance
    // (negative: arrears), paying `paid`, as the till composes it.
    Sale sale(const char* bill, const char* total, const char* before, const char* paid)
    {
        const Currency balance = std::max(money(before), Currency());
        const Currency arrears = std::max(-money(before), Currency());
        const sales::SaleTotals totals = sales::saleTotals(money(total), arrears, balance);
        Sale s;
        s.bill = QString::fromLatin1(bill);
        s.remark = QStringLiteral(" ");
        s.method = QStringLiteral("0000");
        s.ratio = QStringLiteral("0%");
        s.department = QStringLiteral("0001");
        s.member = QStringLiteral("10001");
        s.employee = QStringLiteral("Y0001");
        s.date = QDate(2026, 12, 13);
        s.total = money(total);
        s.receivable = totals.receivable;
        s.received = money(paid);
        s.change = s.received - s.receivable;
        s.settled = totals.settled;
        s.balance = balance;
        s.balanceBefore = balance;
        s.balanceAfter = totals.balanceAfter;
        s.arrearsBefore = arrears;
        s.lines = {{QStringLiteral("S1"), money("1"), money(total), money(total)}};
        return s;
    }
    void openWith(const char* before)
    {
        if (!money(before).isZero())
            db().execute(QStringLiteral("INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '充值', ?, 0)"),
                         money(before));
    }

    testing_support::TempDatabase t;
};

TEST_F(Posting, TheFourWorkedAccountResults)
{
    struct Case {
        const char* before;  // balance, negative for arrears
        const char* total;
        const char* paid;
        const char* rows;  // the 会员资金 rows written: 流向 增加 减少, in order
        const char* after;
    };
    const Case cases[] = {
        {"500", "300", "0", "信用消费 0.00 300.00", "200"},
        {"100", "300", "150", "信用消费 0.00 50.00|信用消费 0.00 100.00", "-50"},
        {"-80", "300", "300", "归还欠款 80.00 0.00|信用消费 0.00 80.00", "-80"},
        {"0", "300", "400", "", "0"},
        // A member in debt who pays the whole receivable owes nothing after.
        {"-80", "300", "380", "归还欠款 80.00 0.00", "0"},
        // Goods returned: a balance stays, the refund is cash.
        {"200", "-50", "0", "", "200"},
        // Returned goods worth more than the arrears clear them.
        {"-50", "-80", "0", "归还欠款 50.00 0.00", "0"},
        // Returned goods worth less than the arrears: what is paid towards
        // the rest counts too.
        {"-100", "-30", "0", "归还欠款 30.00 0.00", "-70"},
        {"-100", "-30", "20", "归还欠款 50.00 0.00", "-50"},
        {"-100", "-30", "70", "归还欠款 100.00 0.00", "0"},
        {"-100", "-30", "90", "归还欠款 100.00 0.00", "0"},
        // Goods worth nothing: the unpaid arrears stay owed.
        {"-100", "0", "40", "归还欠款 100.00 0.00|信用消费 0.00 60.00", "-60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.total + " " + c.paid);
        db().exec(QStringLiteral("DELETE FROM 会员资金; DELETE FROM 销售单表; DELETE FROM 商品销售"));
        openWith(c.before);
        const int before = rows("会员资金");
        ASSERT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", c.total, c.before, c.paid)), sales::PostOutcome::Posted);
        auto st = db().prepare(QStringLiteral("SELECT 流向, 增加, 减少 FROM 会员资金 ORDER BY rowid LIMIT 1000000 OFFSET ?"));
        st.bind(1, QString::number(before));
        QStringList written;
        while (st.step())
            written << st.text(0) + u' ' + st.currency(1).format(u"0.00") + u' ' + st.currency(2).format(u"0.00");
        EXPECT_EQ(written.join(u'|'), QString::fromUtf8(c.rows));
        EXPECT_EQ(account(), money(c.after));
    }
}

TEST_F(Posting, BillNumbersCountPerDayAndDepartmentAndRepeatNever)
{
    const QDate day(2026, 12, 13);
    EXPECT_EQ(sales::nextBillNumber(db(), day, QStringLiteral("0001")), u"XS2026-12-13/00000");
    ASSERT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", "10", "0", "10")), sales::PostOutcome::Posted);
    EXPECT_EQ(sales::nextBillNumber(db(), day, QStringLiteral("0001")), u"XS2026-12-13/00001");
    EXPECT_EQ(sales::nextBillNumber(db(), day, QStringLiteral("0002")), u"XS2026-12-13/00000");
    EXPECT_EQ(sales::nextBillNumber(db(), day.addDays(1), QStringLiteral("0001")), u"XS2026-12-14/00000");

    const int lines = rows("商品销售");
    EXPECT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", "10", "0", "10")), sales::PostOutcome::DuplicateBill);
    EXPECT_EQ(sales::postSale(db(), sale("xs2026-12-13/00000", "10", "0", "10")), sales::PostOutcome::DuplicateBill);
    EXPECT_EQ(rows("商品销售"), lines);
    Sale other = sale("XS2026-12-13/00000", "10", "0", "10");
    other.department = QStringLiteral("0002");
    EXPECT_EQ(sales::postSale(db(), other), sales::PostOutcome::Posted);

    // A number typed in lower case is used as well, and one of another
    // shape does not count.
    for (const char* typed : {"xs2026-12-13/00001", "Xs2026-12-13/00002", "XS2026-12-13/3", "XS2026-12-130/00003"})
        ASSERT_EQ(sales::postSale(db(), sale(typed, "10", "0", "10")), sales::PostOutcome::Posted) << typed;
    EXPECT_EQ(sales::nextBillNumber(db(), day, QStringLiteral("0001")), u"XS2026-12-13/00003");
}

// A code no member has (typed over, or the member deleted meanwhile)
// moves no money: the posting writes nothing.
TEST_F(Posting, AMemberCodeNoMemberHasWritesNothing)
{
    Sale s = sale("XS2026-12-13/00000", "10", "0", "0");
    s.member = QStringLiteral("100019");
    EXPECT_EQ(sales::postSale(db(), s), sales::PostOutcome::NoSuchMember);
    for (const char* table : {"销售单表", "商品销售", "会员资金"})
        EXPECT_EQ(rows(table), 0) << table;
}

TEST_F(Posting, AFailureHalfWayLeavesNoRowOfTheSale)
{
    openWith("100");
    // The account movement, the third kind of write, fails.
    testing_support::refuseWrites(db(), QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"), QStringLiteral("会员资金"),
                                  QStringLiteral("NEW.流向 = '信用消费'"));
    EXPECT_THROW(sales::postSale(db(), sale("XS2026-12-13/00000", "300", "100", "150")), db::Error);
    EXPECT_EQ(rows("销售单表"), 0);
    EXPECT_EQ(rows("商品销售"), 0);
    EXPECT_EQ(rows("会员资金"), 1);  // the deposit alone
    EXPECT_EQ(account(), money("100"));
}

TEST_F(Posting, PointsAreRecomputedFromAllLinesByEitherBasis)
{
    db().exec(QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 销量, 金额, 地址) VALUES "
                             "('OLD', '10001', 'S2', 30000, 155000, '0001')"));  // 3 × 0.5 points, 15.50 spent
    Sale s = sale("XS2026-12-13/00000", "20", "0", "20");
    s.lines = {{QStringLiteral("S1"), money("2"), money("10"), money("20")}};  // 2 × 2 points
    ASSERT_EQ(sales::postSale(db(), s), sales::PostOutcome::Posted);
    // By amount: (15.50 + 20) / 10 per point.
    EXPECT_EQ(db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料")), money("3.55"));

    db().exec(QStringLiteral("UPDATE 用户设置 SET 选择 = 1"));
    EXPECT_EQ(sales::memberPoints(db(), QStringLiteral("10001")), money("5.5"));
    // Posted by the goods' points: the new sale's own lines count, a line of
    // goods no longer on file earns nothing.
    s.bill = QStringLiteral("XS2026-12-13/00001");
    s.lines = {{QStringLiteral("S2"), money("3"), money("5"), money("15")}, {QStringLiteral("S9"), money("1"), money("5"), money("5")}};
    s.total = money("20");
    ASSERT_EQ(sales::postSale(db(), s), sales::PostOutcome::Posted);
    EXPECT_EQ(db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料")), money("7"));  // 5.5 + 3 × 0.5
    EXPECT_EQ(sales::memberPoints(db(), QStringLiteral("10001")), money("7"));
}

TEST_F(Posting, ASecondFollowUpOnTheSameDayIsSkippedNotTheSale)
{
    Sale s = sale("XS2026-12-13/00000", "10", "0", "10");
    s.followUp = true;
    ASSERT_EQ(sales::postSale(db(), s), sales::PostOutcome::Posted);
    s.bill = QStringLiteral("XS2026-12-13/00001");
    ASSERT_EQ(sales::postSale(db(), s), sales::PostOutcome::Posted);
    EXPECT_EQ(rows("联系情况"), 1);
    EXPECT_EQ(rows("销售单表"), 2);
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 联系 FROM 联系情况")), u"2026-12-16");
}

TEST_F(Posting, APointsQueryUsesTheMembersIndex)
{
    QStringList plan;
    {
        auto st = db().prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT sum(金额) FROM 商品销售 WHERE 会员 = ?"));
        st.bind(1, QStringLiteral("10001"));
        while (st.step())
            plan << st.text(st.columnCount() - 1);
    }
    EXPECT_TRUE(plan.join(u' ').contains(QStringLiteral("商品销售_hysj"))) << plan.join(u' ').toStdString();

    // A file built before the index existed gets it when the program opens it.
    db().exec(QStringLiteral("DROP INDEX 商品销售_hysj"));
    db::upgradeSchema(db());
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '商品销售_hysj'")), 1);
}

TEST_F(Posting, TheMembersStandingAndRatioAsTheTillShowsThem)
{
    // In credit: a balance, no arrears.
    openWith("100");
    sales::MemberStanding s = sales::memberStanding(db(), QStringLiteral("10001"));
    EXPECT_EQ(s.level, u"A");
    EXPECT_EQ(s.balance, money("100"));
    EXPECT_EQ(s.arrears, Currency());
    // In debt: arrears, no balance.
    db().exec(QStringLiteral("INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '信用消费', 0, 1500000)"));
    s = sales::memberStanding(db(), QStringLiteral("10001"));
    EXPECT_EQ(s.balance, Currency());
    EXPECT_EQ(s.arrears, money("50"));
    EXPECT_TRUE(sales::memberStanding(db(), QStringLiteral("99999")).level.isEmpty());

    db().exec(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '贵宾卡', 1000, 1), ('0001', '现金', 500, 1);"
                             "INSERT INTO 折价会员 (编码, 类型, 比例) VALUES ('10001', '0000', 1150)"));
    EXPECT_EQ(sales::memberRatio(db(), QStringLiteral("10001"), QStringLiteral("贵宾卡")), money("0.115"));  // his own
    EXPECT_EQ(sales::memberRatio(db(), QStringLiteral("10001"), QStringLiteral("现金")), money("0.05"));     // the method's
    EXPECT_FALSE(sales::memberRatio(db(), QStringLiteral("10001"), QStringLiteral("没有")).has_value());
    EXPECT_EQ(sales::ratioBoxText(money("0.1")), u"10%");
    EXPECT_EQ(sales::ratioBoxText(money("0.115")), u"12%");  // no 11.5% in the box: the nearer whole percent
    EXPECT_EQ(sales::ratioBoxText(money("0.114")), u"11%");
    EXPECT_EQ(sales::ratioBoxText(Currency()), u"0%");
}

// What the till showed is what is posted, or nothing is: an account another
// till changed meanwhile, or credit beyond the level's limit as stored now,
// writes nothing; a bill number the till proposed and another till took is
// replaced by the next free one, a typed one is refused.
TEST_F(Posting, TheAccountTheCreditAndTheBillNumberAreCheckedInsideThePosting)
{
    openWith("100");
    // The till showed 100 in credit; a deposit arrived since.
    db().exec(QStringLiteral("INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '存款', 100000, 0)"));
    EXPECT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", "300", "100", "200")), sales::PostOutcome::MemberChanged);
    EXPECT_EQ(rows("销售单表"), 0);
    EXPECT_EQ(account(), money("110"));

    // Level A's limit is 1,000; lowered since the till read it.
    db().exec(QStringLiteral("UPDATE 用户设置 SET \"A\" = 500000"));
    EXPECT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", "300", "110", "100")), sales::PostOutcome::OverCredit);
    EXPECT_EQ(sales::postSale(db(), sale("XS2026-12-13/00000", "300", "110", "150")), sales::PostOutcome::Posted);
    EXPECT_EQ(account(), money("-40"));

    Sale typed = sale("XS2026-12-13/00000", "10", "-40", "10");
    EXPECT_EQ(sales::postSale(db(), typed), sales::PostOutcome::DuplicateBill);
    Sale proposed = typed;
    proposed.billProposed = true;
    QString stored;
    EXPECT_EQ(sales::postSale(db(), proposed, &stored), sales::PostOutcome::Posted);
    EXPECT_EQ(stored, u"XS2026-12-13/00001");
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售 WHERE 销单 = 'XS2026-12-13/00001'")), 1);
}

// A posting sent again with its id (the answer to its COMMIT was lost) is
// stored once; so is a deposit.
TEST_F(Posting, APostingSentAgainWithItsIdIsStoredOnce)
{
    Sale s = sale("XS2026-12-13/00000", "10", "0", "10");
    s.billProposed = true;
    s.postingId = db::newPostingId();
    QString first, again;
    ASSERT_EQ(sales::postSale(db(), s, &first), sales::PostOutcome::Posted);
    EXPECT_EQ(sales::postSale(db(), s, &again), sales::PostOutcome::AlreadyPosted);
    EXPECT_EQ(again, first);
    EXPECT_EQ(rows("销售单表"), 1);
    EXPECT_EQ(rows("商品销售"), 1);

    const QString id = db::newPostingId();
    const QDate day(2026, 12, 13);
    EXPECT_EQ(sales::saveDeposit(db(), QStringLiteral("10001"), day, sales::kDeposit, money("50"), id),
              sales::DepositOutcome::Saved);
    EXPECT_EQ(sales::saveDeposit(db(), QStringLiteral("10001"), day, sales::kDeposit, money("50"), id),
              sales::DepositOutcome::AlreadySaved);
    EXPECT_EQ(account(), money("50"));
    // A refused entry keeps no id: the same id may be sent again.
    const QString refused = db::newPostingId();
    EXPECT_EQ(sales::saveDeposit(db(), QStringLiteral("10001"), day, sales::kRefund, money("80"), refused),
              sales::DepositOutcome::RefundExceedsBalance);
    EXPECT_EQ(sales::saveDeposit(db(), QStringLiteral("10001"), day, sales::kRefund, money("30"), refused),
              sales::DepositOutcome::Saved);
    EXPECT_EQ(account(), money("20"));
}

TEST_F(Posting, AProposedPreorderNumberTakenMeanwhileGivesWayATypedOneIsRefused)
{
    db().exec(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部');"
                             "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '李四')"));
    const QDate day(2026, 12, 13);
    sales::PreorderEntry e;
    e.departmentCode = QStringLiteral("0001");
    e.number = sales::nextOrderNumber(db(), day, e.departmentCode);
    e.ordered = day;
    e.delivery = day.addDays(3);
    e.member = QStringLiteral("张三");
    e.memberCode = QStringLiteral("10001");
    e.goods = QStringLiteral("苹果");
    e.goodsCode = QStringLiteral("S1");
    e.quantity = QStringLiteral("1");
    e.employee = QStringLiteral("李四");
    QString stored;
    ASSERT_EQ(sales::writePreorder(db(), e, sales::PreorderWrite::Insert, &stored), sales::PreorderOutcome::Written);
    EXPECT_EQ(stored, u"XSDD2026-12/0000");
    EXPECT_EQ(sales::writePreorder(db(), e, sales::PreorderWrite::Insert), sales::PreorderOutcome::Exists);
    e.numberProposed = true;
    e.numberDay = day;
    ASSERT_EQ(sales::writePreorder(db(), e, sales::PreorderWrite::Insert, &stored), sales::PreorderOutcome::Written);
    EXPECT_EQ(stored, u"XSDD2026-12/0001");
    EXPECT_EQ(rows("销售订单"), 2);
}

TEST(Retrying, WhatIsWorthRetryingIsRunAgainWholeAndNothingInsideATransaction)
{
    testing_support::TempDatabase t;
    db::Database& d = t.db();
    const int busy = 5;  // the file engine's code for a database another writer holds
    struct Case {
        int failures;  // how often the work fails before it succeeds
        int code;
        bool inTransaction;
        int runs;      // how often it is run
        bool thrown;
    };
    const Case cases[] = {
        {0, busy, false, 1, false},
        {2, busy, false, 3, false},
        {9, busy, false, 6, true},    // the bound: the last failure is told
        {1, 19, false, 1, true},      // a refused row is no conflict
        {1, busy, true, 1, true},     // the failure belongs to the whole open transaction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failures << " " << c.code << " " << c.inTransaction);
        int runs = 0;
        std::optional<db::Transaction> outer;
        if (c.inTransaction)
            outer.emplace(d);
        bool thrown = false;
        try {
            db::retrying(d, [&] {
                if (runs++ < c.failures)
                    throw db::Error(c.code, QStringLiteral("conflict"));
            });
        } catch (const db::Error&) {
            thrown = true;
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(thrown, c.thrown);
    }
}

// Two tills on one server: the second posting for the same member waits
// for the first and then finds the account changed; the second claim of the
// same proposed bill number waits for the first and takes the next one.
TEST_F(Posting, TwoTillsAtOnceTakeTurnsOnTheMemberAndTheBillNumber)
{
    if (db().engine() != db::Engine::Server)
        GTEST_SKIP() << "two connections at once: runs in the server run (@server)";
    db::Database other(db::Database::Server{db().serverConnection()});
    // Until the other till waits for a lock, or has finished without
    // waiting (which fails the test; no clock decides).
    const auto waitsForLock = [&](const std::atomic<bool>& finished) {
        db::Database watch(db::Database::Server{db().serverConnection()});
        while (!finished) {
            if (watch.scalar<int>(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                 "AND wait_event_type = 'Lock'")) > 0)
                return true;
            watch.exec(QStringLiteral("SELECT pg_sleep(0.01)"));
        }
        return false;
    };

    {
        db::Transaction first(db());
        ASSERT_TRUE(db::lockMember(db(), QStringLiteral("10001")));
        sales::PostOutcome outcome = sales::PostOutcome::Posted;
        std::atomic<bool> finished{false};
        std::thread second([&] {
            outcome = sales::postSale(other, sale("XS2026-12-13/00000", "10", "0", "10"));
            finished = true;
        });
        // The second waits on the member's row; this deposit lands first.
        EXPECT_TRUE(waitsForLock(finished));
        db().exec(QStringLiteral("INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '存款', 100000, 0)"));
        first.commit();
        second.join();
        EXPECT_EQ(outcome, sales::PostOutcome::MemberChanged);
    }
    EXPECT_EQ(rows("销售单表"), 0);

    {
        db::Transaction first(db());
        db().exec(QStringLiteral("INSERT INTO 销售单表 (销单, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
                                 "VALUES ('XS2026-12-13/00000', '0001', 0, 0, 0, 0, 0, 0)"));
        Sale s = sale("XS2026-12-13/00000", "10", "10", "0");
        s.billProposed = true;
        QString stored;
        sales::PostOutcome outcome = sales::PostOutcome::DuplicateBill;
        std::atomic<bool> finished{false};
        std::thread second([&] {
            outcome = sales::postSale(other, s, &stored);
            finished = true;
        });
        // It waits on the number this till holds, uncommitted.
        EXPECT_TRUE(waitsForLock(finished));
        first.commit();
        second.join();
        EXPECT_EQ(outcome, sales::PostOutcome::Posted);
        EXPECT_EQ(stored, u"XS2026-12-13/00001");
    }
    EXPECT_EQ(db().texts(QStringLiteral("SELECT 销单 FROM 商品销售")), QStringList{QStringLiteral("XS2026-12-13/00001")});
}

// A connection the server dropped between postings: the posting, which
// carries its id, is run again on a new connection, once.
TEST_F(Posting, APostingAfterADroppedConnectionIsPostedOnce)
{
    if (db().engine() != db::Engine::Server)
        GTEST_SKIP() << "a server's connection: runs in the server run (@server)";
    {
        db::Database admin(db::Database::Server{db().serverConnection()});
        testing_support::endOtherSessions(admin);
    }
    Sale s = sale("XS2026-12-13/00000", "10", "0", "10");
    s.postingId = db::newPostingId();
    EXPECT_EQ(sales::postSale(db(), s), sales::PostOutcome::Posted);
    EXPECT_EQ(rows("销售单表"), 1);
}

}  // namespace
