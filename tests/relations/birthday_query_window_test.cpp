/*
 * Tests the birthday query window FrmSrcx: it lists members or employees whose month and day of
 * birth fall between two dates of one year. The tests also cover how bad ranges are refused, the
 * export, and sending greetings from the running program. seed inserts members and one employee
 * who shares a member's name, so each result shows which table was read. BirthdayQuery opens the
 * window after seeding; BirthdayQueryInProgram opens it through a menu command and goes on to the
 * mail window.
 */
#include "relations/birthday_query_window.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using relations::FrmSrcx;
using testing_support::MsgBoxScript;

namespace {

// The member 赵 and the employee 赵 have different birthdays and addresses, so a list or a mail of
// the wrong kind is caught; a blank address is a single space.
void seed(db::Database& db)
{
    // 赵 is an employee, and a member of the same name as well.
    db.exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 生日, 信箱) VALUES ('1', '甲', '1970-05-07', 'a@x.cn'), "
        "('2', '乙', '1980-05-11', ' '), ('3', '丙', '1992-02-29', ' '), ('4', '丁', '1985-10-01', ' '), "
        "('5', '赵', '1999-12-31', 'member@x.cn');"
        "INSERT INTO 员工资料 (编码, 姓名, 生日, 信箱) VALUES ('Y1', '赵', '1975-05-08', 'staff@x.cn')"));
}

class BirthdayQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        seed(db());
        w = open<FrmSrcx>();
    }
    // Each entry is the name followed by the birthday text: 甲 and 5月7日 give 甲5月7日.
    QStringList listed()
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r)
            out << w->grid()->text(r, 0) + w->grid()->text(r, 1);
        return out;
    }
    void range(const QDate& from, const QDate& to)
    {
        ui::setPickerDate(find<QDateEdit>("TxtQsSj"), from);
        ui::setPickerDate(find<QDateEdit>("TxtJzsj"), to);
    }
    // QPointer turns null if the window is destroyed.
    QPointer<FrmSrcx> w;
};

TEST_F(BirthdayQuery, BirthdaysBetweenTwoDatesOfOneYear)
{
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtQsSj")), QDate(2026, 12, 1));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtJzsj")), QDate(2026, 12, 23));
    struct Case {
        QDate from, to;
        bool employees;
        QStringList listed;
    };
    // Only the month and day count, so the year of the picked dates matters only for 29 February.
    const Case cases[] = {
        // Ordered by the month-day text: 5-11 before 5-7.
        {QDate(2003, 5, 1), QDate(2003, 5, 11), false, {"乙5月11日", "甲5月7日"}},
        {QDate(2003, 5, 8), QDate(2003, 5, 10), false, {}},
        // 29 February, in a leap year and in a year without one.
        {QDate(2028, 2, 29), QDate(2028, 2, 29), false, {"丙2月29日"}},
        {QDate(2026, 2, 28), QDate(2026, 3, 1), false, {"丙2月29日"}},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), false, {"丁10月1日", "赵12月31日", "丙2月29日", "乙5月11日", "甲5月7日"}},
        {QDate(2026, 5, 1), QDate(2026, 5, 31), true, {"赵5月8日"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + (c.employees ? " employees" : " members"));
        find<QRadioButton>(c.employees ? "OptYwry" : "OptHyqk")->setChecked(true);
        range(c.from, c.to);
        MsgBoxScript script;
        // The info box is scripted only for the cases expected to list nobody.
        if (c.listed.isEmpty())
            script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
        w->CmdSeek_Click();
        EXPECT_EQ(listed(), c.listed);
    }
}

TEST_F(BirthdayQuery, RangesRefusedAndTheKindSwitchEmptiesTheList)
{
    range(QDate(2026, 5, 1), QDate(2026, 5, 31));
    w->CmdSeek_Click();
    // The header plus 甲 and 乙, the members born in May.
    ASSERT_EQ(w->grid()->rows(), 3);
    // Across the year end, or backwards: refused, the list stays.
    range(QDate(2003, 12, 25), QDate(2004, 1, 5));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("生日查询起始时间必须为同一年度"));
        w->CmdSeek_Click();
    }
    range(QDate(2026, 5, 31), QDate(2026, 5, 1));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("查询起始时间不能大于查询截止时间"));
        w->CmdSeek_Click();
    }
    // Neither refused range cleared the earlier list.
    EXPECT_EQ(w->grid()->rows(), 3);
    // Space chooses the other kind, which empties the list.
    QTest::keyClick(find<QRadioButton>("OptYwry"), Qt::Key_Space);
    EXPECT_TRUE(find<QRadioButton>("OptYwry")->isChecked());
    EXPECT_EQ(w->grid()->rows(), 1);

    // A query that fails leaves no list of the other kind behind.
    find<QRadioButton>("OptHyqk")->setChecked(true);
    range(QDate(2026, 5, 1), QDate(2026, 5, 31));
    w->CmdSeek_Click();
    ASSERT_EQ(w->grid()->rows(), 3);
    // Renaming the member table makes the next query fail.
    db().exec(QStringLiteral("ALTER TABLE 会员资料 RENAME TO 旧会员"));
    {
        MsgBoxScript script;
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码："));
        w->CmdSeek_Click();
    }
    // The earlier list is cleared, not kept.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(BirthdayQuery, ExportNamesWhomItLists)
{
    // In May the employee kind lists only 赵, so the export's row 3 holds him alone.
    find<QRadioButton>("OptYwry")->setChecked(true);
    range(QDate(2026, 5, 1), QDate(2026, 5, 31));
    w->CmdSeek_Click();
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("员工生日查询浏览表"));
    EXPECT_EQ(book.row(2), (QStringList{"姓名", "生日时间"}));
    testing_support::expectTextCells(book, {{"A3", u"赵"}, {"B3", u"5月8日"}});
}

class BirthdayQueryInProgram : public testing_support::ProgramTest {};

TEST_F(BirthdayQueryInProgram, TheGreetingGoesToThePeopleListed)
{
    // Seeds the program's session database rather than a fixture's.
    seed(core::session().db());
    // command opens the window through a menu entry; the cast yields null if another kind of
    // window came up.
    auto* w = qobject_cast<FrmSrcx*>(command("ZlfdSr", "FrmSrcx"));
    ASSERT_NE(w, nullptr);
    // Each kind with the one address its greeting must reach; 乙 is listed for May too, but its
    // blank address keeps the recipient list to one entry.
    const std::pair<const char*, const char*> kinds[] = {{"OptHyqk", "a@x.cn"}, {"OptYwry", "staff@x.cn"}};
    for (const auto& [kind, address] : kinds) {
        SCOPED_TRACE(kind);
        w->findChild<QRadioButton*>(QString::fromLatin1(kind))->setChecked(true);
        ui::setPickerDate(w->findChild<QDateEdit*>(QStringLiteral("TxtQsSj")), QDate(2026, 5, 1));
        ui::setPickerDate(w->findChild<QDateEdit*>(QStringLiteral("TxtJzsj")), QDate(2026, 5, 31));
        w->CmdSeek_Click();
        w->CmdSend_Click();
        QWidget* mail = child(QStringLiteral("FrmMail"));
        ASSERT_NE(mail, nullptr);
        auto* to = mail->findChild<QComboBox*>(QStringLiteral("CboGetM"));
        ASSERT_EQ(to->count(), 1);
        to->setCurrentIndex(0);
        emit to->activated(0);
        // An employee's greeting goes to the employee, not to a member of his name.
        EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("TxtTo"))->text(), QString::fromLatin1(address));
        EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("TxtSubject"))->text(), QStringLiteral("生日快乐！"));
        // Closes the mail window before the next kind is tried.
        exit(mail);
    }
    exit(w);
    // Closing the query window enables the menus again.
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
