/*
 * Prints the two bill layouts onto a recording surface and checks the physical pages, the bold
 * titles page by page, and where the total lands. It also checks the position, size and underline
 * of chosen items and counts the table rules. The bill's total is large enough to need thousands
 * separators, so it can be found by its formatted text. Expected positions are computed from the
 * surface's own text widths, so the checks do not depend on any particular font measurements.
 */
#include "sales/print_layouts.h"
#include "ui/print_surface.h"
#include "support/money.h"

#include <gtest/gtest.h>

using ui::RecordingSurface;

namespace {

using testing_support::money;

// Every line has the same quantity, price and amount; only the goods name, numbered from 1, tells
// lines apart, and the page check relies on that.
sales::PrintedBill bill(int lines)
{
    sales::PrintedBill b;
    b.memberCode = QStringLiteral("10001");
    b.memberName = QStringLiteral("张三");
    b.memberPhone = QStringLiteral("13800001111");
    b.memberAddress = QStringLiteral("北京路1号");
    b.saleDate = QStringLiteral("2026-12-13");
    b.billNumber = QStringLiteral("XS2026-12-13/00000");
    b.shopName = QStringLiteral("澄霁小店");
    b.shopAddress = QStringLiteral("人民路8号");
    b.shopPhone = QStringLiteral("010-12345678");
    b.employeeName = QStringLiteral("赵六");
    for (int i = 1; i <= lines; ++i)
        b.lines.push_back({QStringLiteral("商品%1").arg(i), QStringLiteral("大"), QStringLiteral("斤"), money("1234.5"),
                           money("10"), money("12345")});
    b.remark = QStringLiteral("说明");
    b.total = money("1234567.5");
    b.received = money("1234567.5");
    b.change = money("0");
    return b;
}

TEST(PrintedBills, PagesTitlesAndWhereTheTotalGoes)
{
    struct Case {
        bool full;  // the 100 mm bill, else the 58 mm one
        int lines;
        int pages;  // physical pages
        QStringList titles;  // as printed, page by page
        int totalPage;
        double totalY;
    };
    const QString full = QStringLiteral("商品销售清单");
    const QString brief = QStringLiteral("销售清单");
    // Short-bill rows step by 4 from an offset of 16, so the total's y is 4 × (lines on its page +
    // 1) + 16: one line gives 24 and 27 lines give 128. At 28 lines the last line moves to page 2,
    // where the total sits at 4 × 2 + 16 = 24.
    const Case cases[] = {
        {true, 5, 1, {full}, 1, 40},
        // The sixth line fills the row the total needs: a page of its own.
        {true, 6, 2, {full}, 2, 40},
        {true, 7, 2, {full + "(1)", full + "(2)"}, 2, 40},
        {true, 13, 3, {full + "(1)", full + "(2)", full + "(3)"}, 3, 40},
        {false, 1, 1, {brief}, 1, 4 * 2 + 16},
        {false, 27, 1, {brief}, 1, 4 * 28 + 16},
        {false, 28, 2, {brief + "(1)", brief + "(2)"}, 2, 4 * 2 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.full ? "full " : "short ") + std::to_string(c.lines));
        RecordingSurface s;
        if (c.full)
            sales::PrintXsQd(s, bill(c.lines));
        else
            sales::PrintXsQd2(s, bill(c.lines));
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.pages(), c.pages);
        QStringList titles;
        // Only titles are printed in bold, so collecting the bold texts yields the titles in page
        // order.
        for (const auto& t : s.texts())
            if (t.font.bold)
                titles << t.text;
        EXPECT_EQ(titles, c.titles);
        const auto* total = s.find(QStringLiteral("1,234,567.50"));
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->page, c.totalPage);
        EXPECT_DOUBLE_EQ(total->y, c.totalY);
        // The total is right-aligned at 94 on the full bill and 51 on the short one.
        EXPECT_DOUBLE_EQ(s.rightEdge(*total), c.full ? 94 : 51);
        // Every line once, on the page its number puts it.
        const int perPage = c.full ? sales::kFullBillLines : sales::kShortBillLines;
        for (int i = 1; i <= c.lines; ++i) {
            const auto* name = s.find(QStringLiteral("商品%1").arg(i));
            ASSERT_NE(name, nullptr) << i;
            EXPECT_EQ(name->page, (i - 1) / perPage + 1) << i;
        }
    }
}

TEST(PrintedBills, FullBillPlacesItsItems)
{
    RecordingSurface s;
    sales::PrintXsQd(s, bill(2));
    struct Item {
        QString text;
        double x, y, points;
        bool underline;
    };
    // The title at 9 points is centred in an 80-wide band starting at 4.
    const double w9 = s.widthOf(QStringLiteral("商品销售清单"), 9);
    // The signature label starts at 95 minus its own width and the width of three more characters,
    // leaving room after it to sign.
    const double w8sign = s.widthOf(QStringLiteral("客户签字："), 8) + s.widthOf(QStringLiteral("客户签"), 8);
    const Item items[] = {
        {QStringLiteral("澄霁小店"), 95 - s.widthOf(QStringLiteral("澄霁小店"), 7), 0, 7, true},
        {QStringLiteral("商品销售清单"), 4 + (80 - w9) / 2, 3, 9, false},
        {QStringLiteral("客户编码：10001"), 7, 3, 8, false},
        {QStringLiteral("XS2026-12-13/00000"), 95 - s.widthOf(QStringLiteral("XS2026-12-13/00000"), 8), 3, 8, false},
        {QStringLiteral("数量"), 49 + (12 - s.widthOf(QStringLiteral("数量"), 8)) / 2, 16, 8, false},
        {QStringLiteral("客户签字："), 95 - w8sign, 47, 8, false},
        {QStringLiteral("收款金额1234567.50        找付金额0.00"), 7, 47, 8, false},
        {QStringLiteral("商品2"), 8, 24, 8, false},
        // No thousands separators on the lines.
        {QStringLiteral("1234.50"), 60 - s.widthOf(QStringLiteral("1234.50"), 8), 20, 8, false},
        {QStringLiteral("12345.00"), 94 - s.widthOf(QStringLiteral("12345.00"), 8), 20, 8, false},
        {QStringLiteral("合  计"), 7 + (20 - s.widthOf(QStringLiteral("合  计"), 8)) / 2, 40, 8, false},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.text.toStdString());
        const auto* t = s.find(i.text);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->x, i.x);
        EXPECT_DOUBLE_EQ(t->y, i.y);
        EXPECT_EQ(t->font.points, i.points);
        EXPECT_EQ(t->font.underline, i.underline);
    }
    // The table: eight rows of rules and seven columns, from 15 to 43.
    int horizontal = 0, vertical = 0;
    for (const auto& l : s.lines()) {
        if (l.y1 == l.y2 && l.x1 == 7 && l.x2 == 95)
            ++horizontal;
        if (l.x1 == l.x2 && l.y1 == 15 && l.y2 == 43)
            ++vertical;
    }
    EXPECT_EQ(horizontal, 8);
    EXPECT_EQ(vertical, 7);
}

TEST(PrintedBills, ShortBillPlacesItsItems)
{
    RecordingSurface s;
    sales::PrintXsQd2(s, bill(2));
    // Two lines plus one row, at the 4-unit step, so the total row sits at 12 + 16 = 28.
    const double c = 4 * 3;
    struct Item {
        QString text;
        double x, y;
    };
    const Item items[] = {
        {QStringLiteral("澄霁小店"), 55 - s.widthOf(QStringLiteral("澄霁小店"), 7), 0},
        {QStringLiteral("销售清单"), 8 + (48 - s.widthOf(QStringLiteral("销售清单"), 9)) / 2, 5},
        {QStringLiteral("票号：XS2026-12-13/00000"), 0, 12},
        {QStringLiteral("商品1"), 1, 21},
        {QStringLiteral("商品2"), 1, 25},
        {QStringLiteral("1234.50"), 31 - s.widthOf(QStringLiteral("1234.50"), 8), 21},
        {QStringLiteral(" 合  计"), 0, c + 16},
        {QStringLiteral("收款金额1234567.50     找付金额0.00"), 0, c + 19},
        {QStringLiteral("电话：010-12345678"), 0, c + 22},
        {QStringLiteral("说明：说明"), 0, c + 28},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.text.toStdString());
        const auto* t = s.find(i.text);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->x, i.x);
        EXPECT_DOUBLE_EQ(t->y, i.y);
    }
}

}  // namespace
