/*
 * Drives the employee window through its widgets and button handlers against a test database
 * seeded with one employee who has one sale line. The tests check where focus goes on Enter, what
 * Save and Change write, the two-step delete, grid sorting and the spreadsheet export. Message
 * boxes are answered by a MsgBoxScript, and each expectation must be queued before the action that
 * raises the box. Within a test, each action sees the state left by the one before it.
 */
#include "masterdata/employee_window.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testing_support::MsgBoxScript;

namespace {

// The second question of a delete, raised only when the chosen employee already has sale lines;
// the delete test queues it twice.
const QString kDeleteSales = QStringLiteral(
    "商品销售表中已经登录了该员工的销售信息，如果删除该员工信息，则该员工的历史销售数据的信息，\n\n"
    "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");

// Seeds employee Y0001 with every column filled and one sale line naming that employee, then opens
// the window, so each test starts with one grid row and with a delete that meets sales.
class EmployeeWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QStringLiteral(
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) VALUES "
            "('Y0001', '李四', '女', '汉', '大专', '1995-03-04', ' ', '东街一号', ' ', '    ', '2020-05-06', '100080', ' ', ' ');"
            "INSERT INTO 商品销售 (销单, 员工, 商品, 地址) VALUES ('B1', 'Y0001', 'S0001', '0000');"));
        w = open<masterdata::FrmXszl>();
    }

    // Defaults to QLineEdit because most boxes the tests touch are line edits; other widgets name
    // their type explicitly.
    template <typename T = QLineEdit>
    T* find(const char* name) const
    {
        return WindowTest::find<T>(name);
    }
    using WindowTest::count;
    // Lets tests pass UTF-8 literals that hold Chinese table names; the using line keeps the base
    // QString overload visible beside it.
    int count(const char* sql) { return count(QString::fromUtf8(sql)); }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }

    // QPointer becomes null, instead of dangling, if the window is destroyed.
    QPointer<masterdata::FrmXszl> w;
};

TEST_F(EmployeeWindow, EnterWantsAFullIdentityAndAddressWhileSaveTakesThemEmpty)
{
    // Each step is one Enter press: the text typed, the question expected if the box refuses it,
    // and the box that must have focus afterwards.
    struct Step {
        const char* box;
        const char16_t* text;
        const char16_t* question;  // nullptr: moves on
        const char* next;
    };
    // Pins the limits in pairs: an identity of 14 characters is refused while 15 and 17 pass, and
    // a 2-character address is refused while 3 characters pass; a refused box keeps the focus.
    const Step steps[] = {
        {"TxtSfhm", u"", u"用户身份不能为空或输入不全。", "TxtSfhm"},
        {"TxtSfhm", u"11010119950304123", nullptr, "TxtKhdz"},
        {"TxtSfhm", u"11010119950304", u"用户身份不能为空或输入不全。", "TxtSfhm"},
        {"TxtSfhm", u"110101199503041", nullptr, "TxtKhdz"},
        {"TxtKhdz", u"", u"输入的员工地址位数太少", "TxtKhdz"},
        {"TxtKhdz", u"东街", u"输入的员工地址位数太少", "TxtKhdz"},
        {"TxtKhdz", u"东街一", nullptr, "TxtRhsj"},
        {"TxtMail", u"li@shop", u"信箱输入错误", "TxtMail"},
        {"TxtMail", u"a@b", nullptr, "TxtXqah"},
    };
    MsgBoxScript script;
    for (const Step& s : steps) {
        // Traces by the typed text so a failing row can be told apart.
        SCOPED_TRACE(QString::fromUtf16(s.text).toStdString());
        QLineEdit* box = find(s.box);
        box->setFocus();
        box->setText(QString::fromUtf16(s.text));
        // Queued before the key press because the box appears during it.
        if (s.question)
            script.expect(ui::msgbox::Icon::Question, QString::fromUtf16(s.question));
        QTest::keyClick(box, Qt::Key_Return);
        // focusWidget can be null, and that case compares as an empty name.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName() : QString(), QLatin1String(s.next));
    }

    // Save is checked with identity, address and mail emptied, which Enter would refuse, to show
    // that Save stores them as one space, one space and four spaces, with no postcode.
    find("TxtKhbm")->setText(QStringLiteral("Y0002"));
    find("TxtKhmc")->setText(QStringLiteral("王五"));
    find<QComboBox>("CboKhxb")->setCurrentIndex(0);
    find("TxtSfhm")->clear();
    find("TxtKhdz")->clear();
    find("TxtMail")->clear();
    script.expectQuestion(QStringLiteral("确认保存吗？"), true);
    w->CmdSave_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0002' AND 身份 = ' ' AND 地址 = ' ' AND 信箱 = '    ' "
                    "AND 邮编 IS NULL AND 加盟 = '2026-12-13'"),
              1);
    // The count label rises from 1 to 2 after the save.
    EXPECT_EQ(find<QLabel>("LabHysl")->text(), u"2");
}

TEST_F(EmployeeWindow, RowClickThenChangeKeepsThePostcode)
{
    // The grid holds a header row plus Y0001.
    auto* grid = find<ui::FlexGrid>("MSFGrid");
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->colWidth(6), 1200);
    EXPECT_EQ(grid->headerHeight(), 300);  // the defaults of a first opening
    // Row 1 is the first data row; row 0 is the header.
    w->MSFGrid_Click(1);
    EXPECT_EQ(find("TxtKhdz")->text(), u"东街一号");
    EXPECT_EQ(find<QDateEdit>("TxtRhsj")->date(), QDate(2020, 5, 6));
    EXPECT_EQ(find<QComboBox>("CboKhxb")->currentText(), u"女");
    // Only the telephone changes, so the postcode loaded from the row must be written back as it
    // was.
    find("TxtTele")->setText(QStringLiteral("5551234"));
    MsgBoxScript script;
    script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
    w->CmdEdit_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0001' AND 电话 = '5551234' AND 邮编 = '100080'"), 1);
}

TEST_F(EmployeeWindow, DeletingAnEmployeeWithSalesAsksTwice)
{
    MsgBoxScript script;
    w->MSFGrid_Click(1);
    // Level 2 is refused with a warning and no question; level 1 may delete.
    core::session().UserLevel = 2;
    script.expectWarning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
    w->CmdDele_Click();

    core::session().UserLevel = 1;
    // Expectations chain; answering No to the second question leaves the employee stored.
    script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(kDeleteSales, false);
    w->CmdDele_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料"), 1);

    // Yes to both questions removes the employee together with his sale line.
    script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(kDeleteSales, true);
    w->CmdDele_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售"), 0);
}

TEST_F(EmployeeWindow, SortChoiceReordersTheGrid)
{
    // Adds two more employees, then reopens the window so the grid reads them.
    db().exec(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名, 性别) VALUES ('Y0002', '安然', '女'), ('Y0003', '张三', '男')"));
    w = open<masterdata::FrmXszl>();
    // Reads column 1 of each data row, skipping header row 0.
    auto names = [this] {
        QStringList out;
        for (int r = 1; r < grid()->rows(); ++r)
            out << grid()->text(r, 1);
        return out;
    };
    // On opening the grid is sorted by code ascending: Y0001, Y0002, Y0003.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("李四"), QStringLiteral("安然"), QStringLiteral("张三")}));
    find<QRadioButton>("OptPlmc")->click();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("安然"), QStringLiteral("李四"), QStringLiteral("张三")}));
    find<QRadioButton>("OptPljs")->click();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("安然")}));
    // After OptPljs reverses the name order, OptPlbm sorts by code and the descending direction
    // stays in force, so Y0003 comes first.
    find<QRadioButton>("OptPlbm")->click();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("安然"), QStringLiteral("李四")}));
}

TEST_F(EmployeeWindow, ExportWritesTheEmployeeLayout)
{
    // opened collects the files the export hands over for opening; exactly one is expected.
    w->CmdInto_Click();
    ASSERT_EQ(opened.size(), 1);
    testing_support::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.cell(QStringLiteral("A1")).value, u"员工资料查询浏览统计明细表");
    EXPECT_TRUE(x.cell(QStringLiteral("A1")).bold);
    // The title spans columns A to N, the 14 columns of the header row.
    EXPECT_TRUE(x.merges().contains(QStringLiteral("A1:N1")));
    EXPECT_EQ(x.row(2), (QStringList{QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                     QStringLiteral("民族"), QStringLiteral("学历"), QStringLiteral("生日"),
                                     QStringLiteral("身份证号"), QStringLiteral("家庭住址"), QStringLiteral("电话"),
                                     QStringLiteral("电子邮件"), QStringLiteral("加盟"), QStringLiteral("邮编"),
                                     QStringLiteral("爱好"), QStringLiteral("补充")}));
    // Row 1 holds the title, row 2 the headers and row 3 the one employee.
    EXPECT_EQ(x.lastRow(), 3);

    testing_support::expectTextCells(x, {{"A3", u"Y0001"}, {"H3", u"东街一号"}, {"L3", u"100080"}});
    // The birthday and joining columns are written as date cells, not as text.
    testing_support::expectDateCells(x, {{"F3", QDate(1995, 3, 4)}, {"K3", QDate(2020, 5, 6)}});
    // Excel shows 8.6, 12.85 and 15.6; the file holds them with the cell padding.
    testing_support::expectWidths(x, {{0, 9.29}, {5, 13.57}, {6, 16.29}, {10, 13.57}, {11, 9.29}, {13, 16.29}});
}

// An employee stored without a birthday or joining date shows empty pickers,
// not the dates of the employee shown before, and a change keeps them empty.
}  // namespace
