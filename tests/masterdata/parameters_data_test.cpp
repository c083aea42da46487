/*
 * Tests the parameter data layer against a temporary database: reading and saving the single
 * settings row in 用户设置, the per-box checks run on Enter, the ordered checks run on save, the
 * rounding of points by amount, and the member points recomputation HydSjs. Each fixture owns a
 * fresh TempDatabase, so tests share no rows. The Recompute fixture seeds members, goods and sale
 * lines before each test and reads each member's 消费 back to see what HydSjs wrote.
 */
#include "masterdata/parameters_data.h"
#include "support/money.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

using testing_support::money;

class ParametersTable : public ::testing::Test {
protected:
    db::Database& db() { return t.db(); }
    // Counts the rows of the settings table, which repeated saves must keep at one.
    int rows() { return db().scalar<int>(QStringLiteral("SELECT count(*) FROM 用户设置")); }
    testing_support::TempDatabase t;
};

TEST_F(ParametersTable, SavingAddsTheRowOnceAndThenEditsIt)
{
    // On a fresh database the settings table is empty, so the read gives a result that tests
    // false.
    EXPECT_FALSE(readParameters(db()));

    Parameters p;
    p.contactDays = 7;
    p.preorderDays = 90;
    p.birthdayDays = 30;
    p.limitA = money("1000");
    p.limitB = money("500.5");
    p.limitC = money("0");
    p.amountPerPoint = money("10");
    p.pointsPerPercent = money("100");
    p.maxDiscount = kMaxDiscount;
    p.byGoods = 1;
    p.billWidth = 100;
    p.freeRatio = 0;
    saveParameters(db(), p);
    p.limitC = money("12.34");
    // The second save, with only limitC changed, must update the row the first save created rather
    // than add another one.
    saveParameters(db(), p);
    EXPECT_EQ(rows(), 1);

    const auto back = readParameters(db());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->contactDays, 7);
    EXPECT_EQ(back->preorderDays, 90);
    EXPECT_EQ(back->birthdayDays, 30);
    EXPECT_EQ(back->limitA, money("1000"));
    EXPECT_EQ(back->limitB, money("500.5"));
    EXPECT_EQ(back->limitC, money("12.34"));
    EXPECT_EQ(back->amountPerPoint, money("10"));
    EXPECT_EQ(back->pointsPerPercent, money("100"));
    // kMaxDiscount reads back as 2000 units, the same value the window tests expect in the 限额
    // column.
    EXPECT_EQ(back->maxDiscount.units(), 2000);
    EXPECT_EQ(back->byGoods, 1);
    EXPECT_EQ(back->billWidth, 100);
    EXPECT_EQ(back->freeRatio, 0);

    // A row whose 计算 was never set lets the cashier choose freely.
    db().exec(QStringLiteral("UPDATE 用户设置 SET 计算 = NULL"));
    // A stored 0 reads back as 0, but a NULL reads back as 1, so NULL is not treated like zero
    // here.
    EXPECT_EQ(readParameters(db())->freeRatio, 1);
}

TEST(ParameterChecks, EnterRefusesWhatTheBoxCannotHold)
{
    // Hwxs and Hwzj must be above zero, while the A, B and C limits need only be at least zero, so
    // "0" passes for Akje but fails for Hwxs; text that does not parse, including an empty box,
    // gets the generic 内容输入错误, and comma-grouped text such as 1,000.00 parses.
    const struct {
        ParamBox box;
        const char16_t* text;
        const char16_t* message;  // nullptr: passes
    } cases[] = {
        {ParamBox::Hwxs, u"abc", u"内容输入错误"},
        {ParamBox::Hwxs, u"0", u"销售金额不能小于或等于零"},
        {ParamBox::Hwxs, u"-1", u"销售金额不能小于或等于零"},
        {ParamBox::Hwxs, u"0.01", nullptr},
        {ParamBox::Hwzj, u"1,000.00", nullptr},
        {ParamBox::Hwzj, u"0.00", u"会员消费积点累计不能小于或等于零"},
        {ParamBox::Akje, u"0", nullptr},
        {ParamBox::Bkje, u"-0.01", u"会员信用消费限额不能小于零"},
        {ParamBox::Ckje, u"", u"内容输入错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // An empty result means the box accepts the text; otherwise it holds the warning to show.
        const auto m = enterMessage(c.box, QString::fromUtf16(c.text));
        if (!c.message)
            EXPECT_FALSE(m.has_value());
        else
            EXPECT_EQ(m.value_or(QString()), QString::fromUtf16(c.message));
    }
}

TEST(ParameterChecks, SaveChecksInOrderAndNamesTheBox)
{
    // A baseline that passes every check, so each case below fails only because of the fields its
    // change touches.
    const ParameterTexts good{QStringLiteral("10.00"), QStringLiteral("100.00"), QStringLiteral("0.00"),
                              QStringLiteral("0.00"), QStringLiteral("0.00")};
    EXPECT_FALSE(saveCheck(good));

    const struct {
        const char* what;
        // Each change is a captureless lambda, which converts to this plain function pointer.
        void (*change)(ParameterTexts&);
        ParamBox box;
        const char16_t* message;
    } cases[] = {
        {"amount not numeric", [](ParameterTexts& t) { t.hwxs = QStringLiteral("x"); }, ParamBox::Hwxs, u"商品销售金额输入错误"},
        {"amount zero", [](ParameterTexts& t) { t.hwxs = QStringLiteral("0.00"); }, ParamBox::Hwxs,
         u"商品销售金额不能输入小于或等于零的数字"},
        {"points not numeric", [](ParameterTexts& t) { t.hwzj.clear(); }, ParamBox::Hwzj, u"用户积点数量输入错误"},
        {"points zero", [](ParameterTexts& t) { t.hwzj = QStringLiteral("0"); }, ParamBox::Hwzj,
         u"用户积点数量不能输入小于或等于零的数字"},
        {"A not numeric", [](ParameterTexts& t) { t.akje = QStringLiteral("一百"); }, ParamBox::Akje, u"用户信用等级输入错误"},
        {"B negative", [](ParameterTexts& t) { t.bkje = QStringLiteral("-5"); }, ParamBox::Bkje,
         u"用户信用等级限额不能输入小于零的数字"},
        {"C negative", [](ParameterTexts& t) { t.ckje = QStringLiteral("-0.01"); }, ParamBox::Ckje,
         u"用户信用等级限额不能输入小于零的数字"},
        {"the first fault wins", [](ParameterTexts& t) { t.ckje = QStringLiteral("-1"); t.hwzj = QStringLiteral("0"); },
         ParamBox::Hwzj, u"用户积点数量不能输入小于或等于零的数字"},
    };
    // The checks run Hwxs, Hwzj, Akje, Bkje, Ckje in that order; when two boxes are wrong, as in
    // the last case, the failure names the earlier box and gives its message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the baseline, so changes never carry over between
        // cases.
        ParameterTexts t = good;
        c.change(t);
        const auto f = saveCheck(t);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->box, c.box);
        EXPECT_EQ(f->message, QString::fromUtf16(c.message));
    }
}

TEST(PointsByAmount, RoundsOnceToTwoDecimals)
{
    // pointsByAmount divides the total by the amount per point and rounds the quotient once to two
    // places, half away from zero: 1 ÷ 3 = 0.333… gives 0.33, 2 ÷ 3 gives 0.67, and 0.05 ÷ 10 =
    // 0.005 gives 0.01.
    const struct {
        const char* total;
        const char* perPoint;
        const char* points;
    } cases[] = {
        {"100", "10", "10"},
        {"1", "3", "0.33"},
        {"2", "3", "0.67"},
        {"0.05", "10", "0.01"},         // half away from zero
        {"-0.05", "10", "-0.01"},
        {"0.0499", "10", "0"},          // 0.00499: rounding to four places first would give 0.01
        {"100.0499", "10", "10"},
        {"123.4567", "0.5", "246.91"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(pointsByAmount(money(c.total), money(c.perPoint)), money(c.points));
    }
}

// Members M1 to M4 start with 1, 2, 7 and 9 points; M1 has two sale lines, M2 one, M3 none, and M4
// only a line for G9, which is never added to 商品资料.
class Recompute : public ParametersTable {
protected:
    void SetUp() override
    {
        for (const auto& [code, points] : {std::pair{"M1", "1"}, std::pair{"M2", "2"}, std::pair{"M3", "7"},
                                           std::pair{"M4", "9"}})
            db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES (?, ?, ?)"), QString::fromLatin1(code),
                         QStringLiteral("会员"), money(points));
        goods("G1", "1.5");
        goods("G2", "0.3333");
        sale("M1", "G1", "2", "100");
        sale("M1", "G2", "3", "0.05");
        sale("M2", "G1", "1", "100.0499");
        sale("M4", "G9", "5", "10");  // goods no longer on file
    }

    void goods(const char* code, const char* points)
    {
        db().execute(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 点数) VALUES (?, ?, ?)"), QString::fromLatin1(code),
                     QStringLiteral("商品"), money(points));
    }

    void sale(const char* member, const char* goods, const char* qty, const char* amount)
    {
        // Each sale line gets its own bill number: XS1, XS2 and so on.
        ++m_bill;
        db().execute(QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 销量, 金额, 地址) VALUES (?, ?, ?, ?, ?, '0000')"),
                     QStringLiteral("XS%1").arg(m_bill), QString::fromLatin1(member), QString::fromLatin1(goods),
                     money(qty), money(amount));
    }

    Currency points(const char* member)
    {
        return db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = ?"), QString::fromLatin1(member));
    }

    int m_bill = 0;
};

TEST_F(Recompute, ByTheGoodsPoints)
{
    // By goods, a member's points become the sum of 销量 × the goods' 点数 over lines whose goods
    // still exist; only M1 and M2 are rewritten, and that count of 2 is returned.
    EXPECT_EQ(HydSjs(db(), true, money("10")), 2);
    EXPECT_EQ(points("M1"), money("3.9999"));  // 2 × 1.5 + 3 × 0.3333
    EXPECT_EQ(points("M2"), money("1.5"));
    EXPECT_EQ(points("M3"), money("7"));  // no sale lines
    EXPECT_EQ(points("M4"), money("9"));  // only lines of goods gone
}

TEST_F(Recompute, ByTheAmountSpent)
{
    // By amount, the goods table plays no part, so M4's line counts as well (10 ÷ 10 = 1) and
    // three members are rewritten; M3, with no lines, keeps its 7.
    EXPECT_EQ(HydSjs(db(), false, money("10")), 3);
    // M1 spent 100 + 0.05 = 100.05, and the single rounding of 10.005 gives 10.01.
    EXPECT_EQ(points("M1"), money("10.01"));  // 100.05 ÷ 10 = 10.005
    EXPECT_EQ(points("M2"), money("10"));     // 100.0499 ÷ 10 = 10.00499
    EXPECT_EQ(points("M3"), money("7"));
    EXPECT_EQ(points("M4"), money("1"));
}

}  // namespace
