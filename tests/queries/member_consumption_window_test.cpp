/*
 * Drives the member consumption window FrmFdxf over a few seeded sales lines. CmdFind_Click fills
 * MSFGrid1 with the members whose total in the chosen department lies within the amount range.
 * MSFGrid1_Click fills MSFGrid2 with the clicked member's lines and a total row, and CmdPint_Click
 * exports those lines, so the tests call them in that order. The checks cover range validation,
 * merged cells of the sort column, row heights, and department lookups that find nothing or fail.
 */
#include "queries/member_consumption_window.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class MemberConsumption : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 张三 buys 10 at 东店 and 990 at 西店; 李四 50 at 东店.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 电话) VALUES ('10001', '张三', '138'), ('10003', '李四', '139');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店'), ('0002', '西店');"
            "INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价) VALUES ('S1', '苹果', '大', '斤', 100000);"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1);"
            "INSERT INTO 销售单表 (销单, 方式, 部门) VALUES ('B1', '0000', '0001'), ('B2', '0000', '0002'), ('B3', '0000', '0001');"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '2026-03-01', '10001', 'S1', 10000, 100000, 100000, '0001'), "
            "('B2', '2026-03-02', '10001', 'S1', 990000, 100000, 9900000, '0002'), "
            "('B3', '2026-03-03', '10003', 'S1', 50000, 100000, 500000, '0001')"));
        // The window is opened only after the inserts, so the department list it reads can hold 东店
        // and 西店.
        w = open<queries::FrmFdxf>();
    }
    ui::FlexGrid* grid(const char* name) { return find<ui::FlexGrid>(name); }
    // A QPointer turns null if the window is deleted, instead of dangling.
    QPointer<queries::FrmFdxf> w;
};

TEST_F(MemberConsumption, MembersInTheRangeThenTheirLines)
{
    // Entry 0 is an empty text that stands for every department; the window starts on entry 1,
    // which is 东店.
    auto* department = find<QComboBox>("CboXsMd");
    EXPECT_EQ(department->itemText(0), QString());
    EXPECT_EQ(department->currentIndex(), 1);
    // Every department, total between 0 and 100.
    department->setCurrentIndex(0);
    find<QLineEdit>("TxtXfje2")->setText(QStringLiteral("100"));
    w->CmdFind_Click();
    // Only the header and 李四 are listed: 张三's total over every department is 1000.00, above the
    // bound of 100.
    ASSERT_EQ(grid("MSFGrid1")->rows(), 2);
    EXPECT_EQ(grid("MSFGrid1")->text(1, 1), QStringLiteral("李四"));

    // Row 1 is the first row under the header; clicking it lists 李四's lines below.
    w->MSFGrid1_Click(1);
    ui::FlexGrid* lines = grid("MSFGrid2");
    ASSERT_EQ(lines->rows(), 3);  // one line and the total
    EXPECT_EQ(lines->text(1, 1), QStringLiteral("东店"));
    // Column 9 holds the amount: the stored 500000 shows as 50.00.
    EXPECT_EQ(lines->text(1, 9), QStringLiteral("50.00"));
    // The total label starts with a full-width space.
    EXPECT_EQ(lines->text(2, 2), QStringLiteral("　合计"));
    EXPECT_EQ(lines->text(2, 9), QStringLiteral("50.00"));
    EXPECT_TRUE(find<QPushButton>("CmdPint")->isEnabled());

    // The workbook lands in opened. The period in F2 is the window's default range, since this
    // test never sets dates.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A2")).value, QStringLiteral("会员姓名：李四"));
    EXPECT_EQ(book.cell(QStringLiteral("F2")).value, QStringLiteral("查询时期：2026-01-01/2026-12-13"));
    EXPECT_TRUE(book.merges().contains(QStringLiteral("A2:E2")));
    EXPECT_EQ(book.cell(QStringLiteral("C5")).value, QStringLiteral("　合计"));
}

TEST_F(MemberConsumption, OneDepartmentListsWhatTheOthersPutOutOfRange)
{
    // At 东店 张三 spent 10, within 0…100; over every department 1000.
    find<QLineEdit>("TxtXfje2")->setText(QStringLiteral("100"));
    w->CmdFind_Click();
    // The header and both members are listed: at 东店 张三 has 10.00 and 李四 50.00, both within 0…100.
    ASSERT_EQ(grid("MSFGrid1")->rows(), 3);
    EXPECT_EQ(grid("MSFGrid1")->text(1, 1), QStringLiteral("张三"));
    {
        // Each script is scoped to its braces, so the messages it expects belong to the one call
        // inside.
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("该会员没有发生消费行为"));
        // Although 张三 is listed, clicking him yields no lines here, and the window reports no
        // consumption.
        w->MSFGrid1_Click(1);
    }
    EXPECT_EQ(grid("MSFGrid2")->rows(), 1);

    // A negative lower bound is refused with its own message.
    find<QLineEdit>("TxtXfje1")->setText(QStringLiteral("-5"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("消费金额不能小于零"));
        w->CmdFind_Click();
    }
    // A range that no member reaches gets the combined nothing-found message.
    find<QLineEdit>("TxtXfje1")->setText(QStringLiteral("5000"));
    find<QLineEdit>("TxtXfje2")->setText(QStringLiteral("6000"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容或被查询的会员没有发生消费"));
        w->CmdFind_Click();
    }
}

TEST_F(MemberConsumption, LinesMergeTheSortColumnUnderATallerTotal)
{
    find<QComboBox>("CboXsMd")->setCurrentIndex(0);  // every department
    w->CmdFind_Click();
    // Under the window's default order 张三 is listed first here.
    ASSERT_EQ(grid("MSFGrid1")->text(1, 1), QStringLiteral("张三"));
    w->MSFGrid1_Click(1);
    ui::FlexGrid* lines = grid("MSFGrid2");
    ASSERT_EQ(lines->rows(), 4);  // 苹果 at 东店 and at 西店, and the total
    // By 商品名称 (the first choice) his two 苹果 cells are one.
    EXPECT_EQ(find<QComboBox>("CboPxNr")->currentText(), QStringLiteral("商品名称"));
    // rowSpan counts rows from the first one under the header, so (0, 3) is grid row 1 in the
    // goods column; both of his lines are 苹果.
    EXPECT_EQ(lines->rowSpan(0, 3), 2);
    // The department column stays apart, because 东店 and 西店 differ.
    EXPECT_EQ(lines->rowSpan(0, 1), 1);
    EXPECT_EQ(lines->text(3, 2), QStringLiteral("　合计"));
    // rowHeight takes grid rows, unlike rowSpan: row 1 is a line at 300, and row 3 is the taller
    // total row.
    EXPECT_EQ(lines->rowHeight(1), 300);
    EXPECT_EQ(lines->rowHeight(3), 375);  // 380 twips, to the pixel
    // Re-sorted by 消费时间: the dates differ, nothing is merged.
    auto* key = find<QComboBox>("CboPxNr");
    // setComboText does not raise the user-only activated signal, so the test emits it to trigger
    // the re-sort that a user's pick would.
    ui::setComboText(key, QStringLiteral("消费时间"));
    emit key->activated(key->currentIndex());
    // Three rows under the header are checked: both lines and the total.
    for (int r = 0; r < 3; ++r)
        for (int c : {1, 2, 3, 10})
            EXPECT_EQ(lines->rowSpan(r, c), 1) << r << "," << c;
    EXPECT_EQ(lines->rowHeight(3), 375);
}

TEST_F(MemberConsumption, ADepartmentThatCannotBeLookedUpListsNoMembers)
{
    // 东店 is chosen, then deleted: its lookup says so, and no line of
    // another department is listed in its place.
    ASSERT_EQ(find<QComboBox>("CboXsMd")->currentText(), QStringLiteral("东店"));
    // The combo still shows 东店, but its code no longer resolves in 销售部门.
    db().exec(QStringLiteral("DELETE FROM 销售部门 WHERE 编码 = '0001'"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("该销售部门系统没有登录"));
        script.expectInfo(QStringLiteral("没有符合查询条件的内容或被查询的会员没有发生消费"));
        // The lookup warning comes first, then the nothing-found message.
        w->CmdFind_Click();
    }
    EXPECT_EQ(grid("MSFGrid1")->rows(), 1);

    // A lookup that fails shows the error and stops there.
    db().exec(QStringLiteral("ALTER TABLE 销售部门 RENAME TO 旧部门"));
    {
        MsgBoxScript script;
        // Only the opening label of the error text is matched.
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码："));
        w->CmdFind_Click();
    }
    EXPECT_EQ(grid("MSFGrid1")->rows(), 1);
}

}  // namespace
