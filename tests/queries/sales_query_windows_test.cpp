/*
 * Drives the three sales query windows through their controls: goods revenue in FrmFdsx, bill
 * collection in FrmXsSk and employee performance in FrmYgyj. Each test opens a window on the
 * filled database, presses 查询, reads the grid, changes the sort combos and exports, then reads
 * back the workbook that the WindowTest fixture records in opened. A MsgBoxScript scope states
 * which message boxes must appear while the clicks inside it run. Some steps rename a table, so
 * that a failing or skipped query shows whether the grid is left empty.
 */
#include "queries/sales_query_windows.h"
#include "sales_fund_fixture.h"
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

class SalesQueryWindows : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        testing_support::fillSalesAndFunds(db());
    }
    // Selects an item by its text and emits activated by hand, because setCurrentIndex does not
    // emit it; if the text is missing, the assertion returns from the helper before anything is
    // emitted.
    void choose(const char* combo, const QString& text)
    {
        auto* box = find<QComboBox>(combo);
        box->setCurrentIndex(box->findText(text));
        ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
        emit box->activated(box->currentIndex());
    }
    // Row 0 of the grid is the header, so the values start at row 1.
    QStringList column(ui::FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->text(r, c);
        return out;
    }
};

TEST_F(SalesQueryWindows, RevenuePerGoodsWithTheDepartmentsAndItsExport)
{
    auto* w = open<queries::FrmFdsx>();
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtCksj1")), QDate(2025, 1, 1));
    auto* departments = find<QComboBox>("CboXsMd");
    EXPECT_EQ(departments->currentText(), QString());
    // The empty entry counts among the three.
    EXPECT_EQ(departments->count(), 3);

    // Since 1 January last year: B4 of 2025 counts too.
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 0), (QStringList{"梨", "苹果", "合   计"}));
    // The default period reaches back further than the data test's year, so 苹果 gains 100.00 and
    // the total is 160.00 instead of 60.00.
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"17.50", "142.50", "160.00"}));
    // The totals row is drawn taller than the goods rows.
    EXPECT_GT(w->grid()->rowHeight(3), w->grid()->rowHeight(2));
    // A sort change runs the query again.
    choose("CboPxNr", QStringLiteral("销售金额"));
    choose("CboPxFs", QStringLiteral("降序"));
    EXPECT_EQ(column(w->grid(), 0), (QStringList{"苹果", "梨", "合   计"}));

    choose("CboXsMd", QStringLiteral("西店"));
    w->CmdFind_Click();
    // Only 苹果 sold at 西店: one goods row and a totals row of the same amount.
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"30.00", "30.00"}));

    // The export puts the title in A1 and the headers in row 2, so the totals of the single goods
    // row land in row 4; B4 is stored as a number and reads 30, without decimals.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("商品销售浏览统计表"));
    EXPECT_EQ(book.row(2), (QStringList{"商品名称", "销售金额"}));
    EXPECT_EQ(book.cell(QStringLiteral("A4")).value, QStringLiteral("合   计"));
    EXPECT_TRUE(book.cell(QStringLiteral("B4")).isNumber);
    EXPECT_EQ(book.cell(QStringLiteral("B4")).value, QStringLiteral("30"));

    // Nothing sold in the period: the warning, and the grid stays empty.
    ui::setPickerDate(find<QDateEdit>("TxtCksj1"), QDate(2027, 1, 1));
    ui::setPickerDate(find<QDateEdit>("TxtCksj2"), QDate(2027, 1, 2));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    // Only the header row remains.
    EXPECT_EQ(w->grid()->rows(), 1);

    // 清屏 brings every default back.
    find<QPushButton>("CmdQcls")->click();
    EXPECT_EQ(departments->currentText(), QString());
    EXPECT_EQ(find<QComboBox>("CboPxNr")->currentText(), QStringLiteral("商品名称"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtCksj2")), QDate(2026, 12, 13));
}

TEST_F(SalesQueryWindows, BillsWithTotalsTheMergedSortColumnAndThePeriodInTheExport)
{
    auto* w = open<queries::FrmXsSk>();
    // The keyboard starts at the first criterion.
    EXPECT_EQ(QApplication::focusWidget(), find<QDateEdit>("TxtQsSj"));
    // The start date defaults to the first of the month, which holds no sales, so the first query
    // only warns.
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtQsSj")), QDate(2026, 12, 1));
    EXPECT_EQ(find<QComboBox>("CboPxNr")->currentText(), QStringLiteral("单据号码"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    ui::setPickerDate(find<QDateEdit>("TxtQsSj"), QDate(2026, 1, 1));
    // Pressed from the keyboard, 查询 keeps the focus while the grid fills.
    find<QPushButton>("CmdFind")->setFocus();
    w->CmdFind_Click();
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("CmdFind"));
    // Six grid rows: the header, four bill rows and the totals row.
    ASSERT_EQ(w->grid()->rows(), 6);
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"B1", "B2", "B3", "B3", "  合    计"}));
    // text() counts grid rows with the header as row 0, so the totals row is row 5, and these are
    // the totals of columns 5 and 10.
    EXPECT_EQ(w->grid()->text(5, 5), QStringLiteral("70.00"));
    EXPECT_EQ(w->grid()->text(5, 10), QStringLiteral("30.00"));
    // Bill B3 shown twice is drawn as one cell of its number.
    EXPECT_EQ(w->grid()->rowSpan(2, 1), 2);

    // Names in pinyin order: 李 (li) before 张 (zhang).
    choose("CboPxNr", QStringLiteral("会员姓名"));
    // Sorted by member, column 11 lists 李四 once and 张三 three times.
    EXPECT_EQ(column(w->grid(), 11).mid(0, 4), (QStringList{"李四", "张三", "张三", "张三"}));
    // rowSpan counts data rows from 0, unlike text(): row 1 is the first 张三 row, and its cell
    // spans all three 张三 rows.
    EXPECT_EQ(w->grid()->rowSpan(1, 11), 3);
    EXPECT_EQ(w->grid()->rowSpan(0, 11), 1);
    // An amount sort merges nothing.
    choose("CboPxNr", QStringLiteral("实收金额"));
    // Every data row, 0 to 3, in every column that a sort can merge.
    for (int r = 0; r < 4; ++r)
        for (int c : {1, 2, 3, 4, 11, 12})
            EXPECT_EQ(w->grid()->rowSpan(r, c), 1) << r << "," << c;

    // The export merges the period line across all 13 columns, A to M, puts the headers in row 3
    // and the totals in row 8 after the four bill rows. K3 is bold because column 10, 实收金额, is the
    // current sort.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("商品销售明细查询统计表"));
    EXPECT_EQ(book.cell(QStringLiteral("A2")).value, QStringLiteral("查询时间：2026-1-1 至 2026-12-13"));
    EXPECT_TRUE(book.merges().contains(QStringLiteral("A2:M2")));
    EXPECT_EQ(book.row(3).last(), QStringLiteral("经办人名"));
    EXPECT_TRUE(book.cell(QStringLiteral("K3")).bold);
    EXPECT_FALSE(book.cell(QStringLiteral("L3")).bold);
    EXPECT_EQ(book.cell(QStringLiteral("B8")).value, QStringLiteral("  合    计"));
    EXPECT_TRUE(book.cell(QStringLiteral("F8")).isNumber);

    // A query that fails shows the error and no stale bills.
    db().exec(QStringLiteral("ALTER TABLE 销售单表 RENAME TO 旧单表"));
    {
        MsgBoxScript script;
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码："));
        w->CmdFind_Click();
    }
    // Only the header is left, not the bills of the earlier query.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(SalesQueryWindows, EmployeePerformanceChecksTheAmountsFirst)
{
    auto* w = open<queries::FrmYgyj>();
    auto* names = find<QComboBox>("CboJbXm");
    // The names combo starts on a single-space entry, which lists every employee.
    EXPECT_EQ(names->currentText(), QStringLiteral(" "));
    EXPECT_EQ(names->count(), 4);

    struct Case {
        const char* lower;
        const char* upper;
        const char16_t* message;
        const char* focus;
    };
    // Amounts that are refused, each with its message and the box that must get the focus. The
    // lower bound is checked first, so -1 is reported before the x in the upper box.
    const Case refused[] = {
        {"abc", "1", u"销售商品金额输入错误", "TxtXfje1"},
        {"-1", "x", u"销售商品金额不能小于零", "TxtXfje1"},
        {"0", "-5", u"销售商品金额不能小于零", "TxtXfje2"},
    };
    // Nothing is read: the table is gone and no error shows.
    db().exec(QStringLiteral("ALTER TABLE 商品销售 RENAME TO 旧销售"));
    for (const Case& c : refused) {
        find<QLineEdit>("TxtXfje1")->setText(QString::fromLatin1(c.lower));
        find<QLineEdit>("TxtXfje2")->setText(QString::fromLatin1(c.upper));
        MsgBoxScript script;
        script.expectInfo(QString::fromUtf16(c.message));
        w->CmdFind_Click();
        EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(c.focus)) << c.lower;
    }
    // Restores the table for the queries below.
    db().exec(QStringLiteral("ALTER TABLE 旧销售 RENAME TO 商品销售"));

    // 清屏 resets the amounts to their defaults, so all three employees come back.
    find<QPushButton>("CmdQcls")->click();
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"钱七", "赵六", "赵六六"}));
    // One employee's name also finds the names containing it.
    choose("CboJbXm", QStringLiteral("赵六"));
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"赵六", "赵六六"}));
    choose("CboPxNr", QStringLiteral("销售金额"));
    choose("CboPxFs", QStringLiteral("降序"));
    EXPECT_EQ(column(w->grid(), 2), (QStringList{"30.00", "22.50"}));
    // Row numbers follow the shown order, so after the descending sort they still run 1, 2.
    EXPECT_EQ(column(w->grid(), 0), (QStringList{"1", "2"}));

    // This export leaves row 2 empty and puts the headers in row 3; C4 holds the first row's
    // amount as 30.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("员工销售业绩浏览表"));
    EXPECT_EQ(book.row(2), QStringList());
    EXPECT_EQ(book.row(3), (QStringList{"行号", "员工姓名", "金额"}));
    EXPECT_EQ(book.cell(QStringLiteral("C4")).value, QStringLiteral("30"));

    // A lower bound of 100 leaves out every employee.
    find<QLineEdit>("TxtXfje1")->setText(QStringLiteral("100"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容或被查询的员工没有销售业绩"));
        w->CmdFind_Click();
    }
    // An empty grid exports nothing.
    w->CmdPint_Click();
    // opened still holds only the workbook of the earlier export.
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
