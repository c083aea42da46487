/*
 * Drives the goods query window FrmFdsp. The GoodsQuery fixture opens it on four seeded goods and
 * checks its defaults, refused criteria and their focus, the sort options, row clicks that copy a
 * row into the criteria, the rights check on the price button and the spreadsheet export.
 * GoodsQueryInTheProgram starts the whole program instead and reaches the window from the main
 * menu. It follows the hand-over to FrmSpsj and back, and the column width stored on exit. Message
 * boxes are scripted per scope, and the grid is found by its object name, MSFGrid.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "ui/column_widths.h"
#include "queries/goods_query_window.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/flex_grid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using queries::FrmFdsp;
using testing_support::MsgBoxScript;

namespace {

// Uses the same 1/10000 price units as the data test. S0002 costs 5.00 here, S0003 1,000,000.00,
// and S0004 has a NULL 用途, so the default search keeps S0001 and S0002.
const char* const kGoods =
    "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途, 点数) VALUES "
    "('S0001', '苹果', '水果', '500克', '烟台', '袋', 12345000, '鲜食', 20000), "
    "('S0002', '梨', '水果', '1斤', '莱阳', '个', 50000, '  ', NULL), "
    "('S0003', '橙汁', '饮料', '1升', '烟台', '瓶', 10000000000, ' ', NULL), "
    "('S0004', '无用途', '饮料', '1升', '烟台', '瓶', 50000, NULL, NULL);";

const QString kNothing = QStringLiteral("没有符合查询条件的内容");

class GoodsQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QString::fromUtf8(kGoods));
        // Every test starts with the window already open on the seeded data.
        w = open<FrmFdsp>();
    }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 1; r < grid()->rows(); ++r)
            out << grid()->text(r, c);
        return out;
    }

    FrmFdsp* w = nullptr;
};

TEST_F(GoodsQuery, OpensClearedWithItsDefaults)
{
    EXPECT_EQ(w->windowTitle(), u"商品信息查询浏览");
    EXPECT_EQ(edit("TxtHwsj")->text(), u"0.00");
    EXPECT_EQ(edit("TxtSpsj")->text(), u"999,999.00");
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_EQ(grid()->headerHeight(), 300);
    // Each of the eight columns must start at the stored default width for this window number.
    const auto widths = ui::ColumnWidthStore::defaultWidths(FrmFdsp::kWindowNumber);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid()->colWidth(c), widths[size_t(c)]) << c;
    auto* categories = find<QComboBox>("CboHwlb");
    EXPECT_EQ(categories->count(), 2);
    EXPECT_TRUE(categories->currentText().isEmpty());
}

TEST_F(GoodsQuery, DefaultCriteriaListTheAffordableGoodsWithText)
{
    w->CmdFind_Click();
    // Above 999,999.00, and a NULL 用途, are never listed.
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("S0001"), QStringLiteral("S0002")}));
    // Row 1, column 6 is S0001's stored 12345000 shown as 1,234.50.
    EXPECT_EQ(grid()->text(1, 6), u"1,234.50");
    // LabSl counts the listed rows.
    EXPECT_EQ(find<QLabel>("LabSl")->text(), u"2");
    for (const char* b : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "CmdSpSj"})
        EXPECT_TRUE(find<QPushButton>(b)->isEnabled()) << b;
}

TEST_F(GoodsQuery, RefusedCriteriaAndEmptyResults)
{
    struct Case {
        const char* box;
        const char16_t* text;
        const char16_t* message;
        const char* focus;
    };
    // A high bound of 0 with nothing else counts as no criterion and moves focus to the code. X9
    // is a valid criterion that matches nothing, so no focus is checked for it.
    const Case cases[] = {
        {"TxtHwsj", u"abc", u"商品售价输入错误", "TxtHwsj"},
        {"TxtSpsj", u"-3", u"商品售价不能小于零", "TxtSpsj"},
        {"TxtSpsj", u"0", u"请输入查询条件", "TxtHwbm"},
        {"TxtHwbm", u"X9", u"没有符合查询条件的内容", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Each case first proves that a cleared search lists two goods, then clears again so that
        // only its one bad value differs.
        w->Qpcls();
        w->CmdFind_Click();
        ASSERT_EQ(grid()->rows(), 3);
        w->Qpcls();
        edit(c.box)->setText(QString::fromUtf16(c.text));
        // The script lives inside the loop, so each case expects only its own box.
        MsgBoxScript script;
        script.expectInfo(QString::fromUtf16(c.message));
        w->CmdFind_Click();
        // 查询 empties the grid before anything else.
        EXPECT_EQ(grid()->rows(), 1);
        if (c.focus) {
            EXPECT_EQ(w->focusWidget(), edit(c.focus));
        }
    }
}

TEST_F(GoodsQuery, SortingRunsAgainOnlyOverTwoRows)
{
    find<QRadioButton>("OptPljs")->click();
    EXPECT_EQ(grid()->rows(), 1);  // no query yet: nothing runs
    w->CmdFind_Click();
    // Each option reorders the two listed goods. OptPljs puts S0002 first, OptPlxj puts S0001
    // first, and OptPlxs puts S0002 first again.
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("S0002"), QStringLiteral("S0001")}));
    find<QRadioButton>("OptPlxj")->click();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("S0001"), QStringLiteral("S0002")}));
    find<QRadioButton>("OptPlxs")->click();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("S0002"), QStringLiteral("S0001")}));

    // One row listed: a new sort does not run the query.
    edit("TxtHwbm")->setText(QStringLiteral("S0001"));
    w->CmdFind_Click();
    // The rename would show if the sort re-ran the query; the grid still reading 苹果 proves that it
    // did not.
    db().exec(QStringLiteral("UPDATE 商品资料 SET 名称 = '红苹果' WHERE 编码 = 'S0001'"));
    find<QRadioButton>("OptPlmc")->click();
    EXPECT_EQ(grid()->text(1, 1), u"苹果");
}

TEST_F(GoodsQuery, ARowClickedFillsTheCriteriaAndFindsItselfAgain)
{
    w->CmdFind_Click();
    // Clicking row 1 copies each column into its criterion and the price into both bounds, so the
    // next search finds only that item.
    w->MSFGrid_Click(1);
    EXPECT_EQ(edit("TxtHwbm")->text(), u"S0001");
    EXPECT_EQ(edit("TxtHWmc")->text(), u"苹果");
    EXPECT_EQ(find<QComboBox>("CboHwlb")->currentText(), u"水果");
    EXPECT_EQ(edit("TxtHwsj")->text(), u"1,234.50");
    EXPECT_EQ(edit("TxtSpsj")->text(), u"1,234.50");
    EXPECT_EQ(edit("TxtHwgg")->text(), u"500克");
    EXPECT_EQ(edit("TxtHwcd")->text(), u"烟台");
    EXPECT_EQ(edit("TxtHwyt")->text(), u"鲜食");
    w->CmdFind_Click();
    EXPECT_EQ(column(0), QStringList{QStringLiteral("S0001")});
    w->MSFGrid_Click(0);  // the header does nothing
    EXPECT_EQ(edit("TxtHwbm")->text(), u"S0001");
}

TEST_F(GoodsQuery, EnterWalksTheChainAndChecksThePrices)
{
    QLineEdit* low = edit("TxtHwsj");
    low->setFocus();
    low->setText(QStringLiteral("-1"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("商品售价不能小于零"));
        // Enter on a negative low price warns and keeps focus in the field.
        QTest::keyClick(low, Qt::Key_Return);
    }
    EXPECT_EQ(w->focusWidget(), low);
    low->setText(QStringLiteral("1234.5"));
    // A valid value is reformatted, and Enter moves on to the high bound.
    QTest::keyClick(low, Qt::Key_Return);
    EXPECT_EQ(low->text(), u"1,234.50");
    EXPECT_EQ(w->focusWidget(), edit("TxtSpsj"));
    // Typing "a b" into TxtHwyt leaves "ab", so spaces are dropped as they are typed.
    QTest::keyClicks(edit("TxtHwyt"), "a b");
    EXPECT_EQ(edit("TxtHwyt")->text(), u"ab");
    edit("TxtHwyt")->setFocus();
    QTest::keyClick(edit("TxtHwyt"), Qt::Key_Return);
    // Enter in the last criterion moves focus to the search button.
    EXPECT_EQ(w->focusWidget(), find<QPushButton>("CmdFind"));
}

TEST_F(GoodsQuery, PriceWindowIsTheAdministratorsAndNeedsAGoodsItem)
{
    // Level 2 is refused here, and level 1 gets past this check below.
    core::session().UserLevel = 2;
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("非系统管理者，无权进行商品售价及点数修改"));
        w->CmdSpSj_Click();
    }
    core::session().UserLevel = 1;
    // A code that was typed rather than taken from a clicked row gets a prompt to click the list.
    edit("TxtHwbm")->setText(QStringLiteral("S01"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("选择点击窗口下方商品内容"));
        w->CmdSpSj_Click();
    }
}

TEST_F(GoodsQuery, ExportWritesTheListWithTheGoodsLayout)
{
    // Exporting before any search writes no file.
    w->CmdPint_Click();
    EXPECT_TRUE(opened.isEmpty());
    w->CmdFind_Click();
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    testing_support::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.cell(QStringLiteral("A1")).value, u"商品基本情况查询浏览明细表");
    EXPECT_TRUE(x.cell(QStringLiteral("A1")).bold);
    EXPECT_EQ(x.row(2), (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("类别"),
                                     QStringLiteral("规格"), QStringLiteral("产地"), QStringLiteral("单位"),
                                     QStringLiteral("售价"), QStringLiteral("用途")}));
    EXPECT_EQ(x.cell(QStringLiteral("A3")).value, u"S0001");
    // The code is written as text and the price as the number 1234.5.
    EXPECT_FALSE(x.cell(QStringLiteral("A3")).isNumber);
    EXPECT_TRUE(x.cell(QStringLiteral("G3")).isNumber);
    EXPECT_EQ(x.cell(QStringLiteral("G3")).value.toDouble(), 1234.5);
    // The last row is 4: the title, the header and the two goods.
    EXPECT_EQ(x.lastRow(), 4);

    // Without a program to show it, the operator is told where it is.
    desktopOpens = false;
    MsgBoxScript script;
    script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("导出文件已保存在：") + t.dir() + QStringLiteral("/exports/"));
    w->CmdPint_Click();
    EXPECT_EQ(opened.size(), 2);
}

// The query as the operator reaches it: from the menu, over to the price
// window and back, and out through its exit.
class GoodsQueryInTheProgram : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Goods go through the session's database, which the running program's windows read.
        core::session().db().exec(QString::fromUtf8(kGoods));
    }
    QWidget* child(const char* name) { return ProgramTest::child(QString::fromLatin1(name)); }
    // The menu state is read from the Zlfd action alone.
    bool menusEnabled() { return menuEnabled("Zlfd"); }
    // Returns false when no top-level menu action has that object name.
    bool menuEnabled(const char* name)
    {
        for (QAction* a : main->menuBar()->actions())
            if (a->objectName() == QLatin1String(name))
                return a->isEnabled();
        return false;
    }
};

TEST_F(GoodsQueryInTheProgram, ThePriceWindowGivesTheQueryBackCleared)
{
    // The menu action opens the query as a child window, and while it is open the Zlfd menu is
    // disabled.
    main->findChild<QAction*>(QStringLiteral("ZlfdSp"))->trigger();
    auto* query = qobject_cast<FrmFdsp*>(child("FrmFdsp"));
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(menusEnabled());
    query->CmdFind_Click();
    query->MSFGrid_Click(1);
    // A counter operator is refused before anything opens.
    core::session().UserLevel = 2;
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("非系统管理者，无权进行商品售价及点数修改"));
        query->CmdSpSj_Click();
    }
    // The refusal opens no price window and leaves the query enabled.
    EXPECT_EQ(child("FrmSpsj"), nullptr);
    EXPECT_TRUE(query->isEnabled());
    core::session().UserLevel = 1;
    // As level 1, the price window opens with the clicked row's code, name and price, and the
    // query is disabled behind it.
    query->CmdSpSj_Click();

    QWidget* price = child("FrmSpsj");
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(query->isEnabled());
    EXPECT_EQ(price->findChild<QLineEdit*>(QStringLiteral("TxtSpbm"))->text(), u"S0001");
    EXPECT_EQ(price->findChild<QLineEdit*>(QStringLiteral("TxtSpmc"))->text(), u"苹果");
    EXPECT_EQ(price->findChild<QLineEdit*>(QStringLiteral("TxtSpsj"))->text(), u"1,234.50");

    price->findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
    EXPECT_EQ(child("FrmSpsj"), nullptr);
    EXPECT_TRUE(query->isEnabled());
    EXPECT_FALSE(menusEnabled());  // the query is still open
    // Coming back clears the criteria and the list.
    EXPECT_TRUE(query->findChild<QLineEdit*>(QStringLiteral("TxtHwbm"))->text().isEmpty());
    EXPECT_EQ(query->grid()->rows(), 1);

    // The width is changed before exit so that the final check can find 2345 in 附表, which shows
    // that exit stores the widths.
    query->grid()->setColWidth(1, 2345);
    query->findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
    EXPECT_EQ(child("FrmFdsp"), nullptr);
    EXPECT_TRUE(menusEnabled());
    EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT \"002\" FROM 附表 WHERE \"000\" = 111")), 2345);
}

}  // namespace
