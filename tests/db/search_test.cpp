/*
 * Tests findMembers and findGoods, which match typed text as a substring, and memberList and
 * goodsList, which list rows in code order. The fixture's member and goods helpers insert one row
 * through a prepared statement. They bind NULL for any field left null or unset, so tests can tell
 * a never-set field from an empty one. Results come back as hit structs; codes() collects their
 * code fields, so most checks compare just the ordered list of codes.
 */
#include "db/search.h"

#include "db/database.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using testing_support::TempDatabase;

class Search : public ::testing::Test {
protected:
    // phone is required but may be a null QString. Address defaults to null, and points to no
    // value, and each becomes a bound NULL.
    void member(const char16_t* code, const char16_t* name, const QString& phone, const QString& address = {},
                std::optional<Currency> points = {})
    {
        db::Statement st = t.db().prepare(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 电话, 地址, 消费) VALUES (?, ?, ?, ?, ?)"));
        st.bind(1, code).bind(2, name);
        phone.isNull() ? st.bindNull(3) : st.bind(3, phone);
        address.isNull() ? st.bindNull(4) : st.bind(4, address);
        points ? st.bind(5, *points) : st.bindNull(5);
        st.exec();
    }

    void goods(const char16_t* code, const char16_t* name, const QString& guige = {}, const QString& origin = {},
               std::optional<Currency> price = {}, std::optional<Currency> points = {})
    {
        db::Statement st = t.db().prepare(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 规格, 产地, 售价, 点数) VALUES (?, ?, ?, ?, ?, ?)"));
        st.bind(1, code).bind(2, name);
        guige.isNull() ? st.bindNull(3) : st.bind(3, guige);
        origin.isNull() ? st.bindNull(4) : st.bind(4, origin);
        price ? st.bind(5, *price) : st.bindNull(5);
        points ? st.bind(6, *points) : st.bindNull(6);
        st.exec();
    }

    // Generic over the hit type: it takes any range whose elements have a code, keeping result
    // order.
    static QStringList codes(const auto& hits)
    {
        QStringList out;
        for (const auto& h : hits)
            out += h.code;
        return out;
    }

    TempDatabase t;
};

// Hits come grouped by where the text matched: code first, then telephone, then name. A member
// matching in more than one group appears once, in the earliest. For 1001, H1001 matches by code
// (its telephone too), H3003 by telephone and H2002 by name. The typed text is trimmed, and %, _
// and backslash match only themselves.
TEST_F(Search, MembersByCodeThenTelephoneThenNameEachOnce)
{
    // Entered out of code order, so that code order and entry order differ.
    member(u"H3003", u"王五", QStringLiteral("1001999"));
    member(u"H1001", u"张三", QStringLiteral("5551001"));   // code and telephone both hold 1001
    member(u"H2002", u"李1001", QStringLiteral("5552002"));
    member(u"H4004", u"50%折", QStringLiteral("5554004"));
    member(u"H5005", u"50折扣", QStringLiteral("5555005"));
    member(u"H_606", u"张'三", QString());                   // no telephone
    member(u"HX607", u"赵六", QStringLiteral("5557007"));
    member(u"H8008", u"甲\\乙", QStringLiteral("5558008"));

    struct Case {
        const char16_t* typed;
        QStringList expected;
    };
    // One database for all cases: each search starts from an emptied scratch table.
    const Case cases[] = {
        {u"1001", {u"H1001"_s, u"H3003"_s, u"H2002"_s}},
        {u"  王五 ", {u"H3003"_s}},
        {u"50%", {u"H4004"_s}},       // "%" is a percent sign, not "anything"
        {u"_6", {u"H_606"_s}},        // "_" is an underscore, not "any one character"
        {u"张'三", {u"H_606"_s}},
        {u"\\", {u"H8008"_s}},
        {u"h10", {u"H1001"_s}},       // letters match either case
        {u"不存在", {}},
        {u"李", {u"H2002"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        const auto hits = db::findMembers(t.db(), QString::fromUtf16(c.typed));
        EXPECT_EQ(codes(hits), c.expected);
    }

    // A name prefix ending in a quote still finds H_606, and its NULL telephone comes back as an
    // empty string.
    const auto one = db::findMembers(t.db(), QStringLiteral("张'"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, u"张'三");
    EXPECT_EQ(one[0].phone, u"");
}

// Text of only spaces trims to empty and returns both members, H2002 included though its telephone
// is NULL.
TEST_F(Search, EmptyTextFindsEveryMemberWithTheField)
{
    member(u"H1001", u"张三", QStringLiteral("5551001"));
    member(u"H2002", u"李四", QString());
    EXPECT_EQ(codes(db::findMembers(t.db(), QStringLiteral("   "))), (QStringList{u"H1001"_s, u"H2002"_s}));
}

// The long form trims the stored address, so ' 东街1号 ' comes back as 东街1号, and reads a NULL address
// as empty and NULL points as zero. Searching "1" matches both members in more than one field yet
// gives two hits.
TEST_F(Search, MemberLongFormCarriesAddressAndPoints)
{
    member(u"H1001", u"张三", QStringLiteral("5551001"), QStringLiteral(" 东街1号 "), Currency::fromUnits(125000));
    member(u"H1002", u"张四", QStringLiteral("5551002"));  // address and points never set
    const auto hits = db::findMembers(t.db(), QStringLiteral("张"), db::MemberForm::Long);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].address, u"东街1号");
    EXPECT_EQ(hits[0].points, Currency::fromUnits(125000));
    EXPECT_EQ(hits[1].address, u"");
    EXPECT_TRUE(hits[1].points.isZero());
    // The same member through code and name is still one hit in the long form.
    EXPECT_EQ(db::findMembers(t.db(), QStringLiteral("1"), db::MemberForm::Long).size(), 2u);
}

// S01 puts S0100, matched by code, before S0002, matched by name, even though S0002 sorts first by
// code. S_1 finds nothing because the underscore is literal.
TEST_F(Search, GoodsByCodeThenName)
{
    goods(u"S0002", u"苹果S01");
    goods(u"S0100", u"香蕉");
    goods(u"X0001", u"梨");
    EXPECT_EQ(codes(db::findGoods(t.db(), QStringLiteral("S01"))), (QStringList{u"S0100"_s, u"S0002"_s}));
    EXPECT_EQ(codes(db::findGoods(t.db(), QStringLiteral("梨"))), QStringList{u"X0001"_s});
    EXPECT_TRUE(db::findGoods(t.db(), QStringLiteral("S_1")).empty());
}

// The price form trims 规格 ('500克 ' gives 500克) and turns NULL 规格, 售价 and 点数 into an empty string
// and zeros.
TEST_F(Search, GoodsPriceFormFindsGoodsWithoutPriceOrPoints)
{
    goods(u"S0001", u"苹果", QStringLiteral("500克 "), QStringLiteral("烟台"), Currency::fromInt(12), Currency::fromInt(3));
    goods(u"S0002", u"苹果汁");  // 规格, 产地, 售价 and 点数 never set
    const auto hits = db::findGoods(t.db(), QStringLiteral("苹果"), db::GoodsForm::Price);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].guige, u"500克");
    EXPECT_EQ(hits[0].origin, u"烟台");
    EXPECT_EQ(hits[0].price, Currency::fromInt(12));
    EXPECT_EQ(hits[0].points, Currency::fromInt(3));
    EXPECT_EQ(hits[1].code, u"S0002");
    EXPECT_EQ(hits[1].guige, u"");
    EXPECT_TRUE(hits[1].price.isZero());
    EXPECT_TRUE(hits[1].points.isZero());
}

// Rows go in out of code order. Each list row is {code, name}, and an emptied table gives an empty
// list.
TEST_F(Search, ListsAreOrderedByCode)
{
    member(u"H2", u"乙", QString());
    member(u"H1", u"甲", QString());
    goods(u"S9", u"九");
    goods(u"S1", u"一");
    const auto members = db::memberList(t.db());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], (QStringList{u"H1"_s, u"甲"_s}));
    EXPECT_EQ(db::goodsList(t.db()).front(), (QStringList{u"S1"_s, u"一"_s}));
    t.db().exec(QStringLiteral("DELETE FROM 商品资料"));
    EXPECT_TRUE(db::goodsList(t.db()).empty());
}

// containsPattern puts a backslash before %, _ and backslash and wraps the result in %: a%b_c\d
// becomes %a\%b\_c\\d%. A null string gives just %%, which matches everything.
TEST(ContainsPattern, EscapesTheWildcardsAndTheEscape)
{
    EXPECT_EQ(db::containsPattern(QStringLiteral("a%b_c\\d")), QStringLiteral("%a\\%b\\_c\\\\d%"));
    EXPECT_EQ(db::containsPattern(QString()), QStringLiteral("%%"));
}

}  // namespace
