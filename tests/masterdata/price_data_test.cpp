/*
 * Tests the goods price data layer: checkPriceAndPoints parses and checks the price and points
 * texts and fills a PriceAndPoints, priceListEntries builds the entries for the batch list, and
 * setPriceAndPoints writes one pair of values to many goods. The checks need no database. The
 * PriceStore fixture seeds three goods in a temporary database, so the batch tests can see what
 * each write changed.
 */
#include "db/database.h"
#include "masterdata/price_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

TEST(PriceChecks, CommandsCheckThePriceThenThePoints)
{
    struct Case {
        const char* price;
        const char* points;
        const char16_t* message;  // nullptr: accepted
        PriceBox box;
    };
    // The price is checked before the points, so when both are wrong, as in the abc / abc case,
    // the price's message and box are reported.
    const Case cases[] = {
        {"0", "1", u"商品售价不能小于或等于零", PriceBox::Price},
        {"-2.5", "1", u"商品售价不能小于或等于零", PriceBox::Price},
        {"abc", "1", u"商品售价输入错误", PriceBox::Price},
        {"", "1", u"商品售价输入错误", PriceBox::Price},
        {"abc", "abc", u"商品售价输入错误", PriceBox::Price},
        {"1", "0.00", u"单位商品点数不能小于或等于零", PriceBox::Points},
        {"1", "-1", u"单位商品点数不能小于或等于零", PriceBox::Points},
        {"1", "abc", u"单位商品点数输入错误", PriceBox::Points},
        {"1,234.50", " 0.5 ", nullptr, PriceBox::Price},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.points);
        PriceAndPoints v;
        const auto failure = checkPriceAndPoints(QString::fromUtf8(c.price), QString::fromUtf8(c.points), v);
        // The accepted case shows that comma grouping and surrounding spaces are allowed: 1,234.50
        // becomes 12345000 units and " 0.5 " becomes 5000.
        if (!c.message) {
            ASSERT_FALSE(failure.has_value());
            EXPECT_EQ(v.price, Currency::fromUnits(12345000));
            EXPECT_EQ(v.points, Currency::fromUnits(5000));
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        // A failure carries both the message to show and the box it belongs to.
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->box, c.box);
    }
}

class PriceStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec(QStringLiteral(
            "INSERT INTO 商品资料 (编码, 名称, 规格, 产地, 售价, 点数) VALUES "
            "('S0001', '苹果', '500克', '烟台', 10000, NULL), ('S0002', '梨', ' ', ' ', 0, NULL), "
            "('S0003', '桃', '1斤', '肥城', 0, NULL)"));
    }
    // Runs any query that returns one integer; the tests use it for counts and to read a single
    // price.
    int count(const char* sql) { return t.db().scalar<int>(QString::fromUtf8(sql)); }
    testing_support::TempDatabase t;
};

TEST_F(PriceStore, ListEntriesJoinCodeNameGuigeAndOrigin)
{
    // Each entry's text joins the code, name, 规格 and 产地 with single spaces.
    const auto entries = priceListEntries(t.db());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].code, u"S0001");
    EXPECT_EQ(entries[0].text, u"S0001 苹果 500克 烟台");
    EXPECT_EQ(entries[1].code, u"S0002");
}

TEST_F(PriceStore, ABatchIsAllOrNothing)
{
    const PriceAndPoints v{Currency::fromInt(12), Currency::fromInt(3)};
    // The unknown code NONE does not stop the batch: both existing codes get price 12 and 3 points
    // (120000 and 30000 units), and S0002 is left as it was.
    setPriceAndPoints(t.db(), {QStringLiteral("S0001"), QStringLiteral("S0003"), QStringLiteral("NONE")}, v);
    EXPECT_EQ(count("SELECT count(*) FROM 商品资料 WHERE 售价 = 120000 AND 点数 = 30000"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM 商品资料 WHERE 编码 = 'S0002' AND 售价 = 0 AND 点数 IS NULL"), 1);

    // A failure on the last item leaves the earlier ones as they were.
    testing_support::refuseWrites(t.db(), QStringLiteral("locked"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("商品资料"),
                                  QStringLiteral("OLD.编码 = 'S0003'"));
    const PriceAndPoints w{Currency::fromInt(20), Currency::fromInt(5)};
    // With updates of S0003 refused, the batch throws db::Error, and S0001 still holds the price
    // from the first batch and S0002 still holds 0, so none of the new values stayed.
    EXPECT_THROW(setPriceAndPoints(t.db(), {QStringLiteral("S0001"), QStringLiteral("S0002"), QStringLiteral("S0003")}, w),
                 db::Error);
    EXPECT_EQ(count("SELECT 售价 FROM 商品资料 WHERE 编码 = 'S0001'"), 120000);
    EXPECT_EQ(count("SELECT 售价 FROM 商品资料 WHERE 编码 = 'S0002'"), 0);
}

}  // namespace
