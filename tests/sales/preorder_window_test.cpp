/*
 * Drives the pre-order window through its controls and command slots against a seeded database. It
 * checks the number the window proposes, what each save, change and delete writes to the orders
 * table, the refusals it shows, and which rows its list carries. The fixture seeds members, goods,
 * an employee, two departments and settings before opening the window, so every test starts from
 * the window's defaults. answerYes scripts the confirmation, and any message that follows it,
 * before a command runs. A second fixture runs the whole program and checks that a window opened
 * from another hands control back to its opener on closing, and gives the menus back only after
 * the opener closes.
 */
#include "relations/reminders.h"
#include "sales/preorder_data.h"
#include "sales/preorder_window.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/picker_window.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using sales::FrmHwyd;
using testing_support::MsgBoxScript;

namespace {

// Two members share one name but have different telephones, so a name alone is ambiguous while a
// telephone picks one; the two departments let per-department numbering be checked. All statements
// go to the database in one string.
void seed(db::Database& db)
{
    db.exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 电话) VALUES ('10001', '张三', '13800001111'), ('10002', '张三', '13900002222'), "
        "('10003', '李四', '13700003333');"
        "INSERT INTO 商品资料 (编码, 名称) VALUES ('S0001', '苹果'), ('S0002', '香蕉');"
        "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '赵六');"
        "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店'), ('0002', '西店');"
        "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1);"
        "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
        "VALUES (3, 3, 7, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1)"));
}

class Preorders : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        seed(db());
        // Opened after seeding, so the window reads the departments, employee and settings present
        // now; a test that changes them opens the window again.
        w = open<FrmHwyd>();
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QComboBox* list(const char* name) { return find<QComboBox>(name); }
    void enter(QWidget* c) { QTest::keyClick(c, Qt::Key_Return); }
    // The script lives until the command returns, so every box the command raises meets it: first
    // the question, answered yes, then the information text when then is given.
    void answerYes(const char* question, void (FrmHwyd::*command)(), const char16_t* then = nullptr)
    {
        MsgBoxScript script;
        script.expectQuestion(QString::fromUtf8(question), true);
        if (then)
            script.expectInfo(QString::fromUtf16(then));
        (w->*command)();
    }
    // One string covers every order row in insertion order, so a single comparison checks number,
    // department, member code, goods code, stored quantity, employee and completion flag; a
    // quantity of 3 appears as 30000, and with no rows the result is empty.
    QString stored()
    {
        return db().texts(QStringLiteral("SELECT 号码 || '|' || 部门 || '|' || 会员 || '|' || 商品 || '|' || 数量 || '|' || "
                                         "员工 || '|' || 完成 FROM 销售订单 ORDER BY rowid"))
            .join(u';');
    }
    // QPointer becomes null if the window is closed, instead of dangling.
    QPointer<FrmHwyd> w;
};

TEST_F(Preorders, EnterChangeCompleteAndDelete)
{
    // With no orders yet, the first department's proposed number ends in 0000.
    EXPECT_EQ(edit("TxtDdhm")->text(), QStringLiteral("XSDD2026-12/0000"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtJhsj")), QDate(2026, 12, 23));
    EXPECT_EQ(list("CboPxNr")->currentText(), QStringLiteral("交货时间"));
    EXPECT_EQ(list("CboPxFs")->currentText(), QStringLiteral("降序"));

    // The member picked by his telephone keeps his own code, though a
    // namesake was entered first.
    edit("TxtHyxm")->setFocus();
    // The last digits of the second namesake's telephone select him, and the member code later
    // stored is 10002, not 10001.
    QTest::keyClicks(edit("TxtHyxm"), QStringLiteral("2222"));
    enter(edit("TxtHyxm"));
    EXPECT_EQ(edit("TxtHyxm")->text(), QStringLiteral("张三"));
    QTest::keyClicks(edit("TxtHWmc"), QStringLiteral("S0002"));
    enter(edit("TxtHWmc"));
    EXPECT_EQ(edit("TxtHWmc")->text(), QStringLiteral("香蕉"));
    QTest::keyClicks(edit("TxtDgsl"), QStringLiteral("3"));
    enter(edit("TxtDgsl"));
    // Enter reformats the quantity with two decimals.
    EXPECT_EQ(edit("TxtDgsl")->text(), QStringLiteral("3.00"));
    answerYes("确认保存吗？", &FrmHwyd::CmdSave_Click);
    EXPECT_EQ(stored(), QStringLiteral("XSDD2026-12/0000|0001|10002|S0002|30000|Y0001|0"));
    // After a save the number moves on to the next free one, 0000 to 0001.
    EXPECT_EQ(edit("TxtDdhm")->text(), QStringLiteral("XSDD2026-12/0001"));
    ui::FlexGrid* grid = find<ui::FlexGrid>("MSFGrid");
    ASSERT_EQ(grid->rows(), 2);
    // Column 9 shows the delivery state of the order, here not completed.
    EXPECT_EQ(grid->text(1, 9), QStringLiteral("未交货"));

    // Another department starts its own numbers.
    list("CboXsDz")->setFocus();
    // The second department has no orders, so its proposed number starts again at 0000.
    QTest::keyClick(list("CboXsDz"), Qt::Key_Down);
    EXPECT_EQ(edit("TxtDdhm")->text(), QStringLiteral("XSDD2026-12/0000"));

    // Back from the list; completed and changed.
    w->MSFGrid_Click(1);
    EXPECT_EQ(edit("TxtDdhm")->text(), QStringLiteral("XSDD2026-12/0000"));
    EXPECT_EQ(list("CboXsDz")->currentText(), QStringLiteral("东店"));
    // Saving the loaded order again is refused, because its number already exists for that
    // department.
    answerYes("确认保存吗？", &FrmHwyd::CmdSave_Click, u"系统中已有此笔商品预订信息，不能保存，可以修改");
    find<QCheckBox>("ChkHwdg")->setChecked(true);
    edit("TxtDgsl")->setText(QStringLiteral("4"));
    // The change stores the new quantity 4 as 40000 and the ticked box as completion flag 1.
    answerYes("确认保存所修改的内容吗？", &FrmHwyd::CmdEdit_Click);
    // The loaded order keeps its member, though a namesake was entered first.
    EXPECT_EQ(stored(), QStringLiteral("XSDD2026-12/0000|0001|10002|S0002|40000|Y0001|1"));
    EXPECT_EQ(grid->text(1, 9), QStringLiteral("已付货"));

    w->MSFGrid_Click(1);
    // The first delete empties the table; the second finds no such order and is refused with a
    // message.
    answerYes("确认删除所选中的内容吗？", &FrmHwyd::CmdDele_Click);
    EXPECT_EQ(stored(), QString());
    answerYes("确认删除所选中的内容吗？", &FrmHwyd::CmdDele_Click, u"系统中没有登记此笔商品预订信息，不能删除，请先保存");
}

TEST_F(Preorders, RefusalsAndUnknownNamesWriteNothing)
{
    // Each row types a number, delivery date, member name, goods name and quantity, and names the
    // message expected after the confirmation.
    struct Case {
        const char* number;
        QDate delivery;
        const char16_t* member;
        const char16_t* goods;
        const char* quantity;
        const char16_t* message;
    };
    const Case cases[] = {
        {"XS12", QDate(2026, 12, 20), u"李四", u"苹果", "1", u"票据号码至少需要输入5位字符"},
        {"XSDD2026-12/0009", QDate(2026, 12, 12), u"李四", u"苹果", "1", u"交货不能小于订货日期"},
        {"XSDD2026-12/0009", QDate(2026, 12, 20), u"李四", u"苹果", "0", u"商品订购数量不能小于或等于零"},
        {"XSDD2026-12/0009", QDate(2026, 12, 20), u"王五", u"苹果", "1", u"该会员资料系统没有登录"},
        {"XSDD2026-12/0009", QDate(2026, 12, 20), u"李四", u"梨", "1", u"该商品资料系统没有登录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        edit("TxtDdhm")->setText(QString::fromLatin1(c.number));
        ui::setPickerDate(find<QDateEdit>("TxtJhsj"), c.delivery);
        edit("TxtHyxm")->setText(QString::fromUtf16(c.member));
        edit("TxtHWmc")->setText(QString::fromUtf16(c.goods));
        edit("TxtDgsl")->setText(QString::fromLatin1(c.quantity));
        answerYes("确认保存吗？", &FrmHwyd::CmdSave_Click, c.message);
    }
    // A delivery on the order day is fine.
    ui::setPickerDate(find<QDateEdit>("TxtJhsj"), QDate(2026, 12, 13));
    edit("TxtHyxm")->setText(QStringLiteral("李四"));
    edit("TxtHWmc")->setText(QStringLiteral("苹果"));
    answerYes("确认保存吗？", &FrmHwyd::CmdSave_Click);
    // This is the only row: none of the five refused cases wrote anything.
    EXPECT_EQ(stored(), QStringLiteral("XSDD2026-12/0009|0001|10003|S0001|10000|Y0001|0"));
    edit("TxtDdhm")->setText(QStringLiteral("XSDD2026-12/0042"));
    edit("TxtHyxm")->setText(QStringLiteral("李四"));
    edit("TxtHWmc")->setText(QStringLiteral("苹果"));
    edit("TxtDgsl")->setText(QStringLiteral("1"));
    // Changing a number with no stored order is refused; it is not inserted instead.
    answerYes("确认保存所修改的内容吗？", &FrmHwyd::CmdEdit_Click, u"系统中没有登记此笔商品预订信息，不能修改，请先保存");
}

// Each department numbers its own orders: the row clicked is the order
// changed and deleted, whether the departments' names differ or not (names
// are unique only by the department window's checks).
TEST_F(Preorders, TheClickedRowIsTheOrderOfItsDepartment)
{
    // The second department is first given a name of its own, then the first department's name, so
    // the click must identify the order by department code and not by name.
    const char16_t* const secondNames[] = {u"西店", u"东店"};
    for (const char16_t* second : secondNames) {
        SCOPED_TRACE(QString::fromUtf16(second).toStdString());
        db().execute(QStringLiteral("UPDATE 销售部门 SET 部门 = ? WHERE 编码 = '0002'"), QString::fromUtf16(second));
        // Both departments hold an order with the same number, so the number alone cannot tell
        // which row a change or delete reaches.
        db().exec(QStringLiteral("DELETE FROM 销售订单;"
                                 "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
                                 "('XSDD2026-12/0000', '0001', '2026-12-01', '2026-12-20', '10003', 'S0001', 10000, 'Y0001', 0), "
                                 "('XSDD2026-12/0000', '0002', '2026-12-02', '2026-12-21', '10003', 'S0002', 20000, 'Y0001', 0)"));
        const QString first = QStringLiteral("XSDD2026-12/0000|0001|10003|S0001|10000|Y0001|0");
        // Reopened each round so the window reads the renamed department.
        w = open<FrmHwyd>();
        ui::FlexGrid* grid = find<ui::FlexGrid>("MSFGrid");
        // Looks up the second order by its goods column instead of relying on row order, and fails
        // the test if no row matches.
        auto clickSecond = [&] {
            for (int r = 1; r < grid->rows(); ++r)
                if (grid->text(r, 6) == u"香蕉")
                    return w->MSFGrid_Click(r);
            ADD_FAILURE() << "no row of the second department";
        };

        clickSecond();
        EXPECT_EQ(edit("TxtHWmc")->text(), QStringLiteral("香蕉"));
        EXPECT_EQ(edit("TxtDgsl")->text(), QStringLiteral("2.00"));
        // The order date shown is the second order's own, 2026-12-02.
        EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtDhsj")), QDate(2026, 12, 2));
        edit("TxtDgsl")->setText(QStringLiteral("5"));
        answerYes("确认保存所修改的内容吗？", &FrmHwyd::CmdEdit_Click);
        // Only the second department's row changed: its quantity 5 is stored as 50000, and the
        // first row is as inserted.
        EXPECT_EQ(stored(), first + QStringLiteral(";XSDD2026-12/0000|0002|10003|S0002|50000|Y0001|0"));

        clickSecond();
        answerYes("确认删除所选中的内容吗？", &FrmHwyd::CmdDele_Click);
        EXPECT_EQ(stored(), first);
    }
}

// Members share names: a loaded order stays with its own member through a
// change; a name typed anew that several have is picked from the member
// list, as on Enter, and the write goes on with the one chosen.
TEST_F(Preorders, AMemberIsKeptOrPickedNeverTakenByName)
{
    // Order 0000 belongs to the namesake 10002, and order 0001 to member 10003, whose name is
    // different.
    db().exec(QStringLiteral("INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
                             "('XSDD2026-12/0000', '0001', '2026-12-01', '2026-12-20', '10002', 'S0001', 10000, 'Y0001', 0), "
                             "('XSDD2026-12/0001', '0001', '2026-12-01', '2026-12-20', '10003', 'S0001', 10000, 'Y0001', 0)"));
    auto member = [this](const char* number) {
        return db().scalar<QString>(QStringLiteral("SELECT 会员 || '|' || 数量 FROM 销售订单 WHERE 号码 = ?"),
                                    QString::fromLatin1(number));
    };
    w->Qpcls();
    ui::FlexGrid* grid = find<ui::FlexGrid>("MSFGrid");
    // Matches column 1, the order number, and fails the test if no row has it.
    auto click = [&](const char* number) {
        for (int r = 1; r < grid->rows(); ++r)
            if (grid->text(r, 1) == QString::fromLatin1(number))
                return w->MSFGrid_Click(r);
        ADD_FAILURE() << number;
    };

    click("XSDD2026-12/0000");
    EXPECT_EQ(edit("TxtHyxm")->text(), QStringLiteral("张三"));
    edit("TxtDgsl")->setText(QStringLiteral("4"));
    answerYes("确认保存所修改的内容吗？", &FrmHwyd::CmdEdit_Click);
    // Although the name is shared, the change keeps the loaded code 10002.
    EXPECT_EQ(member("XSDD2026-12/0000"), QStringLiteral("10002|40000"));

    click("XSDD2026-12/0001");
    edit("TxtHyxm")->setText(QStringLiteral("张三"));
    edit("TxtDgsl")->setText(QStringLiteral("6"));
    answerYes("确认保存所修改的内容吗？", &FrmHwyd::CmdEdit_Click);
    // Typing the shared name stops the change at the member list, so nothing is written yet: the
    // row still holds 10003 and quantity 1.
    EXPECT_EQ(member("XSDD2026-12/0001"), QStringLiteral("10003|10000"));
    ui::FrmDlck* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // A header row and the two namesakes, with 10002 on row 2.
    ASSERT_EQ(picker->grid()->rows(), 3);
    EXPECT_EQ(picker->grid()->text(2, 0), QStringLiteral("10002"));
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    // Down then Enter picks row 2, and the suspended change finishes with that member and quantity
    // 6, stored as 60000.
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    EXPECT_EQ(member("XSDD2026-12/0001"), QStringLiteral("10002|60000"));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(Preorders, TheListShowsLastMonthAndThisMonthOnly)
{
    db().exec(QStringLiteral("INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
                             "('OLD', '0001', '2026-10-31', '2026-11-05', '10003', 'S0001', 10000, 'Y0001', 0), "
                             "('NOV', '0001', '2026-11-01', '2026-11-05', '10003', 'S0001', 10000, 'Y0001', 0), "
                             "('DEC', '0001', '2026-12-13', '2026-12-15', '10003', 'S0001', 10000, 'Y0001', 1), "
                             "('NEXT', '0001', '2026-12-14', '2026-12-15', '10003', 'S0001', 10000, 'Y0001', 0)"));
    // On 2026-12-13 only orders registered from 2026-11-01 up to that day qualify, so OLD (October
    // 31) and NEXT (December 14) are left out. The completed DEC order is still listed.
    const auto rows = sales::preorderRows(db(), QDate(2026, 12, 13), QStringLiteral("订单号码"), false);
    QStringList numbers;
    for (const auto& r : rows.rows)
        numbers << r[1];
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("DEC"), QStringLiteral("NOV")}));
}

// Each opener gets its window back when the contact or pre-order window
// closes; the menu gets the menus back.
class ReturnTo : public testing_support::ProgramTest {};

TEST_F(ReturnTo, EachOpenerGetsItsWindowBack)
{
    seed(core::session().db());
    // The follow-up, birthday and pre-order all fall on 2026-12-13 for member 10003, so each
    // opening window has his row to act on.
    core::session().db().exec(QStringLiteral(
        "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES ('10003', '2026-12-13', '回访', '0', ' ', '2026-12-13');"
        "UPDATE 会员资料 SET 生日 = '2026-12-13' WHERE 编码 = '10003';"
        "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) "
        "VALUES ('D1', '0001', '2026-12-13', '2026-12-13', '10003', 'S0001', 10000, 'Y0001', 0)"));
    struct Case {
        const char* command;
        const char* opener;
        const char* button;
        const char* opened;
    };
    const Case cases[] = {
        {"ZldlXs", "FrmSpxs", "CmdHylx", "FrmHylx"},
        {"ZlTxHy", "FrmTxlx", "CmdHylx", "FrmHylx"},
        {"ZlTxSr", "FrmTxSr", "CmdHylx", "FrmHylx"},
        {"ZlTxXs", "FrmTxYd", "CmdYdtx", "FrmHwyd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        QWidget* opener = command(c.command, c.opener);
        ASSERT_NE(opener, nullptr);
        // The sales window first gets member 10003 by code and Enter before its button is pressed.
        if (QByteArray(c.opener) == "FrmSpxs") {
            auto* code = opener->findChild<QLineEdit*>(QStringLiteral("TxtKhbm"));
            code->setText(QStringLiteral("10003"));
            QTest::keyClick(code, Qt::Key_Return);
        }
        opener->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        QWidget* opened = child(QString::fromLatin1(c.opened));
        ASSERT_NE(opened, nullptr);
        EXPECT_FALSE(opener->isEnabled());
        exit(opened);
        EXPECT_TRUE(opener->isEnabled());
        EXPECT_FALSE(menusEnabled());
        {
            MsgBoxScript script;
            // Two openers ask whether to save changed states on exit; answering no closes them.
            if (QByteArray(c.opener) == "FrmTxlx")
                script.expectQuestion(QStringLiteral("如果联系状态已经修改，退出窗口前保存已经修改的内容吗？"), false);
            if (QByteArray(c.opener) == "FrmTxYd")
                script.expectQuestion(QStringLiteral("如果联系付货状态已经修改，退出窗口前保存已经修改的内容吗？"), false);
            exit(opener);
        }
        EXPECT_TRUE(menusEnabled());
    }
    // The contact window opened straight from the menu gives the menus back when it closes.
    QWidget* fromMenu = command("ZldlLx", "FrmHylx");
    ASSERT_NE(fromMenu, nullptr);
    exit(fromMenu);
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
