#include "db/database.h"
#include "db/search.h"
#include "sales/bill_data.h"
#include "support/money.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

using testing_support::money;

TEST(BillLines, PricesAmountsAndTotalFromWhatTheGridShows)
{
    struct Ratio {
        const char16_t* text;
        const char* fraction;  // nullptr: no ratio
    };
    for (const Ratio& r : {Ratio{u"10%", "0.1"}, Ratio{u" 95% ", "0.95"}, Ratio{u"0%", "0"}, Ratio{u"", nullptr},
                           Ratio{u"abc%", nullptr}}) {
        SCOPED_TRACE(QString::fromUtf16(r.text).toStdString());
        const auto ratio = sales::ratioOf(QString::fromUtf16(r.text));
        ASSERT_EQ(ratio.has_value(), r.fraction != nullptr);
        if (ratio) {
            EXPECT_EQ(*ratio, money(r.fraction));
        }
    }

    struct Price {
        const char* price;
        const char* ratio;  // nullptr: none
        const char* shown;
    };
    for (const Price& p : {Price{"12.34", "0.15", "10.49"}, Price{"10", "0.105", "8.95"}, Price{"3.333", nullptr, "3.33"},
                           Price{"99.99", "0", "99.99"}}) {
        SCOPED_TRACE(p.price);
        const std::optional<Currency> ratio = p.ratio ? std::optional<Currency>(money(p.ratio)) : std::nullopt;
        EXPECT_EQ(sales::discountedPrice(money(p.price), ratio), money(p.shown));
    }

    // Amounts are rounded half away from zero; goods returned count negative.
    EXPECT_EQ(sales::lineAmount(money("1.5"), money("3.33")), money("5.00"));
    EXPECT_EQ(sales::lineAmount(money("-2"), money("3.33")), money("-6.66"));
    EXPECT_EQ(sales::lineAmount(money("3"), money("0.1")), money("0.30"));
    EXPECT_EQ(sales::billTotal({QStringLiteral("1,234.50"), QStringLiteral("-6.66"), QString(), QStringLiteral("x")}),
              money("1227.84"));
}

TEST(BillLines, TheTillsLinesKeepWhatIsShownAndTheAmountFollowsIt)
{
    sales::TillLines bill;
    bill.resize(3);
    // Typed values are kept at the two decimals the grid shows; the amount
    // comes with the price, from the shown values.
    bill.setGoods(1, QStringLiteral(" S0001 "), QStringLiteral("苹果"), QString(), QString(), money("9.995"));
    bill.setQuantity(1, money("1.005"));
    EXPECT_EQ(bill.line(1).code, u"S0001");
    EXPECT_EQ(bill.line(1).price, money("10.00"));
    EXPECT_EQ(bill.line(1).quantity, money("1.01"));
    EXPECT_FALSE(bill.line(1).amount.has_value());
    bill.setPrice(1, money("3.333"));
    EXPECT_EQ(bill.line(1).amount, money("3.36"));  // 1.01 × 3.33

    // A quantity corrected without confirming the price again: the amount
    // follows, and with it the total.
    bill.setQuantity(1, money("5"));
    EXPECT_EQ(bill.line(1).amount, money("16.65"));

    // Re-pricing gives an amount only to a line that has its quantity.
    bill.setGoods(2, QStringLiteral("S0002"), QStringLiteral("香蕉"), QString(), QString(), money("2"));
    bill.reprice(1, money("2.5"));
    bill.reprice(2, money("4"));
    EXPECT_EQ(bill.line(1).amount, money("12.50"));
    EXPECT_FALSE(bill.line(2).amount.has_value());
    EXPECT_EQ(bill.total(), money("12.50"));

    // The check before posting reads the lines as the grid shows them.
    const auto cells = bill.cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].quantity, u"5.00");
    EXPECT_EQ(cells[0].amount, u"12.50");
    EXPECT_TRUE(cells[1].quantity.isEmpty());
    EXPECT_EQ(cells[1].price, u"4.00");
    EXPECT_TRUE(cells[2].name.isEmpty());
    EXPECT_EQ(sales::billLineFault(cells).value_or(QString()).section(u'\n', 0, 0),
              QStringLiteral("商品销售单据中第三栏，第 2 行的数量没有输入"));

    // Other goods picked on a line that has its amount: the amount is
    // theirs, not the old goods'.
    bill.setGoods(1, QStringLiteral("S0003"), QStringLiteral("梨"), QString(), QString(), money("3"));
    EXPECT_EQ(bill.line(1).amount, money("15.00"));
    EXPECT_EQ(bill.total(), money("15.00"));

    bill.setQuantity(2, money("-1"));
    bill.setPrice(2, money("4"));
    bill.resize(2);
    const auto lines = bill.saleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].goods, u"S0002");
    EXPECT_EQ(lines[1].amount, money("-4.00"));
    EXPECT_EQ(bill.total(), money("11.00"));
}

TEST(BillLines, TheGoodsSearchGivesWhatALineNeedsOncePerItem)
{
    testing_support::TempDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价) VALUES "
                               "('AP01', 'AP苹果', '500克', '袋', 123450), ('LI01', '梨', '1斤', '个', 50000)"));
    // "AP" is in the code and in the name of the same item: one hit.
    const auto hits = db::findGoods(t.db(), QStringLiteral("AP"), db::GoodsForm::Sale);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].code, u"AP01");
    EXPECT_EQ(hits[0].name, u"AP苹果");
    EXPECT_EQ(hits[0].guige, u"500克");
    EXPECT_EQ(hits[0].unit, u"袋");
    EXPECT_EQ(hits[0].price, money("12.345"));
    EXPECT_EQ(db::findGoods(t.db(), QStringLiteral("01"), db::GoodsForm::Sale).size(), 2u);
}

}  // namespace
