/*
 * Drives the two period windows over two seeded December lines: 张三 10.00 and 李四 30.00, both in
 * cash at 东店. FrmXfJe lists amounts per member and method, and FrmXfMx lists sale lines with a
 * total row. Each test opens its window, sets criteria or sort combos, and calls CmdFind_Click. It
 * then reads the grid and, after CmdPint_Click, the exported workbook in opened. The checks cover
 * defaults, validation, merged cells under the sort column, the clear button, and an empty period.
 */
#include "queries/period_query_windows.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class PeriodQueryWindows : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10003', '李四');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y1', '赵六');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
            "INSERT INTO 商品资料 (编码, 名称, 售价) VALUES ('S1', '苹果', 100000);"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1);"
            "INSERT INTO 销售单表 (销单, 方式, 部门) VALUES ('B1', '0000', '0001'), ('B2', '0000', '0001');"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '2026-12-01', '10001', 'Y1', 'S1', 10000, 100000, 100000, '0001'), "
            "('B2', '2026-12-02', '10003', 'Y1', 'S1', 30000, 100000, 300000, '0001')"));
    }
};

TEST_F(PeriodQueryWindows, AmountsByMemberAndMethod)
{
    // The defaults are: from 1 January, an upper bound shown with a thousands separator, sorted by
    // name ascending.
    auto* w = open<queries::FrmXfJe>();
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtXfsj1")), QDate(2026, 1, 1));
    EXPECT_EQ(find<QLineEdit>("TxtXfje2")->text(), QStringLiteral("999,999.99"));
    EXPECT_EQ(find<QComboBox>("CboPxNr")->currentText(), QStringLiteral("会员姓名"));
    EXPECT_EQ(find<QComboBox>("CboPxFs")->currentText(), QStringLiteral("升序"));

    find<QLineEdit>("TxtXfje1")->setText(QStringLiteral("-1"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("销售商品金额不能小于零"));
        w->CmdFind_Click();
    }
    find<QLineEdit>("TxtXfje1")->setText(QStringLiteral("0"));
    // The header plus one row per member, each of whom paid only in cash.
    w->CmdFind_Click();
    ASSERT_EQ(w->grid()->rows(), 3);
    // By amount, descending: 李四 first.
    auto* key = find<QComboBox>("CboPxNr");
    key->setCurrentIndex(key->findText(QStringLiteral("消费金额")));
    auto* order = find<QComboBox>("CboPxFs");
    order->setCurrentIndex(order->findText(QStringLiteral("降序")));
    w->CmdFind_Click();
    EXPECT_EQ(w->grid()->text(1, 1), QStringLiteral("李四"));
    // 30.00 comes from the stored 300000.
    EXPECT_EQ(w->grid()->text(1, 3), QStringLiteral("30.00"));
    EXPECT_EQ(w->grid()->text(1, 2), QStringLiteral("现金"));

    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("会员消费金额浏览表"));
    EXPECT_EQ(book.row(3), (QStringList{QStringLiteral("行号"), QStringLiteral("会员姓名"), QStringLiteral("消费方式"),
                                        QStringLiteral("消费金额")}));
    // The amount is written as a number, not as text.
    EXPECT_TRUE(book.cell(QStringLiteral("D4")).isNumber);
}

TEST_F(PeriodQueryWindows, AmountsMergeTheSortColumnAndClearBringsTheSortBack)
{
    // 李四 also pays 5.00 by card: two rows of his, one per method.
    db().exec(QStringLiteral(
        "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0001', '充值卡', 0, 0);"
        "INSERT INTO 销售单表 (销单, 方式, 部门) VALUES ('B3', '0001', '0001');"
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
        "('B3', '2026-12-03', '10003', 'Y1', 'S1', 5000, 100000, 50000, '0001')"));
    // The window is opened after the extra line, so the search sees three rows: 李四 cash 30.00, 李四
    // card 5.00, and 张三 cash 10.00.
    auto* w = open<queries::FrmXfJe>();
    w->CmdFind_Click();
    ui::FlexGrid* g = w->grid();
    ASSERT_EQ(g->rows(), 4);
    // By name, the two cells of 李四 are one.
    EXPECT_EQ(g->text(1, 1), QStringLiteral("李四"));
    EXPECT_EQ(g->text(2, 1), QStringLiteral("李四"));
    // rowSpan counts from the first row under the header: rows 1 and 2 of the name column form one
    // cell, while the method column does not.
    EXPECT_EQ(g->rowSpan(0, 1), 2);
    EXPECT_EQ(g->rowSpan(0, 2), 1);
    // By method (its code), the two 现金 rows are one and the names apart.
    auto* key = find<QComboBox>("CboPxNr");
    ui::setComboText(key, QStringLiteral("消费方式"));
    emit key->activated(key->currentIndex());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("现金"));
    // 现金 is code 0000 and 充值卡 is 0001, so the cash rows of 李四 and 张三 come together.
    EXPECT_EQ(g->rowSpan(0, 2), 2);
    EXPECT_EQ(g->rowSpan(0, 1), 1);
    // By amount nothing is merged.
    ui::setComboText(key, QStringLiteral("消费金额"));
    auto* order = find<QComboBox>("CboPxFs");
    ui::setComboText(order, QStringLiteral("降序"));
    emit order->activated(order->currentIndex());
    // The amounts 30.00, 10.00 and 5.00 all differ, so no cell spans two rows.
    for (int r = 0; r < 3; ++r)
        for (int c : {1, 2})
            EXPECT_EQ(g->rowSpan(r, c), 1) << r << "," << c;

    // 清屏 puts the sort back to 升序 by 会员姓名 with the other defaults.
    find<QPushButton>("CmdQcls")->click();
    EXPECT_EQ(key->currentText(), QStringLiteral("会员姓名"));
    EXPECT_EQ(order->currentText(), QStringLiteral("升序"));
    // The grid is emptied to its header.
    EXPECT_EQ(g->rows(), 1);
}

TEST_F(PeriodQueryWindows, SalesDetailWithTotalAndThePeriodInTheExport)
{
    auto* w = open<queries::FrmXfMx>();
    // The detail window starts on 1 December and hides its clear button.
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtQsSj")), QDate(2026, 12, 1));
    EXPECT_FALSE(find<QPushButton>("CmdQcls")->isVisible());
    w->CmdFind_Click();
    // The rows are the header, B1, B2 and the total: 10.00 + 30.00 = 40.00.
    ASSERT_EQ(w->grid()->rows(), 4);
    EXPECT_EQ(w->grid()->text(3, 1), QStringLiteral("  合    计"));
    EXPECT_EQ(w->grid()->text(3, 9), QStringLiteral("40.00"));
    // Both lines by 赵六: sorted by 经办人 his cells are one, the total row apart.
    auto* key = find<QComboBox>("CboPxNr");
    ui::setComboText(key, QStringLiteral("经办人"));
    emit key->activated(key->currentIndex());
    // Column 11 is the employee. Both lines merge, while the total row (index 2) stays its own.
    EXPECT_EQ(w->grid()->rowSpan(0, 11), 2);
    EXPECT_EQ(w->grid()->rowSpan(2, 11), 1);
    // The first data cell of column 1 is not merged under this sort.
    EXPECT_EQ(w->grid()->rowSpan(0, 1), 1);

    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    // The exported period prints the day without a leading zero, and its merge spans A2:L2, all
    // twelve columns.
    EXPECT_EQ(book.cell(QStringLiteral("A2")).value, QStringLiteral("查询时间：2026-12-1 至 2026-12-13"));
    EXPECT_TRUE(book.merges().contains(QStringLiteral("A2:L2")));
    EXPECT_EQ(book.cell(QStringLiteral("B6")).value, QStringLiteral("  合    计"));

    // A January 2025 period has no sales. This window shows a warning rather than an information
    // box, and the grid keeps only its header.
    ui::setPickerDate(find<QDateEdit>("TxtQsSj"), QDate(2025, 1, 1));
    ui::setPickerDate(find<QDateEdit>("TxtZzSj"), QDate(2025, 1, 31));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    EXPECT_EQ(w->grid()->rows(), 1);
}

}  // namespace
