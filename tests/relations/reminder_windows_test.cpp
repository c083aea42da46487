/*
 * Drives the contact, delivery and birthday reminder windows and the login checks behind them
 * against a seeded database. Each message box is answered through MsgBoxScript, which is given the
 * expected text and answer before the action that shows it. ReminderWindows works on windows
 * opened on their own. SendButtons and FromReminders open them by menu command in a whole program
 * and follow control into the mail sender, or into the contact and pre-order windows, and back.
 * Rows are picked by calling MSFGrid_Click directly: row 0 is the header and data starts at row 1.
 */
#include "relations/contact_window.h"
#include "relations/reminder_windows.h"
#include "relations/reminders.h"
#include "sales/preorder_window.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/flex_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// The operator picks a status for a row in the list over column 0 and
// moves on to another cell, which puts the choice into the row.
void markRow(relations::ReminderWindow* w, int row, const QString& status)
{
    // Column 0 shows the list over the row, and the later click on column 1 is what moves focus
    // off it. The ASSERT only leaves this helper, so callers go on, and a list that never appeared
    // shows up as the wrong status word in their own checks.
    w->MSFGrid_Click(row, 0);
    auto* list = w->findChild<QComboBox*>(QStringLiteral("CboLxZt"));
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(list->findText(status));
    w->MSFGrid_Click(row, 1);
}

class ReminderWindows : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so db() exists. The settings row gives 3 days for contacts
        // (联系), 3 for deliveries (预购) and 10 for birthdays (生日). Five of the six members have
        // birthdays one to five days after today, and one is half a year away. The two open
        // contacts are one and three days out, and the single open order is due seven days out,
        // beyond the three-day delivery span.
        WindowTest::SetUp();
        // Today is 2026-12-13 in these tests.
        db().exec(QStringLiteral(
            "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
            "VALUES (3, 3, 10, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1);"
            "INSERT INTO 会员资料 (编码, 姓名, 电话, 生日) VALUES ('10001', '张三', '138', '1990-12-14'), "
            "('10002', '李四', '139', '1990-06-01'), ('10003', '王五', '137', '1991-12-15'), "
            "('10004', '赵一', '136', '1992-12-16'), ('10005', '钱二', '135', '1993-12-17'), ('10006', '孙三', '134', '1994-12-18');"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('10001', '2026-12-14', '回访', '0', ' ', '2026-12-01'), ('10002', '2026-12-16', '送货', '0', ' ', '2026-12-01');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y1', '员工');"
            "INSERT INTO 商品资料 (编码, 名称) VALUES ('S1', '苹果');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('D1', '0001', '2026-12-01', '2026-12-20', '10001', 'S1', 10000, 'Y1', 0)"));
    }
};

TEST_F(ReminderWindows, TheLoginChecksSayWhatIsDueInTheirOrder)
{
    // Two contacts, no delivery within three days, five birthdays.
    MsgBoxScript script;
    script.expectInfo(QStringLiteral("近3天内，您有 2 件与会员联系的事情要做\n\n    详情请浏览资料查询-会员联系提醒"));
    script.expectInfo(QStringLiteral("近10天内，有 5 会员及员工要过生日，详情请浏览\n\n   资料查询-生日提醒，系统提醒你不要忘记"));
    // Called in the order the texts were scripted; FindYdtx must show nothing here.
    relations::FindSwtx();
    relations::FindYdtx();
    relations::FindSRtx();
    // Each check leaves the span it read from 用户设置 in the session.
    EXPECT_EQ(core::session().LxTxDays, 3);
    EXPECT_EQ(core::session().YdTxDays, 3);
    EXPECT_EQ(core::session().SrTxDays, 10);
}

TEST_F(ReminderWindows, MarkingContactsDoneAtExit)
{
    // The gate is true while something is due. Once every contact is done it shows the nothing-due
    // note and returns false instead, as the end of this test shows.
    ASSERT_TRUE(relations::reminderGate(relations::Reminder::Contacts));
    auto* w = open<relations::FrmTxlx>();
    ui::FlexGrid* grid = w->grid();
    // A header row plus the two open contacts; each unsaved row starts as 未联系.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->text(1, 0), QStringLiteral("未联系"));
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("张三"));

    // The status list sits over column 0 only.
    auto* status = find<QComboBox>("CboLxZt");
    // A click on column 2 leaves the list hidden.
    w->MSFGrid_Click(1, 2);
    EXPECT_FALSE(status->isVisible());
    w->MSFGrid_Click(1, 0);
    ASSERT_TRUE(status->isVisible());
    status->setCurrentIndex(status->findText(QStringLiteral("已联系")));
    find<QPushButton>("CmdSend")->setFocus();  // leaving the list writes its choice
    EXPECT_EQ(grid->text(1, 0), QStringLiteral("已联系"));

    // Export of what is shown.
    find<QPushButton>("CmdPint")->click();
    // CmdPint writes one file, read back here as a workbook: the title in A1, column headings in
    // row 2 (the sixth is the phone) and data from row 3.
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("会员联系提醒一览表"));
    EXPECT_EQ(book.row(2).value(5), QStringLiteral("联系电话"));
    // A3 holds the unsaved 已联系, so the export takes the grid as shown, and the cell is stored with
    // the text format @.
    EXPECT_EQ(book.cell(QStringLiteral("A3")).value, QStringLiteral("已联系"));
    EXPECT_EQ(book.cell(QStringLiteral("A3")).numFormat, QStringLiteral("@"));

    {
        MsgBoxScript script;
        // Answering yes saves; only the row marked in the list is then stored with 结果 '1' and the
        // status word.
        script.expectQuestion(QStringLiteral("如果联系状态已经修改，退出窗口前保存已经修改的内容吗？"), true);
        find<QPushButton>("CmdExit")->click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 联系情况 WHERE 结果 = '1' AND 情况 = '已联系'")), 1);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("近 3 天内没有需要提醒的与会员内容"));
        // With every contact done, the gate shows the nothing-due note naming the three-day span
        // and does not open the window.
        db().exec(QStringLiteral("UPDATE 联系情况 SET 结果 = '1'"));
        EXPECT_FALSE(relations::reminderGate(relations::Reminder::Contacts));
    }
}

TEST_F(ReminderWindows, MarkingADeliveryAndTheBirthdays)
{
    // Widening the delivery span to 10 days brings the order due seven days out into the reminder.
    db().exec(QStringLiteral("UPDATE 用户设置 SET 预购 = 10"));
    ASSERT_TRUE(relations::reminderGate(relations::Reminder::Deliveries));
    auto* w = open<relations::FrmTxYd>();
    // Header plus the one open order.
    ASSERT_EQ(w->grid()->rows(), 2);
    EXPECT_EQ(w->grid()->text(1, 0), QStringLiteral("未付货"));
    markRow(w, 1, QStringLiteral("已付货"));
    EXPECT_EQ(w->grid()->text(1, 0), QStringLiteral("已付货"));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("如果联系付货状态已经修改，退出窗口前保存已经修改的内容吗？"), true);
        find<QPushButton>("CmdExit")->click();
    }
    // count() returns the query's single value, here the order's 完成 flag, so 1 means the yes
    // answer stored it as delivered.
    EXPECT_EQ(count(QStringLiteral("SELECT 完成 FROM 销售订单 WHERE 号码 = 'D1'")), 1);

    ASSERT_TRUE(relations::reminderGate(relations::Reminder::Birthdays));
    auto* b = open<relations::FrmTxSr>();
    // Header plus the five birthdays inside 10 days; the member half a year away is left out. Row
    // 1 shows the month and day of the nearest birthday, and column 8 the kind of person.
    EXPECT_EQ(b->grid()->rows(), 6);
    EXPECT_EQ(b->grid()->text(1, 0), QStringLiteral("12-14"));
    EXPECT_EQ(b->grid()->text(1, 8), QStringLiteral("会员"));
    {
        MsgBoxScript script;
        // No seeded member has a 信箱, so sending stops at this warning.
        script.expectWarning(QStringLiteral("提醒的人员中没有信箱地址"));
        find<QPushButton>("CmdSend")->click();
    }
}

// 退出 is the default button: Enter anywhere but on another button
// presses it.
TEST_F(ReminderWindows, EnterLeavesTheContactAndDeliveryReminders)
{
    db().exec(QStringLiteral("UPDATE 用户设置 SET 预购 = 10"));
    // Each case pairs a reminder's gate with its window and the exit question that window asks.
    struct Case {
        relations::Reminder which;
        std::function<relations::ReminderWindow*()> open;
        const char16_t* question;
    };
    const Case cases[] = {
        {relations::Reminder::Contacts, [this] { return open<relations::FrmTxlx>(); },
         u"如果联系状态已经修改，退出窗口前保存已经修改的内容吗？"},
        {relations::Reminder::Deliveries, [this] { return open<relations::FrmTxYd>(); },
         u"如果联系付货状态已经修改，退出窗口前保存已经修改的内容吗？"},
    };
    for (const Case& c : cases) {
        // Return is sent both to the grid and to the status list shown over it, and in both places
        // it must reach CmdExit.
        for (const char* target : {"MSFGrid", "CboLxZt"}) {
            SCOPED_TRACE(QString::fromUtf16(c.question).toStdString() + target);
            ASSERT_TRUE(relations::reminderGate(c.which));
            // QPointer turns null if exiting deletes the window, so the last check accepts a
            // window that is either gone or hidden.
            QPointer<relations::ReminderWindow> w = c.open();
            EXPECT_TRUE(find<QPushButton>("CmdExit")->isDefault());
            w->MSFGrid_Click(1, 0);  // shows the status list
            MsgBoxScript script;
            // Answering no leaves without saving, so the next pass finds the same rows still due
            // and the gate open.
            script.expectQuestion(QString::fromUtf16(c.question), false);
            QTest::keyClick(find<QWidget>(target), Qt::Key_Return);
            // done() confirms that the question really came, which means Return reached CmdExit.
            EXPECT_TRUE(script.done());
            EXPECT_TRUE(!w || !w->isVisible());
        }
    }
}

}  // namespace

namespace {

// The send buttons hand their people to the e-mail sender, which gives
// the window back when it closes.
class SendButtons : public testing_support::ProgramTest {};

TEST_F(SendButtons, RemindersAndContactsOpenTheMailSenderWithTheirPeople)
{
    // Both members have a birthday and an open contact today, but only the first has an address;
    // the second's 信箱 is a blank.
    core::session().db().exec(QStringLiteral(
        "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
        "VALUES (3, 3, 10, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1);"
        "INSERT INTO 会员资料 (编码, 姓名, 电话, 信箱, 生日) VALUES ('10001', '张三', '138', 'zs@example.com', '2026-12-13'), "
        "('10002', '李四', '139', ' ', '2026-12-13');"
        "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
        "('10001', '2026-12-13', '回访', '0', ' ', '2026-12-13'), ('10002', '2026-12-13', '回访', '0', ' ', '2026-12-13')"));
    struct Case {
        const char* command;
        const char* window;
        const char16_t* subject;
    };
    // The contact reminder opens the mail with an empty subject, and the birthday reminder with
    // 生日快乐.
    const Case cases[] = {
        {"ZlTxHy", "FrmTxlx", u""},
        {"ZlTxSr", "FrmTxSr", u"生日快乐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // command() takes a menu command name and the object name of the window it opens.
        QWidget* w = command(c.command, c.window);
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton*>(QStringLiteral("CmdSend"))->click();
        QWidget* mail = child(QStringLiteral("FrmMail"));
        ASSERT_NE(mail, nullptr);
        auto* people = mail->findChild<QComboBox*>(QStringLiteral("CboGetM"));
        // Blank entries of the recipient list are not counted.
        QStringList names;
        for (int i = 0; i < people->count(); ++i)
            if (!people->itemText(i).isEmpty())
                names << people->itemText(i);
        EXPECT_EQ(names, QStringList{QStringLiteral("张三")});  // only who has an address
        EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("TxtSubject"))->text(), QString::fromUtf16(c.subject));
        // The calling window stays disabled while the mail sender is open and is enabled again
        // when the sender exits.
        EXPECT_FALSE(w->isEnabled());
        exit(mail);
        EXPECT_TRUE(w->isEnabled());
        MsgBoxScript script;
        // Only the contact reminder asks about saving on exit; no is answered so nothing is
        // written.
        if (QByteArray(c.window) == "FrmTxlx")
            script.expectQuestion(QStringLiteral("如果联系状态已经修改，退出窗口前保存已经修改的内容吗？"), false);
        exit(w);
    }

    // The contact window picks a member by typing the name and clicking row 1. For a member
    // without an address, CmdSend_Click warns instead of opening the mail sender.
    auto* contacts = qobject_cast<relations::FrmHylx*>(command("ZldlLx", "FrmHylx"));
    ASSERT_NE(contacts, nullptr);
    auto* name = contacts->findChild<QLineEdit*>(QStringLiteral("TxtHymc"));
    name->setText(QStringLiteral("张三"));
    contacts->MSFGrid_Click(1);
    contacts->CmdSend_Click();
    QWidget* mail = child(QStringLiteral("FrmMail"));
    ASSERT_NE(mail, nullptr);
    exit(mail);
    EXPECT_TRUE(contacts->isEnabled());
    name->setText(QStringLiteral("李四"));
    contacts->MSFGrid_Click(1);
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("该会员没有登录或没有登录信箱信息"));
        contacts->CmdSend_Click();
    }
}

}  // namespace

namespace {

// Work finished in the contact or pre-order window opened from a reminder
// shows in the reminder when it comes back, and leaving the reminder keeps
// it; a mark set in the reminder itself is saved on its own record.
class FromReminders : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Two members share one name, and all three have a contact one day out. Both orders belong
        // to the third member and fall two and three days out, inside the three-day delivery span.
        core::session().db().exec(QStringLiteral(
            "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
            "VALUES (3, 3, 10, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1);"
            "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '张三'), ('10003', '李四');"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('10001', '2026-12-14', '回访', '0', ' ', '2026-12-01'), ('10002', '2026-12-14', '回访', '0', ' ', '2026-12-01'), "
            "('10003', '2026-12-14', '回访', '0', ' ', '2026-12-01');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '赵六');"
            "INSERT INTO 商品资料 (编码, 名称) VALUES ('S0001', '苹果');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店');"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('D0001', '0001', '2026-12-13', '2026-12-15', '10003', 'S0001', 10000, 'Y0001', 0), "
            "('D0002', '0001', '2026-12-13', '2026-12-16', '10003', 'S0001', 10000, 'Y0001', 0)"));
    }
};

// 李四's contact is finished with a result text in the contact window.
void finishContact(QWidget* w)
{
    // Typing the name and clicking row 1 selects the member, and CmdEdit_Click stores the result
    // text after the Yes.
    auto* contacts = qobject_cast<relations::FrmHylx*>(w);
    ASSERT_NE(contacts, nullptr);
    w->findChild<QLineEdit*>(QStringLiteral("TxtHymc"))->setText(QStringLiteral("李四"));
    contacts->MSFGrid_Click(1);
    w->findChild<QPlainTextEdit*>(QStringLiteral("TxtLxjg"))->setPlainText(QStringLiteral("已回访，满意"));
    MsgBoxScript script;
    script.expect(ui::msgbox::Icon::Information, QStringLiteral("确认修改吗？"), ui::msgbox::Answer::Yes);
    contacts->CmdEdit_Click();
}

// Order D0001 is marked delivered in the pre-order window.
void deliverOrder(QWidget* w)
{
    auto* orders = qobject_cast<sales::FrmHwyd*>(w);
    ASSERT_NE(orders, nullptr);
    auto* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"));
    // The order is found by its number in column 1 rather than assumed to be the first row;
    // ASSERT_LT stops the helper if it is missing.
    int row = 1;
    while (row < grid->rows() && grid->text(row, 1) != u"D0001")
        ++row;
    ASSERT_LT(row, grid->rows());
    orders->MSFGrid_Click(row);
    // Checking ChkHwdg and saving marks the order delivered.
    w->findChild<QCheckBox*>(QStringLiteral("ChkHwdg"))->setChecked(true);
    MsgBoxScript script;
    script.expectQuestion(QStringLiteral("确认保存所修改的内容吗？"), true);
    orders->CmdEdit_Click();
}

TEST_F(FromReminders, WorkDoneInTheOpenedWindowOutlivesTheReminder)
{
    // markedRow is set done in the reminder before the other window opens. finishedRow is the row
    // whose work is done in that window, and shownCol is where the reminder shows what that work
    // left.
    struct Case {
        const char* command;
        const char* window;
        const char* button;
        const char* opened;
        void (*work)(QWidget*);
        const char16_t* done;  // the status word of a row done
        int markedRow;         // marked done in the reminder
        int finishedRow;       // finished in the opened window…
        int shownCol;          // …showing this in that column
        const char16_t* shown;
        const char16_t* question;
        const char16_t* stored;
        const char16_t* expected;
    };
    // In the contact case, 10001 keeps 结果 0 and its blank 情况, 10002 was marked in the reminder,
    // and 10003 carries the result text written in the contact window. In the order case, D0002 is
    // marked in the reminder and D0001 is delivered in the pre-order window, so both end with 完成
    // 1.
    const Case cases[] = {
        // The second of two members named 张三 is marked done.
        {"ZlTxHy", "FrmTxlx", "CmdHylx", "FrmHylx", finishContact, u"已联系", 2, 3, 4, u"已回访，满意",
         u"如果联系状态已经修改，退出窗口前保存已经修改的内容吗？",
         u"SELECT 会员 || ':' || 结果 || 情况 FROM 联系情况 ORDER BY 会员",
         u"10001:0 |10002:1已联系|10003:1已回访，满意"},
        {"ZlTxXs", "FrmTxYd", "CmdYdtx", "FrmHwyd", deliverOrder, u"已付货", 2, 1, 1, u"D0001",
         u"如果联系付货状态已经修改，退出窗口前保存已经修改的内容吗？",
         u"SELECT 号码 || ':' || 完成 FROM 销售订单 ORDER BY 号码",
         u"D0001:1|D0002:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* reminder = qobject_cast<relations::ReminderWindow*>(command(c.command, c.window));
        ASSERT_NE(reminder, nullptr);
        const QString done = QString::fromUtf16(c.done);
        // Marking first checks that the reminder's own unsaved mark survives the round trip
        // through the opened window.
        markRow(reminder, c.markedRow, done);

        reminder->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        QWidget* opened = child(QString::fromLatin1(c.opened));
        ASSERT_NE(opened, nullptr);
        c.work(opened);
        exit(opened);

        // The reminder is enabled again once the opened window exits, and its grid shows both the
        // kept mark and the finished work.
        ASSERT_TRUE(reminder->isEnabled());
        ui::FlexGrid* grid = reminder->grid();
        EXPECT_EQ(grid->text(c.markedRow, 0), done);
        EXPECT_EQ(grid->text(c.finishedRow, 0), done);
        EXPECT_EQ(grid->text(c.finishedRow, c.shownCol), QString::fromUtf16(c.shown));
        {
            MsgBoxScript script;
            // Yes saves. The stored rows are then read back in key order and joined with |.
            script.expectQuestion(QString::fromUtf16(c.question), true);
            exit(reminder);
        }
        EXPECT_EQ(core::session().db().texts(QString::fromUtf16(c.stored)).join(u'|'), QString::fromUtf16(c.expected));
    }
}

}  // namespace
