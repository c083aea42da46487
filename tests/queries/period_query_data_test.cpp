/*
 * Checks the query functions behind the period windows directly on a temporary database, with no
 * window. memberAmountRows sums amounts per member name and consumption method inside a date range
 * and an amount range. salesDetailRows lists each sale line with a closing total row. The SQL that
 * both build is also run through EXPLAIN QUERY PLAN. Sort clauses are passed in as ORDER BY text,
 * and every test starts from the data SetUp inserts.
 */
#include "db/database.h"
#include "queries/period_query_data.h"
#include "support/money.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

using testing_support::money;

class PeriodQueries : public ::testing::Test {
protected:
    // Amounts are stored scaled, so that 100000 shows as 10.00.
    void SetUp() override
    {
        // Two members named 张三; 李四 buys with two methods; a line whose
        // goods item is gone.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '张三'), ('10003', '李四');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y1', '赵六');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
            "INSERT INTO 商品资料 (编码, 名称, 售价) VALUES ('S1', '苹果', 100000);"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1), ('0001', '充值卡', 0, 0);"
            "INSERT INTO 销售单表 (销单, 方式, 部门) VALUES ('B1', '0000', '0001'), ('B2', '0000', '0001'), "
            "('B3', '0000', '0001'), ('B4', '0001', '0001'), ('B5', '0000', '0001');"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '2026-03-01', '10001', 'Y1', 'S1', 10000, 100000, 100000, '0001'), "
            "('B2', '2026-03-02', '10002', 'Y1', 'S1', 20000, 100000, 200000, '0001'), "
            "('B3', '2026-03-03', '10003', 'Y1', 'S1', 10000, 100000, 100000, '0001'), "
            "('B4', '2026-03-04', '10003', 'Y1', 'S1', 50000, 100000, 500000, '0001'), "
            "('B5', '2026-03-05', '10003', 'Y1', 'GONE', 10000, 100000, 100000, '0001')"));
    }
    db::Database& db() { return t.db(); }
    // Owns the temporary database that db() hands out; gtest builds a new fixture, and so a new
    // database, for each test.
    testing_support::TempDatabase t;
};

TEST_F(PeriodQueries, AmountsPerNameAndMethodWithinTheRange)
{
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    // By name as the window sorts it: pinyin, 李 (li) before 张 (zhang).
    const QString byName = ui::orderBy(queries::memberAmountSorts(), QStringLiteral("会员姓名"), false);
    struct Case {
        const char* lower;
        const char* upper;
        std::vector<QStringList> rows;
    };
    // In the first case, 李四's cash is B3 10.00 plus B5 10.00, giving 20.00, with B5 counting
    // although its goods item is gone. His card payment B4 is 50.00. 张三 is 10001's 10.00 plus
    // 10002's 20.00, giving 30.00.
    const Case cases[] = {
        // Namesakes add up; one row per method; a line without goods still
        // counts here (it has its bill).
        {"0", "999999.99",
         {{"1", "李四", "现金", "20.00"}, {"2", "李四", "充值卡", "50.00"}, {"3", "张三", "现金", "30.00"}}},
        // The range holds for each member and method, not the member's total.
        {"25", "40", {{"1", "张三", "现金", "30.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        // In the second case only 张三's 30.00 lies in 25…40. 李四's 20.00 and 50.00 fall outside
        // although his total is 70.00, and row numbers restart at 1.
        EXPECT_EQ(queries::memberAmountRows(db(), from, to, money(c.lower), money(c.upper), byName), c.rows);
    }
    // A year with no sales yields no rows; a default Currency serves as the lower bound.
    EXPECT_TRUE(queries::memberAmountRows(db(), QDate(2027, 1, 1), QDate(2027, 12, 31), Currency(), money("1"), byName).empty());
}

TEST_F(PeriodQueries, SalesDetailWithItsTotalRow)
{
    const auto rows = queries::salesDetailRows(db(), QDate(2026, 3, 2), QDate(2026, 3, 31), QStringLiteral(" ORDER BY j.销单"));
    // B1 is before the period; B5's goods item is gone.
    ASSERT_EQ(rows.size(), 4u);
    // In B2, quantity 20000 shows as 2.00, price 100000 as 10.00, and amount 200000 as 20.00.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("1"), QStringLiteral("B2"), QStringLiteral("2026-03-02"),
                                    QStringLiteral("东店"), QStringLiteral("现金"), QStringLiteral("苹果"),
                                    QStringLiteral("2.00"), QStringLiteral("10.00"), QStringLiteral("10.00"),
                                    QStringLiteral("20.00"), QStringLiteral("张三"), QStringLiteral("赵六")}));
    // rows[2] is B4, paid by card.
    EXPECT_EQ(rows[2][4], QStringLiteral("充值卡"));
    EXPECT_EQ(rows[3][1], QStringLiteral("  合    计"));
    // The totals are quantity 2.00 + 1.00 + 5.00 = 8.00 and amount 20.00 + 10.00 + 50.00 = 80.00.
    EXPECT_EQ(rows[3][6], QStringLiteral("8.00"));
    EXPECT_EQ(rows[3][9], QStringLiteral("80.00"));
}

TEST_F(PeriodQueries, ThePeriodQueriesReadThePeriodNotTheWholeSalesTable)
{
    struct Case {
        const char* what;
        QString sql;
        int dates;  // leading date parameters; the rest are amounts
        const char* salesAlias;
    };
    const Case cases[] = {
        {"detail", queries::salesDetailSql(QStringLiteral(" ORDER BY j.销单")), 2, "j"},
        {"amounts", queries::memberAmountSql(QStringLiteral(" ORDER BY 姓名")), 2, "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList plan;
        // EXPLAIN QUERY PLAN yields one row per step, and its last column holds the step's text.
        auto st = db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql);
        st.bindAll(QDate(2026, 3, 1), QDate(2026, 3, 31));
        if (QByteArray(c.what) == "amounts")
            st.bind(3, Currency()).bind(4, money("1000"));
        while (st.step())
            plan << st.text(st.columnCount() - 1);
        const QString all = plan.join(u'|');
        // The index 商品销售_sjfg must appear somewhere in the plan.
        EXPECT_TRUE(all.contains(QStringLiteral("商品销售_sjfg"))) << all.toStdString();
        // A bare SCAN of the sales alias is a full table read, while SCAN … USING INDEX is
        // allowed; that is why the match is made only at the end of a step.
        EXPECT_FALSE(all.contains(QStringLiteral("SCAN ") + QString::fromLatin1(c.salesAlias) + u'|') ||
                     all.endsWith(QStringLiteral("SCAN ") + QString::fromLatin1(c.salesAlias)))
            << all.toStdString();
    }
}

}  // namespace
