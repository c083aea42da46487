/*
 * Tests the member preorder query window FrmFddd on seeded orders placed at the edges of its
 * default criteria. The window test fixture clears the window, runs the query, reads order numbers
 * from grid column 5, clicks the row of a given number, and reads an order's stored fields joined
 * by bars. The tests cover each search criterion at its bounds, changes made after a row click
 * together with their refusals, an employee removed meanwhile, deletion with its confirmation, two
 * departments sharing one order number and even one name, a member name held by two members, and
 * the spreadsheet export. A last test runs inside the whole program and checks that the mail
 * notice goes to the members listed in the grid.
 */
#include "sales/preorder_query_window.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/picker_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using sales::FrmFddd;
using testing_support::MsgBoxScript;

namespace {

// Today is 2026-12-13: the default delivery range is 2026-01-01 to
// 2027-01-13, the quantities 0 to 99,999.
void seed(db::Database& db)
{
    // Quantities are stored in ten-thousandths: 20000 is 2, 999990000 is 99,999 and 1000000000 is
    // 100,000, one above the largest the default range accepts; XSDD0003 is delivered one day
    // after that range ends, XSDD0004 is done, and XSDD0005 refers to goods absent from 商品资料.
    db.exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 信箱) VALUES ('10001', '张三', 'z@x.cn'), ('10002', '李四', ' '), "
        "('10003', '王五', 'w@x.cn');"
        "INSERT INTO 商品资料 (编码, 名称) VALUES ('S1', '苹果'), ('S2', '香蕉');"
        "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y1', '赵六'), ('Y2', '钱七');"
        "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店'), ('0002', '西店');"
        "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
        "('XSDD0001', '0001', '2026-12-01', '2026-12-20', '10001', 'S1', 20000, 'Y1', 0), "
        "('XSDD0002', '0001', '2026-12-02', '2027-01-13', '10002', 'S2', 999990000, 'Y2', 0), "
        "('XSDD0003', '0002', '2026-12-03', '2027-01-14', '10001', 'S1', 10000, 'Y1', 0), "
        "('XSDD0004', '0002', '2026-05-01', '2026-06-01', '10003', 'S2', 50000, 'Y1', 1), "
        "('XSDD0005', '0001', '2026-02-01', '2026-03-01', '10003', 'GONE', 10000, 'Y1', 0), "
        "('XSDD0006', '0001', '2026-01-01', '2026-02-01', '10003', 'S1', 1000000000, 'Y1', 0)"));
}

// Each test gets the seeded orders and a freshly opened window.
class PreorderQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        seed(db());
        w = open<FrmFddd>();
    }
    // Row 0 is the header, so the numbers are read from row 1 on, in grid order.
    QStringList numbers()
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r)
            out << w->grid()->text(r, 5);
        return out;
    }
    // The bar-joined row lets a whole order be compared in one assertion; it is empty when no
    // order has that number.
    QString stored(const char* number)
    {
        return db().scalar<QString>(
            QStringLiteral("SELECT 登记 || '|' || 交货 || '|' || 会员 || '|' || 商品 || '|' || 数量 || '|' || 员工 || '|' || 完成 "
                           "FROM 销售订单 WHERE 号码 = ?"),
            QString::fromLatin1(number));
    }
    // The window is cleared and searched with its default criteria before each click, so the row
    // is found in the default list; the test stops when the number is not listed.
    void rowOf(const char* number)
    {
        w->Qpcls();
        w->CmdFind_Click();
        const int row = int(numbers().indexOf(QString::fromLatin1(number))) + 1;
        ASSERT_GT(row, 0) << number;
        w->MSFGrid_Click(row);
    }
    QPointer<FrmFddd> w;
};

// The case lambdas below receive only a QWidget and cannot reach the fixture's find, so they look
// controls up by object name through this helper.
template <typename T>
T* control(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(PreorderQuery, CriteriaOnTheirBounds)
{
    struct Case {
        const char* what;
        // A plain function pointer means every case lambda must be captureless.
        void (*set)(QWidget*);
        QStringList numbers;
    };
    const Case cases[] = {
        // Open orders delivered up to a month from today, both ends and the
        // largest quantity included; gone goods and too large a quantity never.
        {"defaults", [](QWidget*) {}, {"XSDD0001", "XSDD0002"}},
        {"the largest quantity", [](QWidget* window) { control<QLineEdit>(window, "TxtSpql")->setText(QStringLiteral("99,999")); },
         {"XSDD0002"}},
        {"done", [](QWidget* window) { control<QRadioButton>(window, "OptHwYf")->setChecked(true); }, {"XSDD0004"}},
        {"to-date a day later",
         [](QWidget* window) { ui::setPickerDate(control<QDateEdit>(window, "TxtJzsj"), QDate(2027, 1, 14)); },
         {"XSDD0001", "XSDD0002", "XSDD0003"}},
        {"member", [](QWidget* window) { control<QLineEdit>(window, "TxtKhmc")->setText(QStringLiteral("张")); }, {"XSDD0001"}},
        {"goods", [](QWidget* window) { control<QLineEdit>(window, "TxtSpmc")->setText(QStringLiteral("蕉")); }, {"XSDD0002"}},
        {"number", [](QWidget* window) { control<QLineEdit>(window, "TxtYdhm")->setText(QStringLiteral("0001")); }, {"XSDD0001"}},
        {"employee", [](QWidget* window) { ui::setComboText(control<QComboBox>(window, "CboJbXm"), QStringLiteral("钱七")); }, {"XSDD0002"}},
        {"department and done",
         [](QWidget* window) {
             ui::setComboText(control<QComboBox>(window, "CboXsBm"), QStringLiteral("西店"));
             control<QRadioButton>(window, "OptHwYf")->setChecked(true);
         },
         {"XSDD0004"}},
        {"one quantity",
         [](QWidget* window) {
             control<QLineEdit>(window, "TxtSpql")->setText(QStringLiteral("2"));
             control<QLineEdit>(window, "TxtSpzl")->setText(QStringLiteral("2.00"));
         },
         {"XSDD0001"}},
    };
    // Each case runs on a cleared window, so only its own settings apply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->Qpcls();
        // Open orders are selected before each case, so a case that checks the done button does
        // not carry it into the next.
        control<QRadioButton>(w, "OptHwWf")->setChecked(true);
        c.set(w);
        w->CmdFind_Click();
        EXPECT_EQ(numbers(), c.numbers);
    }

    // A quantity that is not a number is refused with a warning before any search is made.
    w->Qpcls();
    find<QLineEdit>("TxtSpzl")->setText(QStringLiteral("很多"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品预订数量输入错误"));
        w->CmdFind_Click();
    }
    find<QLineEdit>("TxtSpzl")->setText(QStringLiteral("99,999.00"));
    // With the upper bound valid, 西店 has only XSDD0003, delivered past the range, and XSDD0004,
    // which is done, so nothing matches.
    ui::setComboText(find<QComboBox>("CboXsBm"), QStringLiteral("西店"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
}

TEST_F(PreorderQuery, ChangeThroughTheRowClickKeepsNumberDepartmentAndOrderDate)
{
    // The row click copies the order into the criteria boxes: the quantity 20000 becomes 2.00, and
    // the to-date takes the delivery date.
    rowOf("XSDD0001");
    EXPECT_EQ(find<QLineEdit>("TxtSpql")->text(), QStringLiteral("2.00"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtJzsj")), QDate(2026, 12, 20));
    EXPECT_EQ(find<QComboBox>("CboXsBm")->currentText(), QStringLiteral("东店"));
    EXPECT_FALSE(find<QCheckBox>("ChkFhWc")->isChecked());

    struct Refusal {
        const char* what;
        void (*set)(QWidget*);
        const char16_t* message;
    };
    // Each refusal starts from a fresh row click, so only one box differs from a valid change: the
    // two quantity boxes must agree, as must the two date pickers, the number needs five
    // characters, and a one-character name is not accepted as a member.
    const Refusal refusals[] = {
        {"two quantities", [](QWidget* window) { control<QLineEdit>(window, "TxtSpzl")->setText(QStringLiteral("3")); }, u"商品预订数量输入错误"},
        {"two dates", [](QWidget* window) { ui::setPickerDate(control<QDateEdit>(window, "TxtJzsj"), QDate(2026, 12, 21)); }, u"商品交货时间输入错误"},
        {"short number", [](QWidget* window) { control<QLineEdit>(window, "TxtYdhm")->setText(QStringLiteral("XS01")); }, u"商品预订票据号码至少需要输入5位字符"},
        {"one-character member", [](QWidget* window) { control<QLineEdit>(window, "TxtKhmc")->setText(QStringLiteral("张")); }, u"会员姓名输入错误"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        rowOf("XSDD0001");
        r.set(w);
        MsgBoxScript script;
        script.expectInfo(QString::fromUtf16(r.message));
        w->CmdEdit_Click();
    }
    // After all four refusals the order is exactly as seeded.
    EXPECT_EQ(stored("XSDD0001"), QStringLiteral("2026-12-01|2026-12-20|10001|S1|20000|Y1|0"));

    // Member, goods, quantity, date, employee and the done flag change.
    rowOf("XSDD0001");
    find<QLineEdit>("TxtKhmc")->setText(QStringLiteral("李四"));
    find<QLineEdit>("TxtSpmc")->setText(QStringLiteral("香蕉"));
    find<QLineEdit>("TxtSpql")->setText(QStringLiteral("3"));
    find<QLineEdit>("TxtSpzl")->setText(QStringLiteral("3.00"));
    // Both date pickers get the same new day, which becomes the delivery date, while the
    // registration date stays as stored.
    ui::setPickerDate(find<QDateEdit>("TxtQsSj"), QDate(2026, 12, 24));
    ui::setPickerDate(find<QDateEdit>("TxtJzsj"), QDate(2026, 12, 24));
    ui::setComboText(find<QComboBox>("CboJbXm"), QStringLiteral("钱七"));
    find<QCheckBox>("ChkFhWc")->setChecked(true);
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改吗？"), true);
        w->CmdEdit_Click();
    }
    EXPECT_EQ(stored("XSDD0001"), QStringLiteral("2026-12-01|2026-12-24|10002|S2|30000|Y2|1"));
    // After the change the grid holds only its header row.
    EXPECT_EQ(w->grid()->rows(), 1);

    // Another department: not found.
    rowOf("XSDD0002");
    // Orders are found by number and department together, so XSDD0002 under 西店 does not exist and
    // the confirmed change reports that it cannot be made.
    ui::setComboText(find<QComboBox>("CboXsBm"), QStringLiteral("西店"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改吗？"), true);
        script.expectInfo(QStringLiteral("系统中没有登录此预订商品资料，不能修改"));
        w->CmdEdit_Click();
    }
}

TEST_F(PreorderQuery, AnUnknownEmployeeWritesNothingAndDeleteTakesTheOrder)
{
    rowOf("XSDD0002");
    // The employee went since the list was read.
    db().exec(QStringLiteral("DELETE FROM 员工资料 WHERE 编码 = 'Y2'"));
    find<QLineEdit>("TxtSpql")->setText(QStringLiteral("7"));
    find<QLineEdit>("TxtSpzl")->setText(QStringLiteral("7"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改吗？"), true);
        script.expectWarning(QStringLiteral("该员工资料系统没有登录"));
        w->CmdEdit_Click();
    }
    // The refused change leaves the whole order untouched, quantity included.
    EXPECT_EQ(stored("XSDD0002"), QStringLiteral("2026-12-02|2027-01-13|10002|S2|999990000|Y2|0"));

    rowOf("XSDD0001");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), false);
        w->CmdDele_Click();
    }
    EXPECT_FALSE(stored("XSDD0001").isEmpty());
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), true);
        w->CmdDele_Click();
    }
    EXPECT_TRUE(stored("XSDD0001").isEmpty());
    // Only the order deleted after answering Yes is gone; the other five remain.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售订单")), 5);
}

// Two departments each have an order XSDD0001: the row clicked is the one
// changed and deleted, also where the two departments bear one name.
TEST_F(PreorderQuery, TheClickedRowIsTheOrderOfItsDepartment)
{
    // Reads one department's XSDD0001 only, so each department's order can be checked apart from
    // the other.
    auto order = [this](const char* department) {
        return db().scalar<QString>(
            QStringLiteral("SELECT 交货 || '|' || 会员 || '|' || 商品 || '|' || 数量 FROM 销售订单 WHERE 号码 = 'XSDD0001' AND 部门 = ?"),
            QString::fromLatin1(department));
    };
    // The two XSDD0001 orders differ in goods, so the second department's row is the one showing
    // 香蕉; the click's return value is void, which lets its call end the lambda.
    auto clickSecond = [this] {
        w->Qpcls();
        w->CmdFind_Click();
        for (int r = 1; r < w->grid()->rows(); ++r)
            if (w->grid()->text(r, 5) == u"XSDD0001" && w->grid()->text(r, 3) == u"香蕉")
                return w->MSFGrid_Click(r);
        ADD_FAILURE() << "no row of the second department";
    };
    // On the second pass both departments are named 东店, so the window cannot tell the rows apart
    // by department name.
    const char16_t* const secondNames[] = {u"西店", u"东店"};
    for (const char16_t* second : secondNames) {
        SCOPED_TRACE(QString::fromUtf16(second).toStdString());
        db().execute(QStringLiteral("UPDATE 销售部门 SET 部门 = ? WHERE 编码 = '0002'"), QString::fromUtf16(second));
        // The second department's order is written again on each pass, because the first pass
        // deletes it.
        db().exec(QStringLiteral("DELETE FROM 销售订单 WHERE 号码 = 'XSDD0001' AND 部门 = '0002';"
                                 "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
                                 "('XSDD0001', '0002', '2026-12-05', '2026-12-22', '10003', 'S2', 30000, 'Y2', 0)"));

        clickSecond();
        EXPECT_EQ(find<QComboBox>("CboXsBm")->currentText(), QString::fromUtf16(second));
        EXPECT_EQ(find<QLineEdit>("TxtKhmc")->text(), QStringLiteral("王五"));
        find<QLineEdit>("TxtSpql")->setText(QStringLiteral("4"));
        find<QLineEdit>("TxtSpzl")->setText(QStringLiteral("4"));
        {
            MsgBoxScript script;
            script.expectQuestion(QStringLiteral("确认修改吗？"), true);
            w->CmdEdit_Click();
        }
        // The quantity 4 is stored as 40000 on the clicked department's order only; the other
        // department's order is left as seeded.
        EXPECT_EQ(order("0002"), QStringLiteral("2026-12-22|10003|S2|40000"));
        EXPECT_EQ(order("0001"), QStringLiteral("2026-12-20|10001|S1|20000"));

        clickSecond();
        {
            MsgBoxScript script;
            script.expectQuestion(QStringLiteral("确认删除吗？"), true);
            w->CmdDele_Click();
        }
        EXPECT_EQ(order("0002"), QString());
        EXPECT_EQ(order("0001"), QStringLiteral("2026-12-20|10001|S1|20000"));
    }
}

// A second 张三 orders: the change keeps the clicked order's member; a name
// typed anew that two members have is picked from the member list, and the
// change goes on with the one chosen.
TEST_F(PreorderQuery, AMemberIsKeptOrPickedNeverTakenByName)
{
    // 10004 is a second 张三, so that name alone no longer identifies one member.
    db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 信箱) VALUES ('10004', '张三', ' ');"
                             "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
                             "('XSDD0007', '0001', '2026-12-04', '2026-12-23', '10004', 'S1', 10000, 'Y1', 0)"));
    // Both quantity boxes get the same value so the change is not refused; passing a null member
    // leaves the name box as the row click filled it.
    auto change = [this](const char* quantity, const char16_t* member) {
        find<QLineEdit>("TxtSpql")->setText(QString::fromLatin1(quantity));
        find<QLineEdit>("TxtSpzl")->setText(QString::fromLatin1(quantity));
        if (member)
            find<QLineEdit>("TxtKhmc")->setText(QString::fromUtf16(member));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认修改吗？"), true);
        w->CmdEdit_Click();
    };

    rowOf("XSDD0007");
    change("4", nullptr);
    // Left untouched, the name box keeps the clicked order's member 10004 rather than a member
    // looked up by name.
    EXPECT_EQ(stored("XSDD0007"), QStringLiteral("2026-12-04|2026-12-23|10004|S1|40000|Y1|0"));

    rowOf("XSDD0002");
    change("5", u"张三");
    // A name held by two members writes nothing yet; the change waits for a member to be picked
    // from the list.
    EXPECT_EQ(stored("XSDD0002"), QStringLiteral("2026-12-02|2027-01-13|10002|S2|999990000|Y2|0"));
    ui::FrmDlck* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The picker lists 10004 on its fourth row, which three presses of Down reach from the first.
    ASSERT_EQ(picker->grid()->text(4, 0), QStringLiteral("10004"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    // Picking resumes the change: the member becomes 10004 and the quantity 5 is stored as 50000,
    // and the window is enabled again.
    EXPECT_EQ(stored("XSDD0002"), QStringLiteral("2026-12-02|2027-01-13|10004|S2|50000|Y2|0"));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(PreorderQuery, ExportReadsBack)
{
    w->CmdFind_Click();
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    // The export is a single workbook; row 1 holds the title, row 2 the headings, and the orders
    // follow from row 3 with dates and quantities as typed cells.
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral(" 会员预订商品查询浏览表"));
    EXPECT_EQ(book.row(2), (QStringList{"行号", "交货时间", "会员姓名", "商品名称", "预订数量", "订单号码", "销售部门", "经办姓名"}));
    testing_support::expectDateCells(book, {{"B3", QDate(2026, 12, 20)}});
    testing_support::expectTextCells(book, {{"C3", u"张三"}, {"F3", u"XSDD0001"}, {"H4", u"钱七"}});
    EXPECT_TRUE(book.cell(QStringLiteral("E4")).isNumber);
}

class PreorderQueryInProgram : public testing_support::ProgramTest {};

TEST_F(PreorderQueryInProgram, TheNoticeGoesToTheMembersShownAfterAListButtonToo)
{
    // The whole program works on the session database, so the orders are seeded there rather than
    // in the fixture's own database.
    seed(core::session().db());
    core::session().db().exec(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1)"));
    // The window is opened through its menu command, as a user would open it.
    auto* w = qobject_cast<FrmFddd*>(command("ZlfdYd", "FrmFddd"));
    ASSERT_NE(w, nullptr);
    // Both shown; only 张三 has an address.
    w->CmdFind_Click();
    ASSERT_EQ(w->grid()->rows(), 3);
    // The member list is used meanwhile and a member picked.
    w->CmdHymc_Click();
    ui::FrmDlck* picker = nullptr;
    for (ui::FrmDlck* p : main->findChildren<ui::FrmDlck*>())
        if (p->isVisible())
            picker = p;
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("TxtKhmc"))->text(), QStringLiteral("王五"));

    w->CmdSend_Click();
    QWidget* mail = child(QStringLiteral("FrmMail"));
    ASSERT_NE(mail, nullptr);
    auto* to = mail->findChild<QComboBox*>(QStringLiteral("CboGetM"));
    // The recipients come from the two listed orders: 李四's mail address is blank, so only 张三
    // remains.
    ASSERT_EQ(to->count(), 1);
    EXPECT_EQ(to->itemText(0), QStringLiteral("张三"));
    EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("TxtSubject"))->text(), QStringLiteral("通知"));
    // The query window stays disabled while the mail window is open and is enabled again when that
    // window closes.
    EXPECT_FALSE(w->isEnabled());
    exit(mail);
    EXPECT_TRUE(w->isEnabled());

    // Nobody listed has an address.
    w->findChild<QLineEdit*>(QStringLiteral("TxtKhmc"))->setText(QStringLiteral("李四"));
    w->CmdFind_Click();
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("联系的会员没有信箱地址"));
        w->CmdSend_Click();
    }
    // Closing the window must leave the program's menus enabled.
    exit(w);
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
