/*
 * Tests the db::lookup helpers against rows seeded in SetUp. They cover finds from code to name
 * and from name to code with their not-found messages, the 折价类型 finders, the member level, the
 * split of 会员资金 into credit and debt, the empty-table checks, and the string routines PadCode and
 * LeadingCode. gtest builds the fixture anew for each test, so each test gets its own
 * TempDatabase, and rows one test adds never reach another. Most tests walk a table of cases under
 * SCOPED_TRACE, so a failing row names its input.
 */
#include "db/lookups.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using db::lookup::Check;
using db::lookup::Key;
using testing_support::TempDatabase;

namespace {

class Lookups : public ::testing::Test {
protected:
    // Seeds one row per looked-up table, plus namesake pairs whose later row has the lower code,
    // so a find that sorted by code would pick the wrong one. The doubled quote in '张''三' stores a
    // single quote, which the 张'三 cases then look up.
    void SetUp() override
    {
        auto& d = t.db();
        d.exec(QStringLiteral(
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y01', '李四');"
            "INSERT INTO 会员资料 (编码, 姓名, 等级) VALUES ('0001', '张''三', 'b');"
            "INSERT INTO 商品资料 (编码, 名称) VALUES ('S01', '茶叶');"
            // Namesakes: the one entered first is found, whatever its code.
            "INSERT INTO 会员资料 (编码, 姓名, 等级) VALUES ('0019', '王五', 'a');"
            "INSERT INTO 会员资料 (编码, 姓名, 等级) VALUES ('0018', '王五', 'a');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y19', '赵六');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y18', '赵六');"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '九五折', 9500, 1);"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0001', '会员价', 1150, 1);"));
    }
    TempDatabase t;
};

// Each case runs find one way and then checks notFoundMessage for the same key even when the value
// was found, because the message depends only on the key. For example, BmName with 0002 finds
// nothing and still expects the 销售部门 message.
TEST_F(Lookups, CodeAndNameLookups)
{
    struct Case {
        Key key;
        const char16_t* value;
        const char16_t* found;  // nullptr: not found
        const char16_t* message;
    };
    // The 王五 and 赵六 rows expect 0019 and Y19, the codes entered first, not the lower 0018 and Y18.
    const Case cases[] = {
        {Key::BmCode, u"门市部", u"0001", u"该销售部门系统没有登录"},
        {Key::BmName, u"0001", u"门市部", u"该销售部门系统没有登录"},
        {Key::BmName, u"0002", nullptr, u"该销售部门系统没有登录"},
        {Key::YgCode, u"李四", u"Y01", u"该员工资料系统没有登录"},
        {Key::YgName, u"Y02", nullptr, u"该员工资料系统没有登录"},
        {Key::HyCode, u"张'三", u"0001", u"该会员资料系统没有登录"},
        {Key::HyName, u"0001", u"张'三", u"该会员资料系统没有登录"},
        {Key::HyCode, u"王五", u"0019", u"该会员资料系统没有登录"},
        {Key::YgCode, u"赵六", u"Y19", u"该员工资料系统没有登录"},
        {Key::HyName, u"9999", nullptr, u"该会员资料系统没有登录"},
        {Key::SpCode, u"茶叶", u"S01", u"该商品资料系统没有登录"},
        {Key::SpName, u"S02", nullptr, u"该商品资料系统没有登录"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf16(c.value);
        SCOPED_TRACE(value.toStdString());
        const auto got = db::lookup::find(t.db(), c.key, value);
        if (c.found) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, QString::fromUtf16(c.found));
        } else {
            EXPECT_FALSE(got.has_value());
        }
        EXPECT_EQ(db::lookup::notFoundMessage(c.key), QString::fromUtf16(c.message));
    }
}

// The stored 比例 values 9500 and 1150 come out as 95% and 11.5%, with trailing zeros dropped, and
// ratioText turns 0.11 into 11%. A missing type gives 0% from the ratio finder, while the code and
// name finders give a single space, not an empty string.
TEST_F(Lookups, ConsumptionMethods)
{
    auto& d = t.db();
    EXPECT_EQ(db::lookup::FindZheJiaBl(d, QStringLiteral("九五折")), u"95%");
    EXPECT_EQ(db::lookup::FindZheJiaBl(d, QStringLiteral("会员价")), u"11.5%");
    EXPECT_EQ(db::lookup::FindZheJiaBl(d, QStringLiteral("没有")), u"0%");
    EXPECT_EQ(db::lookup::FindZheJiaCode(d, QStringLiteral("会员价")), u"0001");
    EXPECT_EQ(db::lookup::FindZheJiaCode(d, QStringLiteral("没有")), u" ");
    EXPECT_EQ(db::lookup::FindZheJiaName(d, QStringLiteral("0000")), u"九五折");
    EXPECT_EQ(db::lookup::FindZheJiaName(d, QStringLiteral("0009")), u" ");
    EXPECT_EQ(db::lookup::ratioText(*Currency::parse(u"0.11")), u"11%");
}

// FindHyDj returns the stored level upper-cased, so 'b' gives B, and returns a single space for an
// unknown member.
TEST_F(Lookups, MemberLevelAndBalanceSplit)
{
    auto& d = t.db();
    EXPECT_EQ(db::lookup::FindHyDj(d, QStringLiteral("0001")), u"B");
    EXPECT_EQ(db::lookup::FindHyDj(d, QStringLiteral("0002")), u" ");

    const QString fund = QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, ?, ?, ?, ?)");
    // deposits 100.00, purchases 250.50: a debt of 150.50
    d.execute(fund, u"0001", QDate(2026, 1, 1), u"充值", Currency::fromInt(100), Currency());
    d.execute(fund, u"0001", QDate(2026, 1, 2), u"消费", Currency(), *Currency::parse(u"250.50"));
    // deposits 1234.5, nothing spent
    d.execute(fund, u"0002", QDate(2026, 1, 1), u"充值", *Currency::parse(u"1234.5"), Currency());
    // exactly even
    d.execute(fund, u"0003", QDate(2026, 1, 1), u"充值", Currency::fromInt(10), Currency());
    d.execute(fund, u"0003", QDate(2026, 1, 2), u"消费", Currency(), Currency::fromInt(10));

    struct Case {
        const char16_t* code;
        const char16_t* credit;
        const char16_t* debt;
    };
    // Credit and debt are the two sides of deposits minus purchases, and in every case here at
    // most one is non-zero. 100.00 less 250.50 gives debt 150.50 and credit 0.00. 1234.5 with
    // nothing spent gives credit 1,234.50, with a group separator and two decimals. A member with
    // no rows reads 0.00 for both.
    const Case cases[] = {
        {u"0001", u"0.00", u"150.50"},
        {u"0002", u"1,234.50", u"0.00"},
        {u"0003", u"0.00", u"0.00"},
        {u"0004", u"0.00", u"0.00"},  // no rows at all
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(db::lookup::FindHyZiJin(d, code), QString::fromUtf16(c.credit));
        EXPECT_EQ(db::lookup::FindHyQianKuan(d, code), QString::fromUtf16(c.debt));
    }
}

// checkMessage gives no value while the table has rows. Check pairs sharing 销售部门 or 折价类型 expect
// different messages, so the text follows the check, not the table.
TEST_F(Lookups, ChecksRefuseOnlyEmptyTables)
{
    struct Case {
        Check check;
        const char* emptyTable;
        const char16_t* message;
    };
    const Case cases[] = {
        {Check::Hyzl, "会员资料", u"会员资料没有登录，功能不能使用"},
        {Check::Ygzl, "员工资料", u"员工资料没有登录，功能不能使用"},
        {Check::Spzl, "商品资料", u"商品资料没有登录，功能不能使用"},
        {Check::Xsbm, "销售部门", u"销售部门资料没有登录，功能不能使用"},
        {Check::Zjlx, "折价类型", u"会员消费方式没有登录，功能不能使用"},
        {Check::Ywbm, "销售部门", u"业务部门资料没有登录，功能不能使用"},
        {Check::Xffs, "折价类型", u"消费方式资料没有登录，功能不能使用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emptyTable);
        EXPECT_FALSE(db::lookup::checkMessage(t.db(), c.check).has_value());
        db::Transaction tx(t.db());
        t.db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(c.emptyTable)));
        EXPECT_EQ(db::lookup::checkMessage(t.db(), c.check), QString::fromUtf16(c.message));
        // rolled back: the next case starts with every table filled
    }
}

// PadCode left-pads with zeros to four digits, so 42 gives 0042. Both 10000 and 42000 give an
// empty string instead of a five-digit code.
TEST(SmallRoutines, PadCode)
{
    const std::pair<int, const char16_t*> cases[] = {
        {0, u"0000"}, {7, u"0007"}, {42, u"0042"}, {420, u"0420"}, {4200, u"4200"}, {9999, u"9999"}, {10000, u""}, {42000, u""},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(db::PadCode(n), QString::fromUtf16(text)) << n;
}

// LeadingCode returns the first run of non-space characters, cut to ten characters: ABCDEFGHIJKL
// gives ABCDEFGHIJ. It also trims its argument in place, so '   X9 Y' yields X9 and leaves the
// variable holding 'X9 Y'.
TEST(SmallRoutines, LeadingCodeTrimsInPlace)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"0012 张三", u"0012"},
        {u"ABCDEFGHIJKL", u"ABCDEFGHIJ"},
        {u"   X9 Y", u"X9"},
        {u"", u""},
    };
    for (const auto& [in, out] : cases) {
        QString text = QString::fromUtf16(in);
        EXPECT_EQ(db::LeadingCode(text), QString::fromUtf16(out));
        EXPECT_EQ(text, QString::fromUtf16(in).trimmed());
    }
}

}  // namespace
