#include "db/database.h"
#include "db/search.h"
#include "sales/bill_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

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
