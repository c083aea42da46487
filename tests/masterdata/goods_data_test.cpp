/*
 * Tests the goods record functions without a window. checkGoods validates a record, normalises it
 * in place and returns the first failure with its message, field and selection. The store
 * functions insert, read, update, list and delete goods in a temporary database. Prices are stored
 * as integers scaled by 10000 and read back as formatted text, as the worked cases show.
 */
#include "db/database.h"
#include "masterdata/goods_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;
using namespace Qt::Literals::StringLiterals;

namespace {

// A record that passes every rule; each case alters one or two fields of a fresh copy.
GoodsRecord valid()
{
    return GoodsRecord{QStringLiteral("S0001"), QStringLiteral("苹果"), QStringLiteral("水果"),
                       QStringLiteral("500克"), QStringLiteral("烟台"), QStringLiteral("袋"),
                       QStringLiteral("0.00"), QStringLiteral("鲜食")};
}

// The cases follow the order in which the rules are checked, so the limits show: a code needs 5
// characters after trimming, and a category may have at most 10.
TEST(GoodsValidation, BoundariesInTheWindowsOrder)
{
    struct Case {
        const char* what;
        void (*change)(GoodsRecord&);
        const char16_t* message;  // nullptr: accepted
        GoodsField field;
    };
    const Case cases[] = {
        {"code 4", [](GoodsRecord& r) { r.code = QStringLiteral(" 1234 "); }, u"输入货物编码，货物编码不能少于5位字符", GoodsField::Code},
        {"code 5", [](GoodsRecord& r) { r.code = QStringLiteral("12345"); }, nullptr, GoodsField::Code},
        {"no name", [](GoodsRecord& r) { r.name = QStringLiteral("  "); }, u"输入货物名称", GoodsField::Name},
        {"no category", [](GoodsRecord& r) { r.category.clear(); }, u"输入货物类别", GoodsField::Category},
        {"category 10", [](GoodsRecord& r) { r.category = QString(10, u'类'); }, nullptr, GoodsField::Category},
        {"category 11", [](GoodsRecord& r) { r.category = QString(11, u'类'); }, u"商品类别不能多于10位字符", GoodsField::Category},
        {"no guige", [](GoodsRecord& r) { r.guige.clear(); }, u"输入货物规格", GoodsField::Guige},
        {"no origin is fine", [](GoodsRecord& r) { r.origin.clear(); }, nullptr, GoodsField::Code},
        {"no unit", [](GoodsRecord& r) { r.unit = QStringLiteral(" "); }, u"输入货物计量单位", GoodsField::Unit},
        // The first failing rule wins.
        {"two faults", [](GoodsRecord& r) { r.guige.clear(); r.unit.clear(); }, u"输入货物规格", GoodsField::Guige},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps one case's change out of the next.
        GoodsRecord r = valid();
        c.change(r);
        const auto failure = checkGoods(r);
        // For accepted cases the field column is not used.
        if (!c.message) {
            EXPECT_FALSE(failure.has_value()) << (failure ? failure->message.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->field, c.field);
        // A code failure selects 5 characters; every other failure selects -1.
        EXPECT_EQ(failure->select, c.field == GoodsField::Code ? 5 : -1);
    }
}

TEST(GoodsValidation, EmptyOriginAndUseAreStoredAsBlanks)
{
    // checkGoods takes the record by reference: a blank origin becomes one space, an empty use
    // becomes two spaces, and the name is trimmed.
    GoodsRecord r = valid();
    r.origin = QStringLiteral("   ");
    r.use.clear();
    r.name = QStringLiteral(" 苹果 ");
    ASSERT_FALSE(checkGoods(r).has_value());
    EXPECT_EQ(r.origin, u" ");
    EXPECT_EQ(r.use, u"  ");
    EXPECT_EQ(r.name, u"苹果");
}

class GoodsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stores S0001 and S0002, which differ only in code, name and origin.
        GoodsRecord r = valid();
        insertGoods(t.db(), r);
        r.code = QStringLiteral("S0002");
        r.name = QStringLiteral("梨");
        r.origin = QStringLiteral("莱阳");
        insertGoods(t.db(), r);
    }
    int count(const char* sql) { return t.db().scalar<int>(QString::fromUtf8(sql)); }
    testing_support::TempDatabase t;
};

TEST_F(GoodsStore, NewGoodsSellAtZeroWithoutPointsAndAChangeKeepsBoth)
{
    // insertGoods writes price 0 and leaves the points empty.
    EXPECT_EQ(count("SELECT count(*) FROM 商品资料 WHERE 编码 = 'S0001' AND 售价 = 0 AND 点数 IS NULL"), 1);

    // A stored 125000 reads back as 12.50: the integer is divided by 10000 and shown with two
    // decimals.
    t.db().exec(QStringLiteral("UPDATE 商品资料 SET 售价 = 125000, 点数 = 30000 WHERE 编码 = 'S0001'"));
    GoodsRecord r = *findGoodsRecord(t.db(), QStringLiteral("S0001"));
    EXPECT_EQ(r.price, u"12.50");
    r.name = QStringLiteral("红富士");
    r.price = QStringLiteral("99.00");  // shown only, never written
    // updateGoods writes neither price nor points, so the stored 125000 and 30000 survive the
    // shown price of 99.00.
    updateGoods(t.db(), r);
    EXPECT_EQ(count("SELECT count(*) FROM 商品资料 WHERE 编码 = 'S0001' AND 售价 = 125000 AND 点数 = 30000"), 1);
    EXPECT_EQ(findGoodsRecord(t.db(), QStringLiteral("S0001"))->name, u"红富士");
}

TEST_F(GoodsStore, GridShowsThePriceFormattedInTheChosenOrder)
{
    // 12345000 divided by 10000 is 1234.5, which the grid shows with a thousands separator as
    // 1,234.50.
    t.db().exec(QStringLiteral("UPDATE 商品资料 SET 售价 = 12345000 WHERE 编码 = 'S0001'"));
    // Passing true sorts descending: by price S0001 comes first, and by code S0002 comes first.
    auto rows = goodsGridRows(t.db(), GoodsSort::Price, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{u"S0001"_s, u"苹果"_s, u"水果"_s, u"500克"_s, u"烟台"_s, u"袋"_s,
                                   u"1,234.50"_s, u"鲜食"_s}));
    EXPECT_EQ(rows[1][6], u"0.00");
    EXPECT_EQ(goodsGridRows(t.db(), GoodsSort::Code, true)[0][0], u"S0002");
    // Categories are listed once each; both items share the one category.
    EXPECT_EQ(goodsCategories(t.db()), QStringList{u"水果"_s});
}

TEST_F(GoodsStore, DeleteTakesTheGoodsAndItsSaleLinesButNotPreOrders)
{
    auto& d = t.db();
    // Two sale lines for S0001, one for S0002, and a pre-order for S0001 that the delete must
    // leave alone.
    const QString sale = QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 地址) VALUES (?, 'H0001', ?, '0000')");
    d.execute(sale, u"B1", u"S0001");
    d.execute(sale, u"B2", u"S0001");
    d.execute(sale, u"B3", u"S0002");
    d.exec(QStringLiteral("INSERT INTO 销售订单 (号码, 部门, 商品) VALUES ('XSDD2026-12/0001', '0000', 'S0001')"));
    EXPECT_TRUE(goodsStore().hasSales(d, QStringLiteral("S0001")));
    goodsStore().deleteWithSales(d, QStringLiteral("S0001"));
    EXPECT_FALSE(goodsStore().exists(d, QStringLiteral("S0001")));
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM 销售订单"), 1);

    // When the second delete fails, the sale lines are back too.
    testing_support::refuseWrites(d, QStringLiteral("keep"), QStringLiteral("BEFORE DELETE"), QStringLiteral("商品资料"));
    // The trigger refuses the goods delete, so the call throws, and the S0002 sale line is still
    // counted afterwards.
    EXPECT_THROW(goodsStore().deleteWithSales(d, QStringLiteral("S0002")), db::Error);
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售 WHERE 商品 = 'S0002'"), 1);
}

}  // namespace
