/*
 * Tests FrmFdyg, the employee query window, on four seeded employees. It covers the search
 * criteria and the count label, the sort order, loading a clicked row into the edit boxes and
 * correcting it in place, correction by a typed code, and the send and export commands. A second
 * fixture runs the whole program to open the mail window. codes() reads the grid's first column
 * from row 1 on, so every check compares the listed codes in their order. Rows are loaded by
 * MSFGrid_Click after CmdFind_Click has filled the grid, and CmdEdit_Click saves only after the
 * confirmation question.
 */
#include "queries/employee_query_window.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class EmployeeQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Y0004 joined before this year; Y0003 has no postcode at all.
        db().exec(QStringLiteral(
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) VALUES "
            "('Y0001', '赵六', '男', '汉', '大学', '1980-05-01', ' ', '北京路1号', '13800001111', 'z@x.cn', '2026-02-01', '100000', '书法', ' '), "
            "('Y0002', '赵六六', '女', '回', '高中', '1990-02-01', ' ', '上海路2号', '13900002222', '    ', '2026-03-01', ' ', ' ', '夜班'), "
            "('Y0004', '孙八', '男', '汉', '大学', '1970-01-01', ' ', '深圳路4号', ' ', '    ', '2019-01-01', ' ', ' ', ' ');"
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 爱好, 补充) VALUES "
            "('Y0003', '钱七', '男', '汉', '中专', '1985-01-01', ' ', '广州路3号', ' ', '    ', '2026-04-01', ' ', ' ')"));
        // The second INSERT leaves 邮编 out, so Y0003's postcode is the table's default rather than
        // a blank.
        w = open<queries::FrmFdyg>();
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QStringList codes()
    {
        QStringList out;
        // Row 0 is not read; listed rows start at 1.
        for (int r = 1; r < w->grid()->rows(); ++r)
            out << w->grid()->text(r, 0);
        return out;
    }
    QPointer<queries::FrmFdyg> w;
};

// A free function because the case setters are captureless lambdas converted to plain function
// pointers, which cannot reach the fixture's find.
template <typename T>
T* control(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(EmployeeQuery, CriteriaCasesAndTheCount)
{
    struct Case {
        const char* what;
        void (*set)(QWidget*);
        QStringList codes;
    };
    // Each case calls Qpcls and then sets one criterion, keeping the defaults for the rest. Y0004
    // is 大学, yet the education case lists only Y0001, because the default joining-date bound still
    // excludes Y0004. A postcode of "1000" matches Y0001's "100000".
    const Case cases[] = {
        // Only those who joined since 1 January of this year.
        {"defaults", [](QWidget*) {}, {"Y0001", "Y0002", "Y0003"}},
        {"name contained", [](QWidget* window) { control<QLineEdit>(window, "TxtKhmc")->setText(QStringLiteral("六")); }, {"Y0001", "Y0002"}},
        {"sex", [](QWidget* window) { ui::setComboText(control<QComboBox>(window, "CboKhxb"), QStringLiteral("女")); }, {"Y0002"}},
        {"education", [](QWidget* window) { ui::setControlText(control<QComboBox>(window, "CboHyxl"), QStringLiteral("大学")); }, {"Y0001"}},
        {"postcode", [](QWidget* window) { control<QLineEdit>(window, "TxtYzbm")->setText(QStringLiteral("1000")); }, {"Y0001"}},
        {"notes", [](QWidget* window) { ui::setMemoText(control<QPlainTextEdit>(window, "TxtBcsm"), QStringLiteral("夜")); }, {"Y0002"}},
        {"joined earlier", [](QWidget* window) { ui::setPickerDate(control<QDateEdit>(window, "TxtRhsj1"), QDate(2010, 1, 1)); }, {"Y0001", "Y0002", "Y0003", "Y0004"}},
        // The identity card number is no criterion.
        {"identity", [](QWidget* window) { control<QLineEdit>(window, "TxtSfhm")->setText(QStringLiteral("999")); }, {"Y0001", "Y0002", "Y0003"}},
    };
    // Y0003 has no postcode, as every employee entered in the employee
    // window: an empty criterion lists him all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->Qpcls();
        c.set(w);
        w->CmdFind_Click();
        EXPECT_EQ(codes(), c.codes);
        // LabSl shows the number of listed rows as a bare number.
        EXPECT_EQ(find<QLabel>("LabSl")->text(), QString::number(c.codes.size()));
    }
    // Descending by name; re-sorted by a click once rows are listed.
    w->Qpcls();
    w->CmdFind_Click();
    find<QRadioButton>("OptPljs")->click();
    find<QRadioButton>("OptPlmc")->click();
    // Pinyin order, descending: 赵六六, 赵六, 钱七.
    EXPECT_EQ(codes(), (QStringList{"Y0002", "Y0001", "Y0003"}));
    // Nothing found: the message, and the list stays.
    edit("TxtKhmc")->setText(QStringLiteral("周"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    // The three rows from the previous search stay after the no-match message.
    EXPECT_EQ(codes().size(), 3);
}

TEST_F(EmployeeQuery, RowClickThenCorrectionInPlace)
{
    w->CmdFind_Click();
    // Row 1 is Y0001, the first code listed under the defaults.
    w->MSFGrid_Click(1);
    EXPECT_EQ(edit("TxtHybm")->text(), QStringLiteral("Y0001"));
    EXPECT_EQ(find<QComboBox>("CboHymz")->currentText(), QStringLiteral("汉"));
    EXPECT_EQ(edit("TxtMail")->text(), QStringLiteral("z@x.cn"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtHysr2")), QDate(1980, 5, 1));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtRhsj1")), QDate(2026, 2, 1));

    struct Refusal {
        const char* box;
        const char* text;
        const char16_t* message;
        bool question;
    };
    // For each refusal, the confirmation is answered yes and then the box's own check refuses.
    // Telephone 12345 has 5 characters against 7, the postcode 10000 has 5 against 6, and the
    // address 北京 has 2 against 4. The mailbox without @ is refused by a question instead of an
    // info box.
    const Refusal refusals[] = {
        {"TxtTele", "12345", u"用户电话号码如果输入时不能小于7位字符", false},
        {"TxtYzbm", "10000", u"邮编如果输入不能少于六位字符", false},
        {"TxtKhdz", "北京", u"员工居住地址如果输入不能少于4位字符", false},
        {"TxtMail", "zx.cn", u"信箱输入错误", true},
    };
    for (const Refusal& r : refusals) {
        const QString before = edit(r.box)->text();
        edit(r.box)->setText(QString::fromUtf8(r.text));
        {
            MsgBoxScript script;
            script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
            if (r.question)
                script.expectQuestion(QString::fromUtf16(r.message), true);
            else
                script.expectInfo(QString::fromUtf16(r.message));
            w->CmdEdit_Click();
        }
        // Focus returns to the faulty box. The old text is then put back so the next refusal fails
        // only on its own box.
        EXPECT_EQ(QApplication::focusWidget(), edit(r.box)) << r.box;
        edit(r.box)->setText(before);
    }
    // Declined: nothing written.
    edit("TxtTele")->setText(QStringLiteral("13811112222"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), false);
        w->CmdEdit_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 员工资料 WHERE 电话 = '13811112222'")), 0);

    // Accepted: every field but the code, the postcode too; an empty
    // mailbox is stored as four blanks.
    edit("TxtYzbm")->setText(QStringLiteral("200000"));
    edit("TxtMail")->clear();
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
        w->CmdEdit_Click();
    }
    // 加盟 still holding its stored value shows the joining-date picker writes back what it loaded.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0001' AND 电话 = '13811112222' "
                                   "AND 邮编 = '200000' AND 信箱 = '    ' AND 加盟 = '2026-02-01'")),
              1);
    // The window is cleared after a correction.
    EXPECT_TRUE(edit("TxtHybm")->text().isEmpty());
    // After the save the grid is back to one row, row 0.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(EmployeeQuery, ARowWhoseNotesWereNeverSetIsNotTaken)
{
    // Y0009 is inserted without 补充, so its notes are left to the table default. Clicking it, as
    // row 4, brings the no-match message and loads nothing.
    db().exec(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名, 性别, 生日, 加盟) VALUES ('Y0009', '周九', '女', '1990-01-01', '2026-05-01')"));
    w->CmdFind_Click();
    ASSERT_EQ(codes().last(), QStringLiteral("Y0009"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
        w->MSFGrid_Click(4);
    }
    EXPECT_TRUE(edit("TxtHybm")->text().isEmpty());
}

TEST_F(EmployeeQuery, CorrectionNeedsNoClickButAStoredCode)
{
    // A code typed in: the employee stored under it gets the values shown.
    edit("TxtHybm")->setText(QStringLiteral("Y0003"));
    edit("TxtKhmc")->setText(QStringLiteral("钱七七"));
    ui::setComboText(find<QComboBox>("CboKhxb"), QStringLiteral("男"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
        w->CmdEdit_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0003' AND 姓名 = '钱七七' AND 邮编 = ' '")), 1);

    edit("TxtHybm")->setText(QStringLiteral("Y9"));
    edit("TxtKhmc")->setText(QStringLiteral("周九"));
    ui::setComboText(find<QComboBox>("CboKhxb"), QStringLiteral("女"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
        script.expectInfo(QStringLiteral("系统中没有此编码的员工资料，只能保存不能修改"));
        w->CmdEdit_Click();
    }
    // Y9 is not stored, so the correction is refused with a message and no row is added: the total
    // stays 4.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 员工资料")), 4);
}

TEST_F(EmployeeQuery, SendNeedsAClickedEmployeeWithAMailboxAndExportReadsBack)
{
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请点击窗口下方的要发送邮件的会员资料"));
        w->CmdSend_Click();
    }
    w->CmdFind_Click();
    // Row 2 is Y0002, whose stored mailbox is four blanks, so sending warns instead of opening
    // mail.
    w->MSFGrid_Click(2);
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("查询结果中的会员没有登录信箱信息"));
        w->CmdSend_Click();
    }

    // The export opens a workbook: A1 holds the title, row 2 the headers up to N, and data starts
    // on row 3. Code, telephone and postcode are written as text, birthday and joining date as
    // dates.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("员工基本情况查询浏览统计表"));
    EXPECT_EQ(book.cell(QStringLiteral("N2")).value, QStringLiteral("资料补充"));
    testing_support::expectTextCells(book, {{"A3", u"Y0001"}, {"I3", u"13800001111"}, {"L3", u"100000"}});
    testing_support::expectDateCells(book, {{"F3", QDate(1980, 5, 1)}, {"K3", QDate(2026, 2, 1)}});
}

}  // namespace

#include "support/program_test.h"

namespace {

class EmployeeQueryInProgram : public testing_support::ProgramTest {};

TEST_F(EmployeeQueryInProgram, MailOpensForTheClickedEmployeeAndGivesTheWindowBack)
{
    core::session().db().exec(QStringLiteral(
        "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) VALUES "
        "('Y0001', '赵六', '男', '汉', '大学', '1980-05-01', ' ', ' ', ' ', 'z@x.cn', '2026-02-01', ' ', ' ', ' ')"));
    // The window is reached through its menu command ZlfdYg.
    auto* w = qobject_cast<queries::FrmFdyg*>(command("ZlfdYg", "FrmFdyg"));
    ASSERT_NE(w, nullptr);
    w->CmdFind_Click();
    w->MSFGrid_Click(1);
    w->CmdSend_Click();
    QWidget* mail = child(QStringLiteral("FrmMail"));
    ASSERT_NE(mail, nullptr);
    // The query window stays disabled while the mail window is open and is enabled again after the
    // mail window's exit.
    EXPECT_FALSE(w->isEnabled());
    exit(mail);
    EXPECT_TRUE(w->isEnabled());
    exit(w);
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
