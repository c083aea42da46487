/*
 * Checks the page layout of the member fund statement that PrintZjDz draws onto a
 * RecordingSurface, which records each text with its page, position and font. statement(rows)
 * builds a statement with fixed shop details and the given number of lines. The tests check the
 * page count, the footer and numbered title on every page, the page each line lands on, and exact
 * positions for the title, the first line, the amounts and a column header.
 */
#include "queries/statement_layout.h"
#include "support/money.h"
#include "ui/print_surface.h"

#include <gtest/gtest.h>

using ui::RecordingSurface;

namespace {

using testing_support::money;

// Each line gets a day cycling through 1 to 28 (i % 28 + 1, padded to two digits), a numbered
// summary that find can locate, and the same two amounts, 1234 and 0.5.
queries::FundStatement statement(int rows)
{
    queries::FundStatement st;
    st.period = QStringLiteral("2026-01-01 至 2026-12-13");
    st.memberName = QStringLiteral("张三");
    st.shopName = QStringLiteral("澄霁小店");
    st.taxNumber = QStringLiteral("110101");
    st.shopAddress = QStringLiteral("人民路8号");
    st.shopPhone = QStringLiteral("010-12345678");
    st.bank = QStringLiteral("银行");
    st.account = QStringLiteral("6222");
    st.balance = QStringLiteral("88.00");
    for (int i = 1; i <= rows; ++i)
        st.rows.push_back({QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                           QStringLiteral("摘要%1").arg(i), money("1234"), money("0.5")});
    return st;
}

TEST(FundStatement, PagesFooterOnEveryPageAndPlaces)
{
    struct Case {
        int rows;
        int pages;
    };
    // A page holds 35 lines: 36 lines need a second page and 71 a third, while no lines still
    // print one page.
    const Case cases[] = {{0, 1}, {35, 1}, {36, 2}, {71, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        RecordingSurface s;
        queries::PrintZjDz(s, statement(c.rows));
        EXPECT_EQ(s.pages(), c.pages);
        for (int p = 1; p <= c.pages; ++p) {
            const QStringList texts = s.pageTexts(p);
            EXPECT_TRUE(texts.contains(QStringLiteral("商店名称：澄霁小店"))) << p;
            EXPECT_TRUE(texts.contains(QStringLiteral("资金结余：88.00"))) << p;
            EXPECT_TRUE(texts.contains(QStringLiteral("税务登记：110101"))) << p;
            // The page number is appended to the title only when there is more than one page.
            const QString title = c.pages > 1 ? QStringLiteral("会员资金使用对帐单(%1)").arg(p)
                                              : QStringLiteral("会员资金使用对帐单");
            EXPECT_TRUE(texts.contains(title)) << p;
        }
        for (int i = 1; i <= c.rows; ++i)
            EXPECT_EQ(s.find(QStringLiteral("摘要%1").arg(i))->page, (i - 1) / 35 + 1);
    }

    RecordingSurface s;
    queries::PrintZjDz(s, statement(36));
    const QString title = QStringLiteral("会员资金使用对帐单(1)");
    const auto* t = s.find(title);
    ASSERT_NE(t, nullptr);
    // The title is centred in a 115-wide area starting at x 5, at size 10.
    EXPECT_DOUBLE_EQ(t->x, (115 - s.widthOf(title, 10)) / 2 + 5);
    EXPECT_DOUBLE_EQ(t->y, 6);
    EXPECT_TRUE(t->font.bold);
    const auto* first = s.find(QStringLiteral("摘要1"));
    EXPECT_DOUBLE_EQ(first->x, 40);
    EXPECT_DOUBLE_EQ(first->y, 24);
    // Amounts with thousands separators, right-aligned at their columns.
    const auto* deposit = s.find(QStringLiteral("1,234.00"));
    ASSERT_NE(deposit, nullptr);
    // rightEdge is x plus the text width: 1234 prints as 1,234.00 ending at 77, and 0.5 as 0.50
    // ending at 103.
    EXPECT_DOUBLE_EQ(s.rightEdge(*deposit), 77);
    const auto* spent = s.find(QStringLiteral("0.50"));
    ASSERT_NE(spent, nullptr);
    EXPECT_DOUBLE_EQ(s.rightEdge(*spent), 103);
    const auto* header = s.find(QStringLiteral("存入金额"));
    // The header is centred in its 26-wide column starting at 52, at size 9.
    EXPECT_DOUBLE_EQ(header->x, 52 + (26 - s.widthOf(QStringLiteral("存入金额"), 9)) / 2);
    EXPECT_EQ(header->font.points, 9);
    EXPECT_EQ(s.find(QStringLiteral("银行")), nullptr);  // bank and account are not printed
}

}  // namespace
