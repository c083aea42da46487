/*
 * Tests the fund query functions on the shared sales-and-funds fixture in a temporary database.
 * creditRows filters members by level, name and an arrears bound. The tests also check that its
 * arrears agree with the balance lookups the till uses, list fundMovementRows over a period, and
 * parse formatted amounts with statementRows. Rows are string lists: in credit rows, column 1
 * holds the code, which codes() collects in order.
 */
#include "db/database.h"
#include "db/lookups.h"
#include "ui/criteria.h"
#include "queries/fund_query_data.h"
#include "support/money.h"
#include "support/temp_database.h"
#include "sales_fund_fixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::money;

class FundQueries : public ::testing::Test {
protected:
    // Each test gets the fixture freshly written into its own temporary database.
    void SetUp() override { testing_support::fillSalesAndFunds(db()); }
    db::Database& db() { return t.db(); }
    QStringList codes(const std::vector<QStringList>& rows)
    {
        QStringList out;
        for (const QStringList& r : rows)
            out << r[1];
        return out;
    }
    testing_support::TempDatabase t;
};

TEST_F(FundQueries, CreditConditionsOnTheirBounds)
{
    struct Case {
        const char* level;
        const char* name;
        bool equal;
        const char* amount;
        QStringList codes;
    };
    // equal false means strictly greater than the amount, and true means equal to it. 10002 owes
    // exactly 5.00, so "> 5.00" leaves it out, while "= 5.00" and "> 4.99" find it.
    const Case cases[] = {
        // The defaults: every member in arrears. 10004 has no movement and
        // is never listed.
        {"", "", false, "0", {"10002", "10003"}},
        {"", "", true, "0", {"10005"}},
        // ">" leaves out an arrears equal to the amount, "=" finds it.
        {"", "", false, "5.00", {"10003"}},
        {"", "", true, "5.00", {"10002"}},
        {"", "", false, "4.99", {"10002", "10003"}},
        {"", "", false, "-100", {"10001", "10005", "10002", "10003"}},
        // The level and the name are contained.
        {"B", "", false, "0", {"10002"}},
        {"A", "", false, "-1000", {"10001", "10005"}},
        {"", "李", false, "0", {"10003"}},
        {"", "张三", false, "-1000", {"10001", "10002"}},
    };
    // false sorts by amount ascending. With the bound -100, the list runs 10001 (-80.00), 10005
    // (0), 10002 (5.00), then 10003 (30.00).
    const QString order = ui::orderBy(queries::creditSorts(), QStringLiteral("金额"), false);
    for (const Case& c : cases)
        EXPECT_EQ(codes(queries::creditRows(db(), QString::fromLatin1(c.level), QString::fromUtf8(c.name), c.equal,
                                            money(c.amount), order)),
                  c.codes)
            << c.level << c.name << c.equal << c.amount;
}

TEST_F(FundQueries, ArrearsAreTheBalanceTheTillShows)
{
    // true sorts descending, so 10003's 30.00 comes first and 10001's -80.00 last. Each row holds
    // rank, code, name and amount.
    const auto rows = queries::creditRows(db(), QString(), QString(), false, money("-1000"),
                                          ui::orderBy(queries::creditSorts(), QStringLiteral("金额"), true));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"1", "10003", "李四", "30.00"}));
    EXPECT_EQ(rows[3], (QStringList{"4", "10001", "张三", "-80.00"}));
    for (const QStringList& r : rows) {
        // The listed arrears must be the negated balance from the lookup.
        const Currency arrears = *Currency::parse(r[3]);
        EXPECT_EQ(arrears, -db::lookup::balance(db(), r[1])) << r[1].toStdString();
        // The till shows a debt as arrears and a credit as a balance.
        const QString shown = arrears.isNegative() ? db::lookup::FindHyZiJin(db(), r[1]) : db::lookup::FindHyQianKuan(db(), r[1]);
        // For 10001, arrears of -80.00 is a credit, so FindHyZiJin must show 80.00.
        EXPECT_EQ(*Currency::parse(shown), arrears.abs()) << r[1].toStdString();
    }
}

TEST_F(FundQueries, MovementsOfThePeriodInDateOrder)
{
    // Only movements inside the inclusive period are returned, in date order, with deposit and
    // spending in separate columns.
    EXPECT_EQ(queries::fundMovementRows(db(), QStringLiteral("10001"), QDate(2026, 1, 1), QDate(2026, 12, 31)),
              (std::vector<QStringList>{{"2026-01-05", "存款", "100.00", "0.00"}, {"2026-03-01", "购物", "0.00", "20.00"}}));
    // Same day: by kind.
    EXPECT_EQ(queries::fundMovementRows(db(), QStringLiteral("10005"), QDate(2026, 2, 1), QDate(2026, 2, 1)),
              (std::vector<QStringList>{{"2026-02-01", "存款", "10.00", "0.00"}, {"2026-02-01", "购物", "0.00", "10.00"}}));
    // A period after 10003's last movement returns nothing.
    EXPECT_TRUE(queries::fundMovementRows(db(), QStringLiteral("10003"), QDate(2026, 3, 3), QDate(2026, 12, 31)).empty());

    // The thousands separator in "1,100.00" is accepted, and "0.00" gives a default-constructed
    // Currency.
    const auto rows = queries::statementRows({{"2026-01-05", "存款", "1,100.00", "0.00"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].deposited, money("1100"));
    EXPECT_EQ(rows[0].spent, Currency());
}

}  // namespace
