/*
 * Drives the two fund query windows, queries::FrmFdxy and queries::FrmFdzj, over the sales and
 * fund rows that SetUp adds to each test's database. Each test opens a window with open, finds its
 * controls by object name, types values and presses Enter or calls the click handlers directly,
 * and then checks grid rows, field texts and message boxes. Each MsgBoxScript lists the boxes
 * expected while its scope is alive. Exports and prints are read back from the files they wrote.
 * The column helper returns one grid column without its header row, so the expectations name only
 * data rows.
 */
#include "db/lookups.h"
#include "queries/credit_query_window.h"
#include "queries/fund_statement_window.h"
#include "sales_fund_fixture.h"
#include "support/pdf_reader.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/picker_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
using ui::msgbox::Icon;

namespace {

// Fixture whose member codes, names and amounts all come from testing_support::fillSalesAndFunds.
class FundQueryWindows : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The fill runs after the base setup, so it writes into the database that setup provides.
        testing_support::fillSalesAndFunds(db());
    }
    // Row 0 is the header, so reading starts at 1; a grid with only its header yields an empty
    // list.
    QStringList column(ui::FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->text(r, c);
        return out;
    }
    // These windows take a typed value on Return, so a field's formatted text is checked only
    // after this call.
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
};

TEST_F(FundQueryWindows, CreditQueryByConditionLevelAndMember)
{
    auto* w = open<queries::FrmFdxy>();
    auto* op = find<QComboBox>("CboXyye");
    auto* amount = find<QLineEdit>("TxtXyye");
    // The starting condition and amount are checked before the first search because that search
    // relies on them.
    EXPECT_EQ(op->currentText(), QStringLiteral(">"));
    EXPECT_EQ(amount->text(), QStringLiteral("0.00"));
    EXPECT_EQ(find<QComboBox>("CboPxnr")->currentText(), QStringLiteral("金额"));
    EXPECT_EQ(find<QComboBox>("CboPxfs")->itemText(0), QStringLiteral("升序"));

    // The defaults: every member in arrears, smallest first.
    w->CmdFind_Click();
    // Column 1 holds the code and column 3 the amount, so the ascending sort is visible as 5.00
    // before 30.00.
    EXPECT_EQ(column(w->grid(), 1), (QStringList{"10002", "10003"}));
    EXPECT_EQ(column(w->grid(), 3), (QStringList{"5.00", "30.00"}));

    // Only the operator changes, against the same 0.00 amount, and one member remains.
    op->setCurrentIndex(op->findText(QStringLiteral("=")));
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 1), QStringList{"10005"});

    // Enter reformats a good amount and refuses a bad one.
    amount->setText(QStringLiteral("1234.5"));
    enter(amount);
    // 1234.5 comes back with a thousands separator and two decimals.
    EXPECT_EQ(amount->text(), QStringLiteral("1,234.50"));
    amount->setText(QStringLiteral("abc"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("信用余额输入错误"));
        // Enter on a non-number raises the amount warning; the search below still cannot parse the
        // amount and raises its own, different warning.
        enter(amount);
    }
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("查询会员信用消费余额的条件输入错误"));
        w->CmdFind_Click();
    }
    // A refused amount keeps the last list.
    EXPECT_EQ(column(w->grid(), 1), QStringList{"10005"});

    // A member by name through the search: one hit fills code and name.
    find<QPushButton>("CmdQcls")->click();
    auto* name = find<QLineEdit>("TxtHymc");
    name->setText(QStringLiteral("李四"));
    // Enter looks up the typed name; with a single match it writes the code into LabHybm and
    // leaves the name as typed.
    enter(name);
    EXPECT_EQ(find<QLabel>("LabHybm")->text(), QStringLiteral("10003"));
    EXPECT_EQ(name->text(), QStringLiteral("李四"));
    // The search is now limited to that member, so column 2 holds only that name.
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 2), QStringList{"李四"});

    // A level of its own.
    find<QPushButton>("CmdQcls")->click();
    auto* level = find<QComboBox>("CboXyjb");
    // Level B on its own lists only 10002.
    level->setCurrentIndex(level->findText(QStringLiteral("B")));
    w->CmdFind_Click();
    EXPECT_EQ(column(w->grid(), 1), QStringList{"10002"});
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有符合查询条件的内容"));
        level->setCurrentIndex(level->findText(QStringLiteral("C")));
        amount->setText(QStringLiteral("30"));
        w->CmdFind_Click();
    }
    // A single remaining row is just the header, so a search that finds nothing does not keep the
    // earlier rows.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(FundQueryWindows, ACreditQueryThatFailsSaysSoInsteadOfShowingNoArrears)
{
    auto* w = open<queries::FrmFdxy>();
    w->CmdFind_Click();
    // Three rows are the header plus the two members listed under the default condition.
    ASSERT_EQ(w->grid()->rows(), 3);
    // Renaming the table the query reads makes the next search fail inside the database.
    db().exec(QStringLiteral("ALTER TABLE 会员资金 RENAME TO 旧资金"));
    {
        MsgBoxScript script;
        // The failure is reported as an information box that starts with the error-number prefix,
        // not as the empty-result warning.
        script.expectPrefix(Icon::Information, QStringLiteral("错误号码："));
        w->CmdFind_Click();
    }
    // The grid falls back to its header, so no stale rows suggest a result.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(FundQueryWindows, CreditExportReadsBack)
{
    auto* w = open<queries::FrmFdxy>();
    w->CmdFind_Click();
    // opened records each file the window asked the desktop to show, and here that is the
    // spreadsheet export.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    // The title in A1 keeps its leading space.
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral(" 会员欠款一览表"));
    EXPECT_EQ(book.row(2), (QStringList{"行号", "会员编码", "会员姓名", "欠款金额"}));
    EXPECT_TRUE(book.cell(QStringLiteral("D2")).bold);
    // Data starts on row 3 with row number, code and name. D4 is the second member's 30.00, stored
    // as the number 30.
    testing_support::expectTextCells(book, {{"A3", u"1"}, {"B3", u"10002"}, {"C4", u"李四"}});
    EXPECT_TRUE(book.cell(QStringLiteral("D4")).isNumber);
    EXPECT_EQ(book.cell(QStringLiteral("D4")).value, QStringLiteral("30"));
}

TEST_F(FundQueryWindows, StatementShowsThePeriodAndTheAllTimeBalanceOfTheTill)
{
    auto* w = open<queries::FrmFdzj>();
    auto* code = find<QLineEdit>("TxtHybm");
    auto* name = find<QLineEdit>("TxtHymc");
    auto* balance = find<QLineEdit>("TxtZjjy");
    // Printing stays disabled until a search has filled the grid.
    EXPECT_FALSE(find<QPushButton>("CmdPrin")->isEnabled());
    EXPECT_EQ(balance->text(), QStringLiteral("0.00"));

    // Typed without Enter: no name, so 查询 asks for the member.
    code->setText(QStringLiteral("10001"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("选择或输入会员后点击回车键输入会员姓名"));
        w->CmdSeek_Click();
    }
    // "1000" is one character short of five, and the length check gives its own message.
    code->setText(QStringLiteral("1000"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("会员至少需要输入5位字符"));
        w->CmdSeek_Click();
    }

    struct Case {
        const char* code;
        QDate from;
        QStringList kinds;
    };
    // Each case gives a member, a start date and the movement kinds expected in column 1, in grid
    // order.
    const Case cases[] = {
        {"10001", QDate(2026, 1, 1), {"存款", "购物"}},
        // The period leaves out the deposit; the balance stays the all-time one.
        {"10001", QDate(2026, 2, 1), {"购物"}},
        {"10003", QDate(2026, 1, 1), {"购物"}},
        {"10002", QDate(2026, 1, 1), {"购物", "存款"}},
    };
    for (const Case& c : cases) {
        code->setText(QString::fromLatin1(c.code));
        // Enter fetches the name; the assert stops a case whose code found nobody before its later
        // checks.
        enter(code);
        ASSERT_FALSE(name->text().isEmpty()) << c.code;
        ui::setPickerDate(find<QDateEdit>("TxtBdsj1"), c.from);
        w->CmdSeek_Click();
        EXPECT_EQ(column(w->grid(), 1), c.kinds) << c.code;
        // The balance the till and the deposit window show.
        const Currency shown = *Currency::parse(balance->text());
        // The balance must equal db::lookup::balance for the code whatever the start date, so both
        // 10001 cases show the same figure.
        EXPECT_EQ(shown, db::lookup::balance(db(), QString::fromLatin1(c.code))) << c.code;
        EXPECT_TRUE(find<QPushButton>("CmdPrin")->isEnabled());
    }
    // After the loop the last case, 10002, is shown, and its balance is -5.00.
    EXPECT_EQ(balance->text(), QStringLiteral("-5.00"));

    // A member without movements.
    code->setText(QStringLiteral("10004"));
    // 10004 has a name in the fixture but no fund rows, so the search says so and leaves printing
    // disabled.
    enter(code);
    EXPECT_EQ(name->text(), QStringLiteral("王五"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("此会员没有发生资金变动的行为"));
        w->CmdSeek_Click();
    }
    EXPECT_EQ(w->grid()->rows(), 1);
    EXPECT_FALSE(find<QPushButton>("CmdPrin")->isEnabled());
    // Another code forgets the member and his rows.
    code->setText(QStringLiteral("1000"));
    // Setting the text alone, without Enter, is enough to clear the name.
    EXPECT_TRUE(name->text().isEmpty());
}

TEST_F(FundQueryWindows, ThirtySixMovementsPrintOnTwoPagesThenTheWindowIsCleared)
{
    // Prints go to a PDF file instead of a printer, so pages and text can be read back.
    core::session().printToPdf = true;
    // Printing needs this shop data; the next test shows that its absence stops the print.
    db().exec(QStringLiteral("INSERT INTO 用户资料 (用户单位名称, 税务登记号码, 经营地址, 电话, 开户银行, 帐号) VALUES "
                             "('诚记商店', '123', '北京路1号', '010-1234567', '工行', '6222')"));
    // 36 deposits of 100000 each for 10004, on consecutive days, named with a two-digit index. The
    // till shows 360.00, so each 1.00 is stored as 10000.
    for (int i = 0; i < 36; ++i)
        db().execute(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES ('10004', ?, ?, 100000, 0)"),
                     QDate(2026, 4, 1).addDays(i), QStringLiteral("存款%1").arg(i, 2, 10, QLatin1Char('0')));
    auto* w = open<queries::FrmFdzj>();
    auto* code = find<QLineEdit>("TxtHybm");
    code->setText(QStringLiteral("10004"));
    enter(code);
    EXPECT_EQ(find<QLineEdit>("TxtZjjy")->text(), QStringLiteral("360.00"));
    w->CmdSeek_Click();
    // 37 rows are the header plus the 36 movements.
    ASSERT_EQ(w->grid()->rows(), 37);

    // Declined: nothing printed, nothing cleared.
    {
        MsgBoxScript script;
        // Answering no leaves the grid as it was.
        script.expectQuestion(QStringLiteral("确认打印吗？"), false);
        w->CmdPrin_Click();
    }
    EXPECT_EQ(w->grid()->rows(), 37);

    // The expected file sits under prints in the test directory and is named after the member and
    // a date.
    const QString pdf = QDir(t.dir()).filePath(QStringLiteral("prints/王五_2026-12-13.pdf"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认打印吗？"), true);
        // Answering yes prints and then reports the path of the saved file.
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + pdf);
        w->CmdPrin_Click();
    }
    const QString info = testing_support::pdfInfo(pdf);
    // pdfInfo reports the page count, and 36 rows take two pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    const QString text = testing_support::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("诚记商店")));
    EXPECT_TRUE(text.contains(QStringLiteral("360.00")));

    // A finished print clears the code and the grid, so a further print finds nothing to print.
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(w->grid()->rows(), 1);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有需要打印的内容"));
        w->CmdPrin_Click();
    }
}

TEST_F(FundQueryWindows, StatementNeedsTheMembersOwnNameAndTheShopsData)
{
    auto* w = open<queries::FrmFdzj>();
    auto* code = find<QLineEdit>("TxtHybm");
    code->setText(QStringLiteral("10001"));
    enter(code);
    w->CmdSeek_Click();
    // Three rows are the header plus 10001's two fixture movements.
    ASSERT_EQ(w->grid()->rows(), 3);
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认打印吗？"), true);
        // This test adds no shop data, so after the print is confirmed it stops with this message.
        script.expectInfo(QStringLiteral("用户信息没有登录，请在系统维护中登录用户的信息此次的打印内容，请到资料查询中－会员资料－"
                                         "        会员消费情况查询中进行。"));
        w->CmdPrin_Click();
    }
    // Renamed meanwhile: the name shown no longer matches the code.
    db().exec(QStringLiteral("UPDATE 会员资料 SET 姓名 = '张叁' WHERE 编码 = '10001'"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认打印吗？"), true);
        script.expectInfo(QStringLiteral("会员名称编码不符"));
        w->CmdPrin_Click();
    }
    // Neither refused print clears the grid.
    EXPECT_EQ(w->grid()->rows(), 3);
}

TEST_F(FundQueryWindows, TheMemberListFillsCodeAndName)
{
    auto* w = open<queries::FrmFdzj>();
    // CmdKhbm opens the member picker, which openPicker then returns.
    w->CmdKhbm_Click();
    ui::FrmDlck* picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("请选择会员和姓名"));
    // Down moves from the first member to the second, 10002, and Return picks it, which fills the
    // code, the name and the balance.
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>("TxtHybm")->text(), QStringLiteral("10002"));
    EXPECT_EQ(find<QLineEdit>("TxtHymc")->text(), QStringLiteral("张三"));
    EXPECT_EQ(find<QLineEdit>("TxtZjjy")->text(), QStringLiteral("-5.00"));
}

}  // namespace
