/*
 * Checks the data functions behind three sales reports against the rows that fillSalesAndFunds
 * puts in a temporary database: revenue per goods name, one row per bill with a totals row, and
 * employee performance filtered by name and amount range. Each test builds its ORDER BY text
 * through ui::orderBy with the query's own sort list, so the sort captions and the SQL columns are
 * checked together. Every test starts from a freshly filled database, so rows a test inserts stay
 * within that test.
 */
#include "db/database.h"
#include "ui/criteria.h"
#include "queries/sales_query_data.h"
#include "support/money.h"
#include "support/temp_database.h"
#include "sales_fund_fixture.h"

#include <gtest/gtest.h>

namespace {

using ui::kAscending;

using testing_support::money;

// SetUp fills the database before each test; from and to span a whole year, so the period only
// matters where a test passes other dates.
class SalesQueries : public ::testing::Test {
protected:
    void SetUp() override { testing_support::fillSalesAndFunds(db()); }
    db::Database& db() { return t.db(); }
    // t owns the temporary database; db() only forwards to it, so every query in a test reads the
    // same filled data.
    testing_support::TempDatabase t;
    const QDate from{2026, 1, 1}, to{2026, 12, 31};
};

TEST_F(SalesQueries, RevenuePerGoodsNameAtOneDepartmentOrAll)
{
    // One query per case: a department code (empty for all departments), a sort caption, a
    // direction and the expected rows, with the totals row last.
    struct Case {
        const char* department;
        const char* sort;
        bool descending;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        // Namesakes add up; B4 lies before the period.
        {"", "商品名称", false, {{"梨", "17.50"}, {"苹果", "42.50"}, {"合   计", "60.00"}}},
        {"", "销售金额", true, {{"苹果", "42.50"}, {"梨", "17.50"}, {"合   计", "60.00"}}},
        // The department's code exactly.
        {"0001", "商品名称", false, {{"梨", "17.50"}, {"苹果", "12.50"}, {"合   计", "30.00"}}},
        {"0002", "商品名称", false, {{"苹果", "30.00"}, {"合   计", "30.00"}}},
        {"9999", "商品名称", false, {}},
    };
    for (const Case& c : cases) {
        const QString order = ui::orderBy(queries::salesByGoodsSorts(), QString::fromUtf8(c.sort), c.descending);
        // Latin-1 is enough for the department codes, while the captions need fromUtf8.
        const auto rows = queries::salesByGoodsRows(db(), from, to, QString::fromLatin1(c.department), order);
        // An unknown department code expects no rows at all, not even a totals row.
        std::vector<QStringList> expected;
        for (const QStringList& r : c.rows)
            expected.push_back(r);
        EXPECT_EQ(rows, expected) << c.department << " " << c.sort;
    }
}

TEST_F(SalesQueries, OneRowPerBillAndItsTotals)
{
    // Sorting by bill and then by employee name fixes the order of the two B3 rows and leaves the
    // totals row at index 4.
    const auto rows = queries::billCollectionRows(db(), from, to, QStringLiteral(" ORDER BY j.销单, y.姓名"));
    // B3's lines differ in employee: it is shown once per employee, and its
    // amounts count once per row.
    ASSERT_EQ(rows.size(), 5u);
    // Thirteen columns per row: a row number first, the member and employee names last.
    EXPECT_EQ(rows[0], (QStringList{"1", "B1", "2026-03-01", "东店", "现金", "20.00", "0.00", "0.00", "0.00", "20.00",
                                    "20.00", "张三", "赵六"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "B2", "2026-03-02", "西店", "充值卡", "30.00", "50.00", "20.00", "0.00",
                                    "30.00", "0.00", "李四", "赵六六"}));
    EXPECT_EQ(rows[2][1], QStringLiteral("B3"));
    EXPECT_EQ(rows[3][1], QStringLiteral("B3"));
    // Column 8 of a B3 row holds the amount of that row alone.
    EXPECT_EQ(rows[2][8], QStringLiteral("10.00"));
    // The totals: 合计, 应收 and 实收 only.
    EXPECT_EQ(rows[4], (QStringList{"", "  合    计", "", "", "", "70.00", "", "", "", "70.00", "30.00", "", ""}));

    // A period without sales returns no rows, not a lone totals row, and an empty order string is
    // accepted.
    EXPECT_TRUE(queries::billCollectionRows(db(), QDate(2027, 1, 1), QDate(2027, 1, 31), QString()).empty());
}

TEST_F(SalesQueries, MergedColumnFollowsTheSort)
{
    // Pairs of sort caption and the grid column merged under that sort; -1 means an amount sort
    // merges no column.
    const std::pair<const char*, int> cases[] = {{"单据号码", 1}, {"销售时间", 2}, {"销售门点", 3}, {"消费方式", 4},
                                                 {"销售金额", -1}, {"应收金额", -1}, {"实收金额", -1}, {"会员姓名", 11},
                                                 {"经办人", 12}};
    for (const auto& [caption, column] : cases) {
        EXPECT_EQ(ui::mergedColumn(queries::billCollectionSorts(), QString::fromUtf8(caption)), column) << caption;
        // Every caption sorts by a column the statement knows.
        const QString order = ui::orderBy(queries::billCollectionSorts(), QString::fromUtf8(caption), true);
        EXPECT_FALSE(order.isEmpty()) << caption;
        // Each sort still returns all five rows, the totals row included, so a caption mapped to
        // an unknown column fails here instead of only changing the order.
        EXPECT_EQ(queries::billCollectionRows(db(), from, to, order).size(), 5u) << caption;
    }
}

TEST_F(SalesQueries, EmployeesByContainedNameWithinTheAmounts)
{
    // A name filter, both bounds as money text, and the expected rows numbered from 1.
    struct Case {
        const char* name;
        const char* lower;
        const char* upper;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {"", "0", "999999.99", {{"1", "钱七", "7.50"}, {"2", "赵六", "22.50"}, {"3", "赵六六", "30.00"}}},
        // The name is contained: 赵六 also lists 赵六六.
        {"赵六", "0", "999999.99", {{"1", "赵六", "22.50"}, {"2", "赵六六", "30.00"}}},
        {"六六", "0", "999999.99", {{"1", "赵六六", "30.00"}}},
        // Both bounds belong to the range.
        {"", "22.50", "30.00", {{"1", "赵六", "22.50"}, {"2", "赵六六", "30.00"}}},
        {"", "22.51", "29.99", {}},
        // "%" is a character of a name, not a wildcard.
        {"%", "0", "999999.99", {}},
    };
    // One ascending amount sort serves every case, so the row numbers follow the amounts: 7.50,
    // 22.50 and 30.00 get 1, 2 and 3.
    const QString order = ui::orderBy(queries::employeePerformanceSorts(), QStringLiteral("销售金额"), false);
    for (const Case& c : cases) {
        std::vector<QStringList> expected;
        for (const QStringList& r : c.rows)
            expected.push_back(r);
        // money turns each bound's text into the Currency the query takes.
        EXPECT_EQ(queries::employeePerformanceRows(db(), from, to, QString::fromUtf8(c.name), money(c.lower),
                                                   money(c.upper), order),
                  expected)
            << c.name << " " << c.lower;
    }
}

TEST_F(SalesQueries, TheDefaultUpperAmountLeavesOutBiggerSellers)
{
    // Adds a sale by employee Y0003 with 销价 and 金额 so large that the employee's total passes
    // 999999.99.
    db().exec(QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
                             "('B9', '2026-06-01', '10001', 'Y0003', 'S1', 10000, 9999999900, 9999999900, '0001')"));
    // A default Currency as the lower bound and the default upper bound: the employee of the added
    // sale must drop out while the other two stay.
    const auto rows = queries::employeePerformanceRows(db(), from, to, QString(), Currency(), money("999999.99"),
                                                       QStringLiteral(" ORDER BY 姓名"));
    // r[1] is the name column.
    for (const QStringList& r : rows)
        EXPECT_NE(r[1], QStringLiteral("钱七"));
    EXPECT_EQ(rows.size(), 2u);
}

}  // namespace
