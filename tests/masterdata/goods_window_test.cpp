/*
 * Drives the goods window both on its own and inside the running program. The first fixture seeds
 * two goods, one of them with sale lines and a pre-order. It checks the grid defaults, the one- or
 * two-question delete, how Save and Change decide by whether the code is stored, the Enter chain
 * with its messages, and the export. The second fixture opens the window through a main window
 * command. It checks that the help and import windows open only once registered, disable the goods
 * window while open, and leave it reloaded when closed.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "core/session.h"
#include "help/help_window.h"
#include "maintenance/worksheet_import_window.h"
#include "masterdata/goods_window.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/flex_grid.h"
#include "ui/window_host.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// The first delete question, asked before the sales check once the user level allows deleting.
const QString kDeleteFirst = QStringLiteral("的确要删除此货物资料吗，删除资料后，\n\n该货物购货纪录也将被删除，继续吗？");
// The second question, raised only for goods that have sale lines.
const QString kDeleteSales = QStringLiteral(
    "商品销售表中已经登录了该会员的消费信息，如果删除该会员信息，则该商品的历史销售数据信息，\n\n"
    "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");

// S0001 carries a stored price of 12345000, points, two sale lines and a pre-order; S0002 has
// price 0, no points, a blank origin and use, and no sales.
const char* const kStored =
    "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途, 点数) VALUES "
    "('S0001', '苹果', '水果', '500克', '烟台', '袋', 12345000, '鲜食', 20000), "
    "('S0002', '梨', '水果', '1斤', ' ', '个', 0, '  ', NULL);"
    "INSERT INTO 商品销售 (销单, 会员, 商品, 地址) VALUES ('B1', 'H1', 'S0001', '0000'), ('B2', 'H1', 'S0001', '0000');"
    "INSERT INTO 销售订单 (号码, 部门, 商品) VALUES ('XSDD2026-12/0001', '0000', 'S0001');";

class GoodsWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QString::fromUtf8(kStored));
        w = open<masterdata::FrmSpqk>();
    }

    template <typename T = QLineEdit>
    T* find(const char* name) const
    {
        return WindowTest::find<T>(name);
    }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }
    // Counts stored rows with that code; the codes passed here are ASCII literals.
    int goods(const char* code)
    {
        return count(QStringLiteral("SELECT count(*) FROM 商品资料 WHERE 编码 = '%1'").arg(QLatin1String(code)));
    }
    // Shows a stored goods item the way the operator does: a click on its row.
    void choose(const char* code)
    {
        // Clicks every row whose column 0 matches; row 0 is the header.
        for (int r = 1; r < grid()->rows(); ++r)
            if (grid()->text(r, 0) == QLatin1String(code))
                w->MSFGrid_Click(r);
        ASSERT_EQ(find("TxtHwbm")->text(), QLatin1String(code));
    }

    QPointer<masterdata::FrmSpqk> w;
};

TEST_F(GoodsWindow, OpensWithTheGridAndItsDefaultWidths)
{
    // The grid holds a header row plus the two goods.
    ASSERT_EQ(grid()->rows(), 3);
    // Column 6 shows the stored 12345000 divided by 10000.
    EXPECT_EQ(grid()->text(1, 6), u"1,234.50");
    EXPECT_EQ(grid()->colWidth(0), 1100);
    EXPECT_EQ(grid()->colWidth(7), 1800);
    EXPECT_EQ(grid()->headerHeight(), 380);
    EXPECT_EQ(find<QLabel>("LabSpsl")->text(), u"2");
    EXPECT_EQ(find<QLabel>("LabSpbt")->text(), u"登录数量");
    // The window title is a single ideographic space.
    EXPECT_EQ(w->windowTitle(), QString(QChar(0x3000)));

    // OptPljs turns the order descending, so S0002 leads.
    find<QRadioButton>("OptPljs")->click();
    EXPECT_EQ(grid()->text(1, 0), u"S0002");
}

TEST_F(GoodsWindow, DeleteAsksOnceWithoutSalesAndTwiceWithThem)
{
    MsgBoxScript script;
    // A counter operator is refused before any question.
    core::session().UserLevel = 2;
    // choose runs before the refusal so the delete has a stored item to act on.
    choose("S0002");
    script.expectWarning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
    w->CmdDele_Click();
    core::session().UserLevel = 1;
    // No on the first question writes nothing.
    script.expectQuestion(kDeleteFirst, false);
    w->CmdDele_Click();
    EXPECT_EQ(goods("S0002"), 1);

    // Without sales: the first question only.
    script.expectQuestion(kDeleteFirst, true);
    w->CmdDele_Click();
    EXPECT_EQ(goods("S0002"), 0);
    // The deleted row leaves the grid at once.
    EXPECT_EQ(grid()->rows(), 2);

    // With sales: No on the second question keeps everything.
    choose("S0001");
    script.expectQuestion(kDeleteFirst, true).expectQuestion(kDeleteSales, false);
    w->CmdDele_Click();
    EXPECT_EQ(goods("S0001"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 2);

    script.expectQuestion(kDeleteFirst, true).expectQuestion(kDeleteSales, true);
    w->CmdDele_Click();
    EXPECT_EQ(goods("S0001"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 0);
    // The pre-order row survives; only the sale lines go.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售订单")), 1);
    EXPECT_EQ(grid()->rows(), 1);
    // A completed delete clears the code box.
    EXPECT_TRUE(find("TxtHwbm")->text().isEmpty());

    // A code that is not stored cannot be deleted.
    find("TxtHwbm")->setText(QStringLiteral("S0009"));
    find("TxtHWmc")->setText(QStringLiteral("桃"));
    find<QComboBox>("CboHwlb")->setEditText(QStringLiteral("水果"));
    find("TxtHwgg")->setText(QStringLiteral("1斤"));
    find("TxtJldw")->setText(QStringLiteral("个"));
    // The first question comes before the check for a stored code.
    script.expectQuestion(kDeleteFirst, true).expectInfo(QStringLiteral("此货物资料系统尚未登录，不能删除"));
    w->CmdDele_Click();
}

TEST_F(GoodsWindow, SaveAndChangeDecideByTheCode)
{
    MsgBoxScript script;
    // Blanks around the code are trimmed before it is stored.
    find("TxtHwbm")->setText(QStringLiteral(" S0003 "));
    find("TxtHWmc")->setText(QStringLiteral("桃"));
    find<QComboBox>("CboHwlb")->setEditText(QStringLiteral("水果"));
    find("TxtHwgg")->setText(QStringLiteral("1斤"));
    find("TxtJldw")->setText(QStringLiteral("个"));
    w->CmdSave_Click();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM 商品资料 WHERE 编码 = 'S0003' AND 售价 = 0 AND 点数 IS NULL AND 产地 = ' ' "
                  "AND 用途 = '  '")),
              1);
    EXPECT_EQ(grid()->rows(), 4);

    // A refused entry writes nothing.
    find("TxtHwbm")->setText(QStringLiteral("S004"));
    find("TxtHWmc")->setText(QStringLiteral("杏"));
    script.expectInfo(QStringLiteral("输入货物编码，货物编码不能少于5位字符"));
    w->CmdSave_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品资料")), 3);

    choose("S0001");
    // Save on a stored code only tells the operator to use Change.
    script.expectInfo(QStringLiteral("系统中已有此货物资料，可以修改"));
    w->CmdSave_Click();
    // Change on an unstored code tells the operator to save first; the other boxes still hold the
    // values of S0001.
    find("TxtHwbm")->setText(QStringLiteral("S0008"));
    script.expectInfo(QStringLiteral("系统中没有此货物资料，先保存后修改"));
    w->CmdEdit_Click();

    // A change leaves price and points alone.
    choose("S0001");
    find("TxtHWmc")->setText(QStringLiteral("红富士"));
    w->CmdEdit_Click();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM 商品资料 WHERE 编码 = 'S0001' AND 名称 = '红富士' AND 售价 = 12345000 AND 点数 = 20000")),
              1);
}

TEST_F(GoodsWindow, ChangingAnImportedItemKeepsItsLongTexts)
{
    // Imports can bring texts longer than the boxes take when typed.
    const QString name = QString(25, u'名');
    const QString use = QString(200, u'用');
    core::session().db().execute(QStringLiteral("UPDATE 商品资料 SET 名称 = ?, 用途 = ? WHERE 编码 = 'S0002'"), name, use);
    w->Qpcls();
    choose("S0002");
    find("TxtHwgg")->setText(QStringLiteral("2斤"));
    w->CmdEdit_Click();
    // Reads the row back with a prepared statement to compare the full texts.
    auto st = core::session().db().prepare(QStringLiteral("SELECT 名称, 用途, 规格 FROM 商品资料 WHERE 编码 = 'S0002'"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), name);
    EXPECT_EQ(st.text(1), use);
    EXPECT_EQ(st.text(2), u"2斤");
}

TEST_F(GoodsWindow, LookupByCodeAndTheEnterChain)
{
    MsgBoxScript script;
    QLineEdit* code = find("TxtHwbm");
    // A 4-character code is refused with a question on Enter.
    code->setText(QStringLiteral("S001"));
    script.expect(ui::msgbox::Icon::Question, QStringLiteral("货物代码不能小于五位字符。"));
    QTest::keyClick(code, Qt::Key_Return);

    // A stored code fills the boxes on Enter, with the price formatted.
    code->setText(QStringLiteral("S0001"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(find("TxtHWmc")->text(), u"苹果");
    EXPECT_EQ(find("TxtHwsj")->text(), u"1,234.50");
    EXPECT_EQ(find<QPlainTextEdit>("TxtHwyt")->toPlainText(), u"鲜食");

    // Each step empties or shortens one box and expects its message and icon on Enter; the name
    // box uses Information, the others Question.
    struct Step {
        const char* box;
        const char16_t* text;
        ui::msgbox::Icon icon;
        const char16_t* message;
    };
    const Step steps[] = {
        {"TxtHWmc", u"", ui::msgbox::Icon::Information, u"货物名称至少需要输入二位汉字。"},
        {"TxtHwgg", u"", ui::msgbox::Icon::Question, u"货物规格输入不完整。"},
        {"TxtHwcd", u"烟", ui::msgbox::Icon::Question, u"货物产地至少需要输入二位汉字"},
        {"TxtJldw", u"", ui::msgbox::Icon::Question, u"货物计量单位输入不完整。"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.box);
        QLineEdit* box = find(s.box);
        box->setText(QString::fromUtf16(s.text));
        script.expect(s.icon, QString::fromUtf16(s.message));
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The category combo is editable, so Enter is sent to its line edit.
    auto* category = find<QComboBox>("CboHwlb");
    category->setEditText(QString());
    script.expectInfo(QStringLiteral("货物类别输入不完整"));
    QTest::keyClick(category->lineEdit(), Qt::Key_Return);

    // Enter in a filled use box is a new line, in an empty one it moves on.
    auto* use = find<QPlainTextEdit>("TxtHwyt");
    // Places the cursor at the end so the newline is appended after the text.
    use->moveCursor(QTextCursor::End);
    QTest::keyClick(use, Qt::Key_Return);
    EXPECT_EQ(use->toPlainText(), u"鲜食\n");
    use->clear();
    QTest::keyClick(use, Qt::Key_Return);
    EXPECT_TRUE(use->toPlainText().isEmpty());
}

TEST_F(GoodsWindow, ExportKeepsTheLayout)
{
    w->CmdInto_Click();
    ASSERT_EQ(opened.size(), 1);
    testing_support::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.cell(QStringLiteral("A1")).value, u"商品基本情况查询浏览明细表");
    EXPECT_EQ(x.row(2), (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("类别"),
                                     QStringLiteral("规格"), QStringLiteral("产地"), QStringLiteral("单位"),
                                     QStringLiteral("售价"), QStringLiteral("用途")}));
    EXPECT_EQ(x.cell(QStringLiteral("A3")).value, u"S0001");
    // The price is exported as the number 1234.5, not as the grid's formatted text.
    EXPECT_TRUE(x.cell(QStringLiteral("G3")).isNumber);
    EXPECT_EQ(x.cell(QStringLiteral("G3")).value.toDouble(), 1234.5);
    // The rows are the title, the header and the two goods.
    EXPECT_EQ(x.lastRow(), 4);
    EXPECT_NEAR(x.columnWidth(4), 12.71, 0.01);  // the file keeps the padding Excel adds
}

// The goods window inside the program, where the main window opens the
// import and help windows for it and holds it back meanwhile.
class GoodsWindowInTheProgram : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::session().db().exec(QString::fromUtf8(kStored));
        // Opened through the main window command, the goods window has the main window's
        // sub-window as its parent.
        goods = qobject_cast<masterdata::FrmSpqk*>(command("ZldlHw", "FrmSpqk"));
        ASSERT_NE(goods, nullptr);
    }

    // No window of that name is part of the program.
    void withoutWindow(const QString& name) { registerWindow(name, nullptr); }

    ui::FlexGrid* grid() { return goods->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid")); }
    QLineEdit* code() { return goods->findChild<QLineEdit*>(QStringLiteral("TxtHwbm")); }
    void choose(const QString& item)
    {
        for (int r = 1; r < grid()->rows(); ++r)
            if (grid()->text(r, 0) == item)
                goods->MSFGrid_Click(r);
        ASSERT_EQ(code()->text(), item);
    }

    QPointer<masterdata::FrmSpqk> goods;
};

TEST_F(GoodsWindowInTheProgram, HelpAndImportOpenTheirWindowOnceItExists)
{
    // Each case gives the button, the window name it opens, a factory, a getter for what the
    // opened window received, the expected value, and a code to store while the window is open.
    struct Case {
        const char* button;
        QString window;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> handedOver;  // what the opened window was given
        const char16_t* value;
        const char* imported;  // stored while the window is open
    };
    // The stored codes differ because both cases share one database and the grid grows by one row
    // per case.
    const Case cases[] = {
        {"CmdLink", QStringLiteral("FrmLink"), [] { return new maintenance::FrmLink; },
         [](QWidget* w) { return qobject_cast<maintenance::FrmLink*>(w)->kind(); }, u"Spzl", "S0003"},
        {"CmdHelp", ui::host().helpWindowName(), [] { return new help::FrmHelp; },
         [](QWidget* w) { return qobject_cast<help::FrmHelp*>(w)->helpTopic(); }, u"HWQK", "S0004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = goods->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);

        // Not part of the program: nothing opens and the window stays as it was.
        withoutWindow(c.window);
        choose(QStringLiteral("S0001"));
        button->click();
        EXPECT_TRUE(goods->isEnabled());
        // Only the goods window is in the MDI area.
        EXPECT_EQ(main->area()->subWindowList().size(), 1);
        EXPECT_EQ(code()->text(), u"S0001");

        // Once a factory is registered, the same click opens the window.
        registerWindow(c.window, c.make);
        button->click();
        QWidget* opened = child(c.window);
        ASSERT_NE(opened, nullptr);
        // Both the goods window and its parent are disabled while the opened window lives.
        EXPECT_FALSE(goods->isEnabled());
        EXPECT_FALSE(goods->parentWidget()->isEnabled());
        EXPECT_EQ(c.handedOver(opened), QString::fromUtf16(c.value));

        // The row count before the insert, used to see the reload on close.
        const int rows = grid()->rows();
        core::session().db().exec(
            QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途) VALUES "
                           "('%1', '桃', '水果', '1斤', '肥城', '个', 0, ' ')")
                .arg(QLatin1String(c.imported)));
        ui::host().close(opened);
        EXPECT_EQ(child(c.window), nullptr);
        EXPECT_TRUE(goods->isEnabled());
        EXPECT_TRUE(goods->parentWidget()->isEnabled());
        // Back from it the window starts afresh on what is stored now.
        EXPECT_EQ(grid()->rows(), rows + 1);
        // The code box is cleared, so the chosen S0001 is no longer shown.
        EXPECT_TRUE(code()->text().isEmpty());
    }
}

}  // namespace
