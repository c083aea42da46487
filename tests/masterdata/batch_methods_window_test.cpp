/*
 * Drives the batch method window FrmXfPl through its own widgets, with a MsgBoxScript for every
 * box it should raise. The fixture seeds three members out of code order, two sales, two methods
 * and two old rows for 10001, then opens the window. The tests cover the default criteria and a
 * search, writing the grid's rows to ticked members, refusing a method that appears twice, and
 * opening the three member-account windows from the menu, which disables the menus while one is
 * open.
 */
#include "masterdata/batch_methods_window.h"
#include "masterdata/method_grid.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using masterdata::FrmXfPl;
using testing_support::MsgBoxScript;

namespace {

class BatchMethods : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 生日, 入会, 消费) VALUES ('10002', '乙', '2001-01-01', '2025-06-30', 0), "
            "('10001', '甲', '2000-12-31', '2024-01-01', 0), ('10003', '丙', '1980-01-01', '2024-01-01', 0);"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 金额, 地址) VALUES "
            "('B1', '2026-03-01', '10001', 'S1', 15000000, '0001'), ('B2', '2026-03-01', '10002', 'S1', 100, '0001');"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 1000, 1), ('0001', '贵宾卡', 2000, 0);"
            "INSERT INTO 折价会员 (编码, 类型, 比例, 说明) VALUES ('10001', '0000', 500, 'old'), ('10001', '0001', 500, 'old')"));
        w = open<FrmXfPl>();
    }
    // ListHyQk holds one checkable entry per member, and ticking an entry picks that member for
    // the batch write.
    QListWidget* list() { return find<QListWidget>("ListHyQk"); }
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    // Rows are read in code order and then insertion order, so the result shows whether old rows
    // were replaced or kept.
    QStringList stored()
    {
        QStringList out;
        auto st = db().prepare(QStringLiteral("SELECT 编码 || ' ' || 类型 || ' ' || 比例 || ' ' || 说明 FROM 折价会员 ORDER BY 编码, rowid"));
        while (st.step())
            out << st.text(0);
        return out;
    }
    // Returns an empty string when nothing has focus, so a comparison fails plainly instead of
    // crashing.
    QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // QPointer becomes null if the window deletes itself on close.
    QPointer<FrmXfPl> w;
};

TEST_F(BatchMethods, DefaultsAllMembersAndASearch)
{
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtXfQs")), QDate(2026, 1, 1));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtJmQs")), QDate(2023, 1, 1));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtSrQs")), QDate(1996, 1, 1));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtSrJz")), QDate(2011, 12, 31));
    EXPECT_EQ(edit("TxtJeJz")->text(), QStringLiteral("999999.00"));
    // Every member in the order entered, code and name two blanks apart.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("10002  乙"), QStringLiteral("10001  甲"), QStringLiteral("10003  丙")}));
    EXPECT_EQ(w->methodGrid()->grid()->rows(), 3);

    // An amount typed with thousands separators searches the plain number.
    edit("TxtJeQs")->setFocus();
    edit("TxtJeQs")->setText(QStringLiteral("1,000"));
    QTest::keyClick(edit("TxtJeQs"), Qt::Key_Return);
    EXPECT_EQ(edit("TxtJeQs")->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(focused(), QStringLiteral("TxtJeJz"));
    w->CmdFind_Click();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("10001  甲")});

    // No member reaches 2,000. The warning is raised, the list keeps its earlier result, and focus
    // goes to CmdQcls.
    edit("TxtJeQs")->setText(QStringLiteral("2,000"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("10001  甲")});  // the list keeps what it had
    EXPECT_EQ(focused(), QStringLiteral("CmdQcls"));

    // A negative number of points is refused when Return is pressed. The field's message is the
    // box title, the body is a single quote, and focus stays in the field.
    edit("TxtJdQs")->setText(QStringLiteral("-1"));
    {
        MsgBoxScript script;
        script.expectTitled(ui::msgbox::Icon::Warning, QStringLiteral("积点起始数量输入错误"), QStringLiteral("'"));
        QTest::keyClick(edit("TxtJdQs"), Qt::Key_Return);
    }
    EXPECT_EQ(focused(), QStringLiteral("TxtJdQs"));
}

TEST_F(BatchMethods, TickedMembersGetTheGridsRowsInsteadOfTheirOwn)
{
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("系统中没要修改的会员资料"));
        w->CmdPlxg_Click();
    }
    EXPECT_EQ(focused(), QStringLiteral("CmdFind"));
    list()->item(0)->setCheckState(Qt::Checked);  // 10002
    list()->item(1)->setCheckState(Qt::Checked);  // 10001
    {
        // Ticked members with an empty grid make the window ask for a method and open the CboXfFs
        // editor on the grid.
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请输入设定会员消费方式及优惠比例"));
        w->CmdPlxg_Click();
    }
    QComboBox* method = combo("CboXfFs");
    ASSERT_TRUE(method->isVisible());
    EXPECT_EQ(method->currentText(), QString());
    // Enter on the empty method stays put.
    QTest::keyClick(method, Qt::Key_Return);
    EXPECT_TRUE(method->isVisible());
    // Picking a method fills the ratio combo from that method's stored ratio: 2000 for 贵宾卡 is
    // shown as 20%.
    method->setCurrentIndex(method->findText(QStringLiteral("贵宾卡")));
    QTest::keyClick(method, Qt::Key_Return);
    QComboBox* ratio = combo("CboZjBl");
    ASSERT_TRUE(ratio->isVisible());
    EXPECT_EQ(ratio->currentText(), QStringLiteral("20%"));
    QTest::keyClick(ratio, Qt::Key_Return);
    QTest::keyClicks(edit("TxtXfSm"), QStringLiteral("vip"));
    // Escape ends the note edit and moves focus to the batch button.
    QTest::keyClick(edit("TxtXfSm"), Qt::Key_Escape);
    EXPECT_EQ(focused(), QStringLiteral("CmdPlxg"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改和编辑的内容吗？"), true);
        script.expectInfo(QStringLiteral("数据保存完毕"));
        w->CmdPlxg_Click();
    }
    // Both of 10001's old rows are replaced by a single row, and 10002 gets the same row.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("10001 0001 2000 vip"), QStringLiteral("10002 0001 2000 vip")}));
    EXPECT_EQ(list()->count(), 3);  // back to every member, none ticked
    EXPECT_EQ(list()->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(BatchMethods, TheSameMethodTwiceChangesNobody)
{
    // Ticks 10003 and 10001 and writes the same method into two grid rows directly, bypassing the
    // editors.
    list()->item(2)->setCheckState(Qt::Checked);
    list()->item(1)->setCheckState(Qt::Checked);
    ui::FlexGrid* grid = w->methodGrid()->grid();
    grid->setText(1, 0, QStringLiteral("现金"));
    grid->setText(1, 1, QStringLiteral("5%"));
    grid->setText(2, 0, QStringLiteral("现金"));
    grid->setText(2, 1, QStringLiteral("6%"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改和编辑的内容吗？"), true);
        // After the confirmation, the failure is reported as an information box beginning with the
        // error number.
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码："));
        w->CmdPlxg_Click();
    }
    // 10001 keeps its old rows and 10003 gets none.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("10001 0000 500 old"), QStringLiteral("10001 0001 500 old")}));
}

// The three windows from the system-management menu.
class MemberAccountCommands : public testing_support::ProgramTest {};

TEST_F(MemberAccountCommands, OpenFromTheirMenuItems)
{
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("本功能是登录有充值卡会员的资金充值信息，继续吗？"), false);
        // Declining the opening question returns no window.
        EXPECT_EQ(command("XtwhHyzj", "FrmHyzj"), nullptr);
    }
    QWidget* deposits = nullptr;
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("本功能是登录有充值卡会员的资金充值信息，继续吗？"), true);
        script.expectWarning(QStringLiteral("没有持充值卡的客户内容"));
        // Accepting still opens the deposit window, even though it warns that no member holds a
        // card.
        deposits = command("XtwhHyzj", "FrmHyzj");
    }
    ASSERT_NE(deposits, nullptr);
    EXPECT_FALSE(menusEnabled());
    exit(deposits);
    EXPECT_TRUE(menusEnabled());
    // The other two items open without a question, and each disables the menus until its window
    // exits.
    for (const auto& [item, window] : {std::pair{"XtwhHd", "FrmKhds"}, std::pair{"XtwhHyYh", "FrmXfPl"}}) {
        QWidget* w = command(item, window);
        ASSERT_NE(w, nullptr) << window;
        EXPECT_FALSE(menusEnabled());
        exit(w);
        EXPECT_TRUE(menusEnabled());
    }
}

}  // namespace
