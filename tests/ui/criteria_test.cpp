/*
 * Tests ui::Criteria and the sort helpers against a members table seeded with four rows. Each test
 * builds a Criteria, and codes() appends its where() clause to a SELECT, binds its values with
 * bind() and returns the matching 编码 values, ordered by code unless another ORDER BY is passed.
 * The rows probe edge cases: a literal % and _ in addresses, an apostrophe in a name, a NULL
 * address, a missing birthday, and zero and negative amounts.
 */
#include "db/database.h"
#include "ui/criteria.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

class CriteriaOnMembers : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& d = t.db();
        const QString insert = QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 地址, 生日, 消费) VALUES (?, ?, ?, ?, ?)");
        d.execute(insert, u"0001", u"张三", u"北京100%大街", QDate(1980, 5, 7), *Currency::parse(u"10.5"));
        d.execute(insert, u"0002", u"张三丰", u"上海_路", QDate(1990, 1, 1), *Currency::parse(u"200"));
        // Row 0003 has a NULL address and a default Currency, which the amount range counts as
        // zero.
        d.execute(insert, u"0003", u"O'Brien", nullptr, QDate(2000, 12, 31), Currency());
        // The default QDate for 0004 falls outside the birthday range tested below.
        d.execute(insert, u"0004", u"李四", u"北京", QDate(), *Currency::parse(u"-5"));
    }

    QStringList codes(const ui::Criteria& c, const QString& order = QString())
    {
        // where() goes straight after the table name, so it carries its own leading space or is
        // empty; bind must run on the same prepared statement.
        auto st = t.db().prepare(QStringLiteral("SELECT 编码 FROM 会员资料") + c.where() +
                                 (order.isEmpty() ? QStringLiteral(" ORDER BY 编码") : order));
        c.bind(st);
        QStringList out;
        while (st.step())
            out << st.text(0);
        return out;
    }

    testing_support::TempDatabase t;
};

TEST_F(CriteriaOnMembers, LikeMatchesAnywhereAndWildcardsLiterally)
{
    struct Case {
        const char16_t* column;
        const char16_t* text;
        QStringList expected;
    };
    // The cases show a substring match, case-insensitive for Latin letters ("o'b" finds O'Brien),
    // with % and _ taken literally: "%" finds only the 100% address and "_" only 上海_路.
    const Case cases[] = {
        {u"姓名", u"张三", {QStringLiteral("0001"), QStringLiteral("0002")}},
        {u"姓名", u"三", {QStringLiteral("0001"), QStringLiteral("0002")}},
        {u"姓名", u"O'B", {QStringLiteral("0003")}},
        {u"姓名", u"o'b", {QStringLiteral("0003")}},
        {u"地址", u"100%", {QStringLiteral("0001")}},
        {u"地址", u"%", {QStringLiteral("0001")}},
        {u"地址", u"_", {QStringLiteral("0002")}},
        // An empty text matches every row whose field is not NULL.
        {u"地址", u"", {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0004")}},
    };
    for (const auto& c : cases) {
        // Names the searched text in any failure so the looping cases can be told apart.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        ui::Criteria crit;
        crit.like(QString::fromUtf16(c.column), QString::fromUtf16(c.text));
        EXPECT_EQ(codes(crit), c.expected);
    }
}

TEST_F(CriteriaOnMembers, RangesCombineWithAnd)
{
    ui::Criteria dates;
    // Both bounds are inclusive: 0001's birthday is the lower one and 0002's the upper one.
    dates.dateRange(QStringLiteral("生日"), QDate(1980, 5, 7), QDate(1990, 1, 1));
    EXPECT_EQ(codes(dates), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));

    ui::Criteria amounts;
    // Zero to 10.5 takes 0001 (10.5) and 0003 (zero); 0004's -5 is below and 0002's 200 above.
    amounts.amountRange(QStringLiteral("消费"), Currency(), *Currency::parse(u"10.5"));
    EXPECT_EQ(codes(amounts), (QStringList{QStringLiteral("0001"), QStringLiteral("0003")}));

    ui::Criteria both;
    // like returns the Criteria so conditions chain, and they join with AND: 0001 has 张 but 10.5
    // is under 100, leaving only 0002.
    both.like(QStringLiteral("姓名"), QStringLiteral("张")).amountRange(QStringLiteral("消费"), Currency::fromInt(100),
                                                                      Currency::fromInt(1000));
    EXPECT_EQ(codes(both), QStringList{QStringLiteral("0002")});
    EXPECT_TRUE(ui::Criteria().where().isEmpty());
}

TEST_F(CriteriaOnMembers, OrderByComesOnlyFromTheListedColumns)
{
    using ui::Collation;
    // Each choice maps a shown caption to a column and collation; the optional last number is what
    // mergedColumn reports, -1 when absent.
    const ui::SortChoices choices = {
        {QStringLiteral("会员编码"), QStringLiteral("编码"), Collation::Stored},
        {QStringLiteral("消费点数"), QStringLiteral("消费"), Collation::Stored},
        {QStringLiteral("会员姓名"), QStringLiteral("姓名"), Collation::Pinyin, 2},
    };
    EXPECT_EQ(ui::orderBy(choices, QStringLiteral("消费点数"), true), u" ORDER BY 消费 DESC");
    EXPECT_EQ(ui::orderBy(choices, QStringLiteral("会员编码"), false), u" ORDER BY 编码");
    EXPECT_EQ(ui::orderBy(choices, QStringLiteral("会员姓名"), true), u" ORDER BY 姓名 COLLATE zh DESC");
    // A caption not in the list gives an empty clause, so such text never reaches the SQL.
    EXPECT_EQ(ui::orderBy(choices, QStringLiteral("1; DROP TABLE 会员资料"), false), QString());
    EXPECT_EQ(ui::mergedColumn(choices, QStringLiteral("会员姓名")), 2);
    EXPECT_EQ(ui::mergedColumn(choices, QStringLiteral("会员编码")), -1);
    EXPECT_EQ(ui::mergedColumn(choices, QStringLiteral("无此列")), -1);
    // Descending by 消费 orders 200, 10.5, zero (0003), then -5 (0004).
    EXPECT_EQ(codes(ui::Criteria(), ui::orderBy(choices, QStringLiteral("消费点数"), true)),
              (QStringList{QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0003"), QStringLiteral("0004")}));
}

}  // namespace
