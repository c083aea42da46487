/*
 * Tests the batch member search and the batch method assignment against a temporary database. The
 * fixture seeds five members with their sales. One table of cases changes a copy of the default
 * criteria and compares the member codes found. A second test checks that assignMethods either
 * replaces the discount rows of every listed member or, when it throws, changes none of them. A
 * third test checks how batchNumberMessage treats empty, formatted, negative and text input.
 */
#include "db/database.h"
#include "masterdata/batch_methods_data.h"
#include "masterdata/methods_data.h"
#include "support/money.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

using testing_support::money;

class BatchMembers : public ::testing::Test {
protected:
    // Amounts are stored as integers that the cases compare through money(). For the amount case
    // to meet its bounds, 10001's 1000000 + 500000 must equal money("150") and 10002's 2000000
    // must equal money("200"). 10005 matches 10001 in birth and join dates, so only its sale date
    // tells them apart.
    void SetUp() override
    {
        // Born, joined, points; and what each spent when.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 生日, 入会, 消费) VALUES "
            "('10001', '甲', '2000-12-31', '2024-01-01', 0), ('10002', '乙', '2001-01-01', '2025-06-30', 5000000), "
            "('10003', '丙', '2001-01-11', '2026-12-13', 99990000), ('10004', '丁', '1990-05-05', '2020-01-01', 0), "
            "('10005', '戊', '2000-12-31', '2024-01-01', 0);"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 金额, 地址) VALUES "
            "('B1', '2026-01-01', '10001', 'S1', 1000000, '0001'), ('B2', '2026-12-13', '10001', 'S1', 500000, '0001'), "
            "('B3', '2026-06-01', '10002', 'S1', 2000000, '0001'), ('B4', '2026-06-01', '10003', 'S1', 100, '0001'), "
            "('B5', '2026-06-01', '10004', 'S1', 100, '0001'), ('B6', '2025-12-31', '10005', 'S1', 100000, '0001')"));
    }
    db::Database& db() { return t.db(); }
    // Codes come out in the order findBatchMembers returns them, so every expected list is
    // order-sensitive.
    QStringList codes(const masterdata::BatchCriteria& c)
    {
        QStringList out;
        for (const auto& m : masterdata::findBatchMembers(db(), c))
            out << m.code;
        return out;
    }
    testing_support::TempDatabase t;
};

TEST_F(BatchMembers, EveryCriterionWithItsBoundsIncluded)
{
    using C = masterdata::BatchCriteria;
    // Every case starts from the defaults for 2026-12-13, under which 10004 and 10005 are
    // excluded.
    const C base = masterdata::defaultBatchCriteria(QDate(2026, 12, 13));
    struct Case {
        const char* what;
        std::function<void(C&)> change;
        QStringList found;
    };
    // Opens the birth and join lower bounds so that only the criterion under test filters. The
    // sale period stays at its default, which keeps 10005 out of every case that uses this.
    const auto all = [](C& c) {
        c.birthFrom = QDate(1900, 1, 1);
        c.birthTo = QDate(2026, 12, 31);
        c.joinFrom = QDate(1900, 1, 1);
    };
    const Case cases[] = {
        // 10004 was born too early and joined too early; 10005 bought nothing this year.
        {"defaults", [](C&) {}, {"10001", "10002", "10003"}},
        {"birthdays across the year end",
         [](C& c) {
             // 10001 and 10002 sit exactly on the two bounds, so both ends are inclusive. 10003,
             // born 2001-01-11, falls outside.
             c.birthFrom = QDate(2000, 12, 31);
             c.birthTo = QDate(2001, 1, 1);
         },
         {"10001", "10002"}},
        {"joined in a period",
         [&](C& c) {
             all(c);
             // 10002 joined on joinFrom and 10003 on joinTo, which shows both join bounds are
             // inclusive.
             c.joinFrom = QDate(2025, 6, 30);
             c.joinTo = QDate(2026, 12, 13);
         },
         {"10002", "10003"}},
        {"points range",
         [&](C& c) {
             all(c);
             // 10002's 5000000 and 10003's 99990000 are the two ends of this range.
             c.pointsFrom = money("500");
             c.pointsTo = money("9999");
         },
         {"10002", "10003"}},
        {"amount over the period",
         [&](C& c) {
             all(c);
             // 10003 and 10004 spent only 100 in the period, below the lower bound.
             c.amountFrom = money("150");
             c.amountTo = money("200");
         },
         {"10001", "10002"}},
        {"a shorter period",
         [&](C& c) {
             all(c);
             // Only sale B2 (500000) falls on 2026-12-13, and that meets money("50") exactly, so
             // only 10001 qualifies.
             c.saleFrom = QDate(2026, 12, 13);
             c.amountFrom = money("50");
         },
         {"10001"}},
        {"nothing sold in the period", [&](C& c) { c.saleTo = QDate(2025, 12, 31); }, {}},
    };
    // Each case copies base afresh, so a change made by one case never reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C criteria = base;
        c.change(criteria);
        EXPECT_EQ(codes(criteria), c.found);
    }
}

TEST_F(BatchMembers, AssignmentReplacesEveryMembersRowsOrNone)
{
    // Method 0000 and 0001 exist. Member 10001 already has two rows and 10002 has one, so any
    // replacement can be told apart.
    db().exec(QStringLiteral(
        "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 1000, 1), ('0001', '贵宾卡', 2000, 0);"
        "INSERT INTO 折价会员 (编码, 类型, 比例, 说明) VALUES ('10001', '0000', 500, 'a'), ('10001', '0001', 500, 'b'), "
        "('10002', '0000', 100, 'c')"));
    auto rows = [&] {
        QStringList out;
        auto st = db().prepare(QStringLiteral("SELECT 编码 || ' ' || 类型 || ' ' || 比例 || ' ' || 说明 FROM 折价会员 ORDER BY 编码, rowid"));
        while (st.step())
            out << st.text(0);
        return out;
    };
    // The all-empty second grid row is skipped. written counts the methods written, not the rows:
    // 1 here, even though two members each receive a row. "15%" is stored as 1500, and the empty
    // note is stored as a single blank, which gives the two trailing spaces.
    const int written = masterdata::assignMethods(db(), {QStringLiteral("10001"), QStringLiteral("10002")},
                                                  {{QStringLiteral("贵宾卡"), QStringLiteral("15%"), QString()},
                                                   {QString(), QString(), QString()}});
    EXPECT_EQ(written, 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10001 0001 1500  "), QStringLiteral("10002 0001 1500  ")}));

    // The same method twice: refused, and nobody's rows change.
    EXPECT_THROW(masterdata::assignMethods(db(), {QStringLiteral("10003"), QStringLiteral("10001")},
                                           {{QStringLiteral("现金"), QStringLiteral("5%"), QString()},
                                            {QStringLiteral("现金"), QStringLiteral("6%"), QString()}}),
                 db::Error);
    // 10003 was listed but receives no row, and 10001 keeps the rows from the first call, so the
    // failed call changed nothing.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10001 0001 1500  "), QStringLiteral("10002 0001 1500  ")}));
}

// No message means the input is accepted. Thousands separators and decimals pass, while a negative
// number or text gets a message that names the field.
TEST(BatchNumbers, EmptyIsZeroAndNegativeOrTextIsRefused)
{
    using masterdata::BatchNumber;
    EXPECT_EQ(masterdata::batchNumberMessage(BatchNumber::PointsFrom, QString()), std::nullopt);
    EXPECT_EQ(masterdata::batchNumberMessage(BatchNumber::AmountTo, QStringLiteral("1,000,000.00")), std::nullopt);
    EXPECT_EQ(masterdata::batchNumberMessage(BatchNumber::PointsTo, QStringLiteral("-1")),
              std::optional<QString>(QStringLiteral("积点截止数量输入错误")));
    EXPECT_EQ(masterdata::batchNumberMessage(BatchNumber::AmountFrom, QStringLiteral("abc")),
              std::optional<QString>(QStringLiteral("消费起始数量输入错误")));
}

}  // namespace
