/*
 * Tests the member deposit window FrmHyzj against a temporary database seeded with three members,
 * their discount methods, a goods item, an employee, a department and one settings row. The
 * Deposits fixture opens the window after seeding and gives helpers that look a member up by
 * typing a code and pressing Enter, save one movement with its confirmation answered Yes, and read
 * the stored balance. The tests cover the list of card members, the keyboard path from member to
 * save, the balance after deposits, refunds and till sales as both this window and the sales till
 * show it, the refusals and where each leaves focus, the rounding of a typed amount, and a window
 * with no card members at all.
 */
#include "db/lookups.h"
#include "sales/deposit_window.h"
#include "sales/sale_data.h"
#include "sales/sales_window.h"
#include "support/money.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using sales::FrmHyzj;
using testing_support::MsgBoxScript;

namespace {

using testing_support::money;

// Each test starts from this seeded database with a freshly opened window, so the member list the
// window builds on opening already reflects the rows inserted here.
class Deposits : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 10001 holds two card methods, 10002 none; 10003 is a cash member.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 等级, 消费) VALUES ('10001', '张三', 'A', 0), ('10002', '李四', 'B', 0), "
            "('10003', '王五', 'C', 0);"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '充值卡', 500, 0), ('0001', '金卡', 1000, 0), "
            "('0002', '现金', 0, 1);"
            "INSERT INTO 折价会员 (编码, 类型, 比例) VALUES ('10001', '0000', 500), ('10001', '0001', 1000), "
            "('10003', '0002', 0);"
            "INSERT INTO 商品资料 (编码, 名称, 售价) VALUES ('S0001', '苹果', 1000000);"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '赵六');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
            "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
            "VALUES (3, 3, 7, 10000000, 0, 0, 100000, 10000, 2000, 0, 58, 1)"));
        // The window is opened only after the inserts because it reads the card members and
        // settings when it opens; opening it earlier would show an empty list.
        w = open<FrmHyzj>();
    }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    // Gives the object name of the widget holding keyboard focus, or an empty string when none has
    // it, so focus can be compared by name.
    QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    void enter(QWidget* c) { QTest::keyClick(c, Qt::Key_Return); }
    // Replaces whatever is in the code box before typing, then presses Enter so the window runs
    // its member lookup just as a user's keystrokes would.
    void member(const char* code)
    {
        edit("TxtHybm")->setFocus();
        edit("TxtHybm")->selectAll();
        QTest::keyClicks(edit("TxtHybm"), QString::fromLatin1(code));
        enter(edit("TxtHybm"));
    }
    // One movement through the window, answered Yes.
    void move(const char* code, const char* direction, const char* amount)
    {
        member(code);
        QComboBox* flow = find<QComboBox>("CboZjlx");
        // The direction is chosen by its text, so these calls do not depend on the order of the
        // entries in the combo box.
        flow->setCurrentIndex(flow->findText(QString::fromUtf8(direction)));
        edit("TxtBqfs")->setText(QString::fromLatin1(amount));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认吗"), true);
        w->CmdSave_Click();
    }
    // Reads the balance the database holds, independent of anything the window shows, so window
    // and storage can be checked against each other.
    Currency account(const char* code) { return db::lookup::balance(db(), QString::fromLatin1(code)); }

    // A QPointer becomes null if the window is destroyed, which the last test relies on when it
    // opens a second window.
    QPointer<FrmHyzj> w;
};

TEST_F(Deposits, CardMembersListedAndADepositByKeyboard)
{
    ui::FlexGrid* grid = find<ui::FlexGrid>("MSFGrid");
    // The grid holds a header row plus one row: 10001 has two card methods but appears once, 10002
    // has none, and 10003's only method has 用途 1, so neither of those two is listed.
    ASSERT_EQ(grid->rows(), 2);  // one card member, listed once
    EXPECT_EQ(grid->text(1, 0), QStringLiteral("10001"));
    EXPECT_EQ(find<QComboBox>("CboZjlx")->currentText(), QStringLiteral("存款"));

    // Clicking a listed row fills the member's name and balance and sends focus to the date, where
    // the keyboard path below begins.
    w->MSFGrid_Click(1);
    EXPECT_EQ(edit("TxtHymc")->text(), QStringLiteral("张三"));
    EXPECT_EQ(edit("TxtZjye")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(focused(), QStringLiteral("TxtCzsj"));
    enter(find<QDateEdit>("TxtCzsj"));
    EXPECT_EQ(focused(), QStringLiteral("CboZjlx"));
    enter(find<QComboBox>("CboZjlx"));
    EXPECT_EQ(focused(), QStringLiteral("TxtBqfs"));
    QTest::keyClicks(edit("TxtBqfs"), QStringLiteral("1234.5"));
    enter(edit("TxtBqfs"));
    // Enter reformats the typed amount with grouping and two decimals: 1234.5 becomes 1,234.50.
    EXPECT_EQ(edit("TxtBqfs")->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(focused(), QStringLiteral("CmdSave"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认吗"), true);
        QTest::keyClick(find<QPushButton>("CmdSave"), Qt::Key_Return);
    }
    // The stored amount is in ten-thousandths: 1,234.50 is held as 12345000 in 增加, with 减少 left at
    // 0 for a deposit.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 会员 = '10001' AND 时间 = '2026-12-13' "
                                   "AND 流向 = '存款' AND 增加 = 12345000 AND 减少 = 0")),
              1);
    // A saved movement clears the member code and returns focus to it, ready for the next member.
    EXPECT_EQ(edit("TxtHybm")->text(), QString());
    EXPECT_EQ(focused(), QStringLiteral("TxtHybm"));
    // Any member may be typed, card or not.
    member("10002");
    EXPECT_EQ(edit("TxtHymc")->text(), QStringLiteral("李四"));
    member("10001");
    EXPECT_EQ(edit("TxtZjye")->text(), QStringLiteral("1,234.50"));
}

TEST_F(Deposits, TheBalanceAfterEachStepAsTheTillAndThisWindowShowIt)
{
    // The till is a separate window, so it is created here and deleted at the end of this test.
    auto* till = new sales::FrmSpxs;
    till->show();
    // Looks the member up in the till and returns its balance and arrears labels, the two figures
    // the till derives from the same account.
    auto tillShows = [&](const char* code) {
        auto* box = till->findChild<QLineEdit*>(QStringLiteral("TxtKhbm"));
        box->setText(QString::fromLatin1(code));
        QTest::keyClick(box, Qt::Key_Return);
        return std::pair{till->findChild<QLabel*>(QStringLiteral("LabZhjy"))->text(),
                         till->findChild<QLabel*>(QStringLiteral("LabXyye"))->text()};
    };
    auto sell = [&](const char* code, const char* total, const char* paid) {
        const Currency before = account(code);
        // The signed account is split as the till does: 500 gives a balance of 500 and arrears of
        // 0, while -50 gives a balance of 0 and arrears of 50.
        const Currency balance = std::max(before, Currency());
        const Currency arrears = std::max(-before, Currency());
        const sales::SaleTotals totals = sales::saleTotals(money(total), arrears, balance);
        sales::Sale s;
        // The bill number is built from the current count of rows in 销售单表, zero-padded to five
        // digits.
        s.bill = QStringLiteral("XS2026-12-13/%1").arg(count(QStringLiteral("SELECT count(*) FROM 销售单表")), 5, 10,
                                                           QLatin1Char('0'));
        s.remark = QStringLiteral(" ");
        s.method = QStringLiteral("0002");
        s.ratio = QStringLiteral("0%");
        s.department = QStringLiteral("0001");
        s.member = QString::fromLatin1(code);
        s.employee = QStringLiteral("Y0001");
        s.date = QDate(2026, 12, 13);
        s.total = money(total);
        s.receivable = totals.receivable;
        s.received = money(paid);
        // Nothing is paid in these sales, so the change is negative whenever something is
        // receivable.
        s.change = s.received - s.receivable;
        s.settled = totals.settled;
        s.balance = balance;
        s.balanceBefore = balance;
        s.balanceAfter = totals.balanceAfter;
        s.arrearsBefore = arrears;
        s.lines = {{QStringLiteral("S0001"), money("1"), money(total), money(total)}};
        sales::postSale(db(), s);
    };

    struct Step {
        const char* what;  // "存款", "退款" or "sale"
        const char* amount;
        const char* shownHere;  // 资金余额 of this window
        const char* tillBalance;
        const char* tillArrears;
    };
    // Each row traces the account: 500 in, a 300 sale leaves 200, a 200 refund leaves 0, a -50
    // deposit gives -50 (the till shows 0 balance and 50 arrears), a 100 sale gives -150, and 150
    // in returns it to 0.
    const Step steps[] = {
        {"存款", "500", "500.00", "500.00", "0.00"},
        {"sale", "300", "200.00", "200.00", "0.00"},
        {"退款", "200", "0.00", "0.00", "0.00"},   // a refund of the whole balance
        {"存款", "-50", "-50.00", "0.00", "50.00"},  // a negative deposit may leave arrears
        {"sale", "100", "-150.00", "0.00", "150.00"},
        {"存款", "150", "0.00", "0.00", "0.00"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " " + s.amount);
        if (QByteArray(s.what) == "sale")
            sell("10001", s.amount, "0");
        else
            move("10001", s.what, s.amount);
        // A save clears the member, so the member is looked up again before its balance is read.
        member("10001");
        EXPECT_EQ(edit("TxtZjye")->text(), QString::fromLatin1(s.shownHere));
        const auto [balance, arrears] = tillShows("10001");
        EXPECT_EQ(balance, QString::fromLatin1(s.tillBalance));
        EXPECT_EQ(arrears, QString::fromLatin1(s.tillArrears));
    }
    delete till;
}

TEST_F(Deposits, RefusalsInTheirOrder)
{
    struct Case {
        const char* code;
        const char* date;  // yyyy-MM-dd
        const char* direction;
        const char* amount;
        const char16_t* message;
        const char* focus;
    };
    const Case cases[] = {
        {"1000", "2026-12-13", "存款", "5", u"会员至少输入五位字符", "TxtHybm"},
        {"10001", "2026-12-14", "存款", "5", u"会员存款时间不能大于系统时间", "TxtCzsj"},
        {"10001", "2026-12-13", "存款", "abc", u"存款金额输入错误", "TxtBqfs"},
        {"10001", "2026-12-13", "存款", "", u"存款金额输入错误", "TxtBqfs"},
        {"10001", "2026-12-13", "存款", "99999999999999999999", u"存款金额输入错误", "TxtBqfs"},
        {"10001", "2026-12-13", "退款", "0", u"存款或退款金额不能等于零", "TxtBqfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.amount);
        // The window is cleared before each case so that no value from the previous case stays in
        // a box.
        w->mdQcls_Click();
        // Codes shorter than five characters are placed in the box without Enter, so the refusal
        // comes from saving rather than from a lookup.
        if (QByteArray(c.code).size() >= 5)
            member(c.code);
        else
            edit("TxtHybm")->setText(QString::fromLatin1(c.code));
        ui::setPickerDate(find<QDateEdit>("TxtCzsj"), QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate));
        QComboBox* flow = find<QComboBox>("CboZjlx");
        flow->setCurrentIndex(flow->findText(QString::fromUtf8(c.direction)));
        edit("TxtBqfs")->setText(QString::fromLatin1(c.amount));
        {
            MsgBoxScript script;
            script.expectInfo(QString::fromUtf16(c.message));
            w->CmdSave_Click();
        }
        EXPECT_EQ(focused(), QString::fromLatin1(c.focus));
    }
    // None of the refused saves may have written a movement.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资金")), 0);

    // A refund one cent above the balance is refused, one equal to it taken.
    move("10001", "存款", "20");
    member("10001");
    // The second direction entry is used here, and the refusal that follows is the warning about a
    // refund leaving the balance below zero.
    find<QComboBox>("CboZjlx")->setCurrentIndex(1);
    edit("TxtBqfs")->setText(QStringLiteral("20.01"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("退款后余额小于零,退款业务不能保存"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(focused(), QStringLiteral("CboZjlx"));
    move("10001", "退款", "20");
    EXPECT_EQ(account("10001"), Currency());

    // A code typed over the member looked up is no member until found.
    member("10001");
    // Backspace and 9 turn 10001 into 10009, a code that has no member; editing the code clears
    // the name that was shown.
    edit("TxtHybm")->setFocus();
    QTest::keyClick(edit("TxtHybm"), Qt::Key_Backspace);
    QTest::keyClicks(edit("TxtHybm"), QStringLiteral("9"));
    EXPECT_EQ(edit("TxtHymc")->text(), QString());
    edit("TxtBqfs")->setText(QStringLiteral("5"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("会员输入错误"));
        w->CmdSave_Click();
    }
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("会员输入错误"));
        enter(edit("TxtHybm"));
    }
    // Neither the save nor the lookup by Enter may have stored anything for the code that was
    // typed over.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 会员 = '10009'")), 0);
}

TEST_F(Deposits, WhatIsStoredIsWhatTheBoxShows)
{
    // Saved without Enter: the amount is taken to the cent, as the box then
    // shows it, and a refund of that shown amount empties the account.
    member("10001");
    // Answering No still leaves the box showing the amount rounded half away from zero: 10.005
    // becomes 10.01.
    edit("TxtBqfs")->setText(QStringLiteral("10.005"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认吗"), false);
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(edit("TxtBqfs")->text(), QStringLiteral("10.01"));
    move("10001", "存款", "10.005");
    EXPECT_EQ(account("10001"), money("10.01"));
    EXPECT_EQ(edit("TxtZjye")->text(), QStringLiteral("0.00"));
    member("10001");
    EXPECT_EQ(edit("TxtZjye")->text(), QStringLiteral("10.01"));
    move("10001", "退款", "10.01");
    EXPECT_EQ(account("10001"), Currency());
    // Every movement in this test is 10.01 in one direction or the other, that is 100100 in
    // ten-thousandths, so no row may hold any other sum.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 增加 + 减少 <> 100100")), 0);
}

TEST_F(Deposits, WithoutCardMembersACodeCanStillBeTyped)
{
    // With no card methods left, reopening the window warns that there are no card holders, and
    // the grid keeps only its header row.
    db().exec(QStringLiteral("DELETE FROM 折价会员"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("没有持充值卡的客户内容"));
        w = open<FrmHyzj>();
    }
    EXPECT_EQ(find<ui::FlexGrid>("MSFGrid")->rows(), 1);
    move("10003", "存款", "8");
    EXPECT_EQ(account("10003"), money("8"));
}

}  // namespace
