/*
 * Tests the method data functions of masterdata directly against a temporary database, without any
 * window. They cover how codes in 折价类型 are assigned and reused, how a ratio converts between whole
 * percents, stored units and cell text, the name check, changes found by name, and the per-member
 * rows in 折价会员 that saveMemberMethods replaces and memberMethodRows reads back. The Methods
 * fixture owns a TempDatabase per test, adds methods with an 11 percent ratio and use 1 by
 * default, and lists a member's stored rows as one string each so whole lists can be compared. The
 * MethodEntry tests need no database.
 */
#include "db/lookups.h"
#include "masterdata/methods_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

class Methods : public ::testing::Test {
protected:
    db::Database& db() { return t.db(); }

    QString add(const char16_t* name, int percent = 11, int use = 1)
    {
        // The code is left empty so addMethod assigns it, and the assigned code is what this
        // helper returns.
        return addMethod(db(), {QString(), QString::fromUtf16(name), ratioFromPercent(percent), QStringLiteral(" "), use});
    }

    // The member's stored rows as "code ratio-units note".
    QStringList stored(const QString& member)
    {
        QStringList out;
        // Ordered by rowid, the rows come back in the order they were written, which is the grid
        // order the tests expect.
        auto st = db().prepare(QStringLiteral("SELECT 类型, 比例, 说明 FROM 折价会员 WHERE 编码 = ? ORDER BY rowid"));
        st.bind(1, member);
        while (st.step())
            out << QStringLiteral("%1|%2|%3").arg(st.text(0)).arg(st.currency(1).units()).arg(st.text(2));
        return out;
    }

    testing_support::TempDatabase t;
};

TEST_F(Methods, CodesAreTheLowestFreeOneAndADeletedCodeIsReused)
{
    // Codes are four digits counting up from 0000; after 0000 is deleted the next add takes it
    // again before 0003.
    EXPECT_EQ(add(u"贵宾卡"), u"0000");
    EXPECT_EQ(add(u"现金卡"), u"0001");
    EXPECT_EQ(add(u"优惠卡"), u"0002");
    deleteMethod(db(), QStringLiteral("0000"));
    EXPECT_EQ(add(u"储值卡"), u"0000");
    EXPECT_EQ(add(u"会员卡"), u"0003");
    // The list shows the methods in the order they were entered.
    EXPECT_EQ(methodNames(db()), (QStringList{QStringLiteral("现金卡"), QStringLiteral("优惠卡"), QStringLiteral("储值卡"),
                                              QStringLiteral("会员卡")}));
    // Five adds minus one delete leave four methods.
    EXPECT_EQ(methodCount(db()), 4);
}

TEST_F(Methods, NothingIsAddedWhenEveryCodeIsTaken)
{
    // Fills all 10000 codes 0000 to 9999: for i = 7, '000' || '7' is '0007' and substr from
    // position 1 keeps it; for i = 4711, '0004711' read from position 4 gives '4711'.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                             "INSERT INTO 折价类型 (编码, 类型, 比例, 说明, 用途) "
                             "SELECT substr('000' || CAST(i AS TEXT), length(CAST(i AS TEXT))), 'm' || i, 0, ' ', 1 FROM n"));
    // With no free code the add returns an empty string and stores nothing.
    EXPECT_EQ(add(u"最后一种"), QString());
    EXPECT_EQ(methodCount(db()), 10000);
    EXPECT_FALSE(findMethodByName(db(), QStringLiteral("最后一种")));

    // One free code in the middle is found.
    deleteMethod(db(), QStringLiteral("4711"));
    EXPECT_EQ(add(u"最后一种"), u"4711");
}

TEST(MethodEntry, RatiosAreExactFractionsShownAsWholePercents)
{
    // One percent is 100 units, so 11% is 1100 and 99% is 9900.
    EXPECT_EQ(ratioFromPercent(11).units(), 1100);
    EXPECT_EQ(ratioFromPercent(0).units(), 0);
    EXPECT_EQ(ratioFromPercent(99).units(), 9900);
    EXPECT_EQ(percentText(Currency::fromUnits(1100)), u"11");
    EXPECT_EQ(db::lookup::ratioText(Currency::fromUnits(1100)), u"11%");
    EXPECT_EQ(db::lookup::ratioText(Currency::fromUnits(9500)), u"95%");

    const struct {
        const char16_t* cell;
        std::optional<std::int64_t> units;
    } cells[] = {
        {u"11%", 1100}, {u" 95% ", 9500}, {u"0%", 0}, {u"9.5%", 950}, {u"%", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(QString::fromUtf16(c.cell).toStdString());
        const auto r = ratioFromCell(QString::fromUtf16(c.cell));
        ASSERT_EQ(r.has_value(), c.units.has_value());
        if (r) {
            EXPECT_EQ(r->units(), *c.units);
        }
    }
}

TEST(MethodEntry, NeedsTwoCharactersAndABlankDescription)
{
    QString name = QStringLiteral(" 卡 ");
    QString description = QStringLiteral(" x ");
    // The check trims both strings in place, so they are changed even though one character is
    // refused.
    EXPECT_FALSE(checkMethodName(name, description));
    EXPECT_EQ(name, u"卡");
    EXPECT_EQ(description, u"x");

    name = QStringLiteral(" 贵宾卡 ");
    description = QStringLiteral("   ");
    EXPECT_TRUE(checkMethodName(name, description));
    EXPECT_EQ(name, u"贵宾卡");
    // A blank description becomes a single space rather than an empty string.
    EXPECT_EQ(description, u" ");
}

TEST_F(Methods, ChangeFindsTheMethodByNameAndKeepsTheName)
{
    add(u"贵宾卡", 11, 1);
    // The empty code is not used; the method is found by its name and keeps code 0000 while ratio,
    // description and use change.
    EXPECT_TRUE(updateMethod(db(), {QString(), QStringLiteral("贵宾卡"), ratioFromPercent(20), QStringLiteral("八折"), 0}));
    const auto m = findMethodByName(db(), QStringLiteral("贵宾卡"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->code, u"0000");
    EXPECT_EQ(m->ratio.units(), 2000);
    EXPECT_EQ(m->description, u"八折");
    EXPECT_EQ(m->use, 0);

    // A changed name is a method that does not exist.
    EXPECT_FALSE(updateMethod(db(), {QString(), QStringLiteral("金卡"), ratioFromPercent(5), QStringLiteral(" "), 1}));
    EXPECT_EQ(findMethodByName(db(), QStringLiteral("贵宾卡"))->ratio.units(), 2000);
}

TEST_F(Methods, MemberRowsSaveUpToTheFirstIncompleteRow)
{
    add(u"贵宾卡", 11);
    add(u"现金卡", 5);
    add(u"优惠卡", 20);
    const QString member = QStringLiteral("10001");
    // The note's surrounding blanks are trimmed when stored, and an empty note is stored as a
    // single space.
    const MemberMethodRow vip{QStringLiteral("贵宾卡"), QStringLiteral("95%"), QStringLiteral(" 生日 ")};
    const MemberMethodRow cash{QStringLiteral("现金卡"), QStringLiteral("3%"), QString()};
    const MemberMethodRow bonus{QStringLiteral("优惠卡"), QStringLiteral("20%"), QString()};

    const struct {
        const char* what;
        std::vector<MemberMethodRow> grid;
        QStringList expected;
    } cases[] = {
        {"two rows then an empty one",
         {vip, cash, {}, bonus},
         {QStringLiteral("0000|9500|生日"), QStringLiteral("0001|300| ")}},
        {"a method without a ratio ends the list",
         {vip, {QStringLiteral("现金卡"), QString(), QString()}, bonus},
         {QStringLiteral("0000|9500|生日")}},
        {"the empty method in row 1 leaves no rows", {{QString(), QStringLiteral("11%"), QString()}, vip}, {}},
        {"a method no longer known is stored under the blank code",
         {{QStringLiteral("旧卡"), QStringLiteral("7%"), QString()}},
         {QStringLiteral(" |700| ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from three stored rows, so a shorter result proves the rows were
        // replaced rather than added to.
        saveMemberMethods(db(), member, {vip, cash, bonus});
        // The returned count is the number of rows written.
        EXPECT_EQ(saveMemberMethods(db(), member, c.grid), static_cast<int>(c.expected.size()));
        EXPECT_EQ(stored(member), c.expected);
    }
}

TEST_F(Methods, TheSameMethodTwiceChangesNothing)
{
    add(u"贵宾卡", 11);
    add(u"现金卡", 5);
    const QString member = QStringLiteral("10001");
    saveMemberMethods(db(), member, {{QStringLiteral("现金卡"), QStringLiteral("3%"), QString()}});
    const QStringList before = stored(member);

    const std::vector<MemberMethodRow> twice = {{QStringLiteral("贵宾卡"), QStringLiteral("90%"), QString()},
                                                {QStringLiteral("贵宾卡"), QStringLiteral("80%"), QString()}};
    // Two rows naming the same method make the save throw, and the member's earlier row is still
    // there afterwards.
    EXPECT_THROW(saveMemberMethods(db(), member, twice), db::Error);
    EXPECT_EQ(stored(member), before);
}

TEST_F(Methods, MemberRowsShowTheirOwnRatioAndTheNameOfTheMethod)
{
    add(u"贵宾卡", 11);
    add(u"现金卡", 5);
    const QString member = QStringLiteral("10001");
    saveMemberMethods(db(), member,
                      {{QStringLiteral("现金卡"), QStringLiteral("95%"), QStringLiteral("老顾客")},
                       {QStringLiteral("贵宾卡"), QStringLiteral("11%"), QString()}});
    // Another member's rows are not his.
    saveMemberMethods(db(), QStringLiteral("10002"), {{QStringLiteral("贵宾卡"), QStringLiteral("50%"), QString()}});

    auto rows = memberMethodRows(db(), member);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].method, u"现金卡");
    EXPECT_EQ(rows[0].ratio, u"95%");  // his own, not the method's 5%
    EXPECT_EQ(rows[0].note, u"老顾客");
    EXPECT_EQ(rows[1].ratio, u"11%");
    // The method's own ratio is still 5%; the member's row holds 95% independently.
    EXPECT_EQ(db::lookup::FindZheJiaBl(db(), QStringLiteral("现金卡")), u"5%");

    // A deleted method leaves the member's row, which then has no name.
    deleteMethod(db(), QStringLiteral("0001"));
    rows = memberMethodRows(db(), member);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].method, u" ");
}

}  // namespace
