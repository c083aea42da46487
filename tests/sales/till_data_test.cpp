/*
 * Tests the till's sales queries against a temporary database, seeding the sales, goods,
 * department and bill tables with raw SQL and checking what the query functions return. Stored
 * money and quantities are integers in ten-thousandths, so 20000 reads back as 2.00 and 250000 as
 * 25 yuan. gtest builds a new fixture for each test, so each test works in its own TempDatabase.
 * The tests cover the recent-sales window, the recent line listing, and finding a posted bill by
 * bill number and department.
 */
#include "db/database.h"
#include "sales/till_data.h"
#include "support/money.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

using testing_support::money;

// The fixture owns the temporary database, and db() hands it to the code under test.
class TillData : public ::testing::Test {
protected:
    db::Database& db() { return t.db(); }
    testing_support::TempDatabase t;
};

TEST_F(TillData, RecentSalesReachBackToTheFirstOfTheMonthThreeMonthsAgo)
{
    struct Case {
        QDate sold;
        bool recent;
    };
    // With today on 13 December the window opens on 1 September: 31 August falls outside, and 14
    // December is after today, so it does not count either.
    const QDate today(2026, 12, 13);
    const Case cases[] = {
        {QDate(2026, 8, 31), false},
        {QDate(2026, 9, 1), true},
        {QDate(2026, 12, 13), true},
        {QDate(2026, 12, 14), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sold.toString(Qt::ISODate).toStdString());
        // Emptying the table first leaves exactly one sale per case, so each answer depends only
        // on that case's date.
        db().exec(QStringLiteral("DELETE FROM 商品销售"));
        db().execute(QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 地址) VALUES ('B1', ?, '10001', 'S1', '0001')"),
                     c.sold);
        EXPECT_EQ(sales::hasRecentSales(db(), QStringLiteral("10001"), today), c.recent);
        // Member 10002 never bought anything, so it must stay false whatever date the single row
        // has.
        EXPECT_FALSE(sales::hasRecentSales(db(), QStringLiteral("10002"), today));
    }
    // Across the year end: 13 February reaches back to 1 November.
    db().exec(QStringLiteral("DELETE FROM 商品销售"));
    db().execute(QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 地址) VALUES ('B1', ?, '10001', 'S1', '0001')"),
                 QDate(2026, 11, 1));
    EXPECT_TRUE(sales::hasRecentSales(db(), QStringLiteral("10001"), QDate(2027, 2, 13)));
}

TEST_F(TillData, RecentLinesListedFromTheFirstOfTheMonthThreeMonthsAgo)
{
    db().exec(QStringLiteral(
        "INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价) VALUES ('S1', '苹果', '大', '斤', 100000);"
        "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
        "INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 销量, 销价, 金额, 地址) VALUES "
        "('B1', '2026-08-31', '10001', 'S1', 10000, 90000, 90000, '0001'), "
        "('B2', '2026-09-01', '10001', 'S1', 20000, 90000, 180000, '0001'), "
        "('B3', '2026-12-13', '10001', 'S1', 10000, 95000, 95000, '0001'), "
        "('B4', '2026-12-13', '10002', 'S1', 10000, 95000, 95000, '0001')"));
    // The member code is padded with spaces here. Both 10001 rows in the window still come back,
    // while B4 (member 10002) and B1 (31 August) do not.
    const auto rows = sales::recentSaleRows(db(), QStringLiteral(" 10001 "), QDate(2026, 12, 13),
                                            QStringLiteral("消费金额"), true);
    ASSERT_EQ(rows.size(), 2u);
    // The columns are date, name, spec, unit, quantity 20000 → 2.00, list price 100000 → 10.00,
    // sale price 90000 → 9.00, amount 180000 → 18.00, and department.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("2026-09-01"), QStringLiteral("苹果"), QStringLiteral("大"),
                                    QStringLiteral("斤"), QStringLiteral("2.00"), QStringLiteral("10.00"),
                                    QStringLiteral("9.00"), QStringLiteral("18.00"), QStringLiteral("东店")}));
    EXPECT_EQ(rows[1][0], QStringLiteral("2026-12-13"));

    // A department that is gone shows no name, not its code.
    db().exec(QStringLiteral("DELETE FROM 销售部门"));
    const auto gone = sales::recentSaleRows(db(), QStringLiteral("10001"), QDate(2026, 12, 13), QStringLiteral("销时"), false);
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0][0], QStringLiteral("2026-09-01"));
    // Column 8 is the department name. With 销售部门 emptied it is an empty string rather than the
    // code 0001.
    EXPECT_EQ(gone[0][8], QString());
}

TEST_F(TillData, APostedBillByNumberAndDepartment)
{
    db().exec(QStringLiteral(
        "INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价) VALUES ('S1', '苹果', '大', '斤', 100000);"
        "INSERT INTO 销售单表 (销单, 摘要, 方式, 比例, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
        "VALUES ('B1', '说明', '0000', '10%', '0001', 250000, 200000, 200000, 0, 0, 50000), "
        "('B2', ' ', '0000', '0%', '0001', 0, 0, 0, 0, 0, 0);"
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
        "('B1', '2026-12-13', '10001', 'Y1', 'S1', 20000, 90000, 180000, '0001'), "
        "('B1', '2026-12-13', '10001', 'Y1', 'GONE', 10000, 20000, 20000, '0001'), "
        "('B1', '2026-12-13', '10009', 'Y1', 'S1', 10000, 90000, 90000, '0002')"));

    sales::PostedBill bill;
    ASSERT_EQ(sales::findPostedBill(db(), QStringLiteral("B1"), QStringLiteral("0001"), bill), sales::BillLookup::Found);
    EXPECT_EQ(bill.remark, QStringLiteral("说明"));
    EXPECT_EQ(bill.ratio, QStringLiteral("10%"));
    // 应收 250000 is 25 yuan. The arrears figure below is 50000 (5 yuan), which equals both 欠款 and
    // 应收 less 实收 for this bill.
    EXPECT_EQ(bill.receivable, money("25"));
    EXPECT_EQ(bill.arrearsBefore, money("5"));
    EXPECT_EQ(bill.member, QStringLiteral("10001"));
    EXPECT_EQ(bill.date, QDate(2026, 12, 13));
    ASSERT_EQ(bill.lines.size(), 2u);  // the other department's line is another bill's
    EXPECT_EQ(bill.lines[0].name, QStringLiteral("苹果"));
    EXPECT_EQ(bill.lines[0].amount, money("18"));
    // The second line keeps its goods code even though no 商品资料 row matches it.
    EXPECT_EQ(bill.lines[1].goods, QStringLiteral("GONE"));
    EXPECT_EQ(bill.lines[1].name, QString());  // goods deleted since

    // Department 0003 has no 销售单表 row for B1, so no bill is found.
    EXPECT_EQ(sales::findPostedBill(db(), QStringLiteral("B1"), QStringLiteral("0003"), bill), sales::BillLookup::NoBill);
    // B2 has a bill row but no 商品销售 lines, which is reported apart from a missing bill.
    EXPECT_EQ(sales::findPostedBill(db(), QStringLiteral("B2"), QStringLiteral("0001"), bill), sales::BillLookup::NoLines);
}

}  // namespace
