/*
 * Tests the goods query without a window. checkGoodsQuery validates a GoodsQueryTexts and returns
 * the message and the field for the first failing check. goodsQueryCriteria turns texts that pass
 * into criteria that masterdata::goodsRows applies to a temporary database. The first test walks
 * the validation cases from a table. The GoodsQueryRows fixture seeds four goods and compares the
 * codes returned for different texts, price bounds and sort orders.
 */
#include "db/database.h"
#include "masterdata/goods_data.h"
#include "queries/goods_query_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using queries::GoodsQueryField;
using queries::GoodsQueryTexts;

namespace {

// Texts as the window opens: the criteria are empty and the last two values are the default price
// bounds.
GoodsQueryTexts defaults()
{
    return {{}, {}, {}, {}, {}, {}, QStringLiteral("0.00"), QStringLiteral("999,999.00")};
}

TEST(GoodsQueryChecks, BoundsInOrderThenSomeCriterion)
{
    struct Case {
        const char16_t* low;
        const char16_t* high;
        const char16_t* code;
        const char16_t* message;  // nullptr: passes
        GoodsQueryField field;
    };
    // Checks run in order. The low price is parsed and range-checked before the high price is
    // looked at, which is why "abc" over "-1" and "-0.01" over "abc" both report LowPrice. A blank
    // code with 0 to 0 is refused as no criterion, while a low bound of 1,000.5 with spaces and
    // separators passes alone.
    const Case cases[] = {
        {u"abc", u"-1", u"", u"商品售价输入错误", GoodsQueryField::LowPrice},
        {u"-0.01", u"abc", u"", u"商品售价不能小于零", GoodsQueryField::LowPrice},
        {u"0", u"x", u"", u"商品售价输入错误", GoodsQueryField::HighPrice},
        {u"0", u"-5", u"", u"商品售价不能小于零", GoodsQueryField::HighPrice},
        {u"0.00", u"0", u"  ", u"请输入查询条件", GoodsQueryField::Code},
        {u"0.00", u"0", u"S1", nullptr, GoodsQueryField::Code},
        {u" 1,000.5 ", u"999,999.00", u"", nullptr, GoodsQueryField::Code},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.low).toStdString() + " / " + QString::fromUtf16(c.high).toStdString());
        GoodsQueryTexts t = defaults();
        t.lowPrice = QString::fromUtf16(c.low);
        t.highPrice = QString::fromUtf16(c.high);
        t.code = QString::fromUtf16(c.code);
        // The result is empty when the texts pass; otherwise it carries the message and the field
        // to focus.
        const auto failure = queries::checkGoodsQuery(t);
        if (!c.message) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->field, c.field);
    }
}

class GoodsQueryRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Prices are stored as units of 1/10000. 12345000 is 1,234.50 and 10000000000 is
        // 1,000,000.00, which is above the default upper bound. The 用途 values are a word, two
        // spaces, one space and NULL.
        temp.db().exec(QStringLiteral(
            "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途) VALUES "
            "('S0001', '苹果', '水果', '500克', '烟台', '袋', 12345000, '鲜食'), "
            "('S0002', '梨', '水果', '1斤', '莱阳', '个', 10000000000, '  '), "
            "('S0003', '100%果汁', '饮料', '1升', '烟台', '瓶', 0, ' '), "
            "('S0004', '无用途', '饮料', '1升', '烟台', '瓶', 50000, NULL);"));
    }

    // Asserts that the texts pass validation, then returns column 0 of each row. The default order
    // is by code, so the results compare as plain lists.
    QStringList codes(GoodsQueryTexts t, const QString& order = QStringLiteral(" ORDER BY 编码"))
    {
        EXPECT_FALSE(queries::checkGoodsQuery(t).has_value());
        QStringList out;
        for (const QStringList& row : masterdata::goodsRows(db(), queries::goodsQueryCriteria(t), order))
            out << row[0];
        return out;
    }
    db::Database& db() { return temp.db(); }

    testing_support::TempDatabase temp;
};

TEST_F(GoodsQueryRows, DefaultsListAllButTheDearAndTheNullOnes)
{
    // Above 999,999.00, and a NULL 用途 that no LIKE matches, are left out.
    EXPECT_EQ(codes(defaults()), (QStringList{QStringLiteral("S0001"), QStringLiteral("S0003")}));
}

TEST_F(GoodsQueryRows, TextsMatchAnywhereAndLiterally)
{
    GoodsQueryTexts t = defaults();
    t.origin = QStringLiteral("烟");
    // 烟 matches 烟台, which S0001 and S0003 share.
    EXPECT_EQ(codes(t), (QStringList{QStringLiteral("S0001"), QStringLiteral("S0003")}));
    // The wildcards stand for themselves: "%" finds only the name with one.
    t = defaults();
    t.name = QStringLiteral("%");
    EXPECT_EQ(codes(t), QStringList{QStringLiteral("S0003")});
    t = defaults();
    t.name = QStringLiteral("_");
    EXPECT_TRUE(codes(t).isEmpty());
    t = defaults();
    // Both bounds are 1234.5 written two ways, so the range is one price; S0001 matching it shows
    // that both bounds are inclusive.
    t.lowPrice = QStringLiteral("1,234.50");
    t.highPrice = QStringLiteral("1234.5");
    EXPECT_EQ(codes(t), QStringList{QStringLiteral("S0001")});
}

TEST_F(GoodsQueryRows, SortsByTheChosenColumn)
{
    const auto& sorts = queries::goodsQuerySorts();
    GoodsQueryTexts t = defaults();
    // Raising the upper bound admits S0002 at 1,000,000.00.
    t.highPrice = QStringLiteral("99,999,999");
    // true gives descending price: 1,000,000.00, then 1,234.50, then 0.
    EXPECT_EQ(codes(t, ui::orderBy(sorts, QStringLiteral("商品售价"), true)),
              (QStringList{QStringLiteral("S0002"), QStringLiteral("S0001"), QStringLiteral("S0003")}));
    // Pinyin order: 梨 (li) before 苹果 (ping).
    EXPECT_EQ(codes(t, ui::orderBy(sorts, QStringLiteral("商品名称"), false)).mid(1),
              (QStringList{QStringLiteral("S0002"), QStringLiteral("S0001")}));
}

}  // namespace
