/*
 * Tests the contact query window FrmFdlx over seeded member contacts. It covers filtering by done
 * or not-done state, period, name, content and result, correcting or deleting the clicked contact,
 * the mail check, and Return moving the focus. SetUp inserts two members and five contacts, one of
 * them with a NULL content, then opens the window. listed() reads the member code and contact date
 * of each grid row, and stored() reads one contact of member 10001 back from the table as
 * 内容|结果|情况|登录.
 */
#include "relations/contact_query_window.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using relations::FrmFdlx;
using testing_support::MsgBoxScript;

namespace {

// Today is 2026-12-13: the default period runs to 2027-01-13.
class ContactQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Apart from the row with a NULL content, the contacts of 10002 fall on the period's last
        // day and on the day after it.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 信箱) VALUES ('10001', '张三', 'z@x.cn'), ('10002', '李四', ' ');"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('10001', '2026-12-13', '回访', '1', '满意', '2026-12-01'), "
            "('10001', '2026-12-20', '送货', '0', ' ', '2026-12-01'), "
            "('10002', '2027-01-13', '回访', '1', ' ', '2026-12-02'), "
            "('10002', '2027-01-14', '回访', '1', ' ', '2026-12-02'), "
            "('10002', '2026-12-15', NULL, '1', ' ', '2026-12-02')"));
        w = open<FrmFdlx>();
    }
    QStringList listed()
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r)
            out << w->grid()->text(r, 0) + u'/' + w->grid()->text(r, 2);
        return out;
    }
    // The delete checks rely on an empty string for a contact that no longer exists.
    QString stored(const char* date)
    {
        return db().scalar<QString>(QStringLiteral("SELECT 内容 || '|' || 结果 || '|' || 情况 || '|' || 登录 FROM 联系情况 "
                                                   "WHERE 会员 = '10001' AND 联系 = ?"),
                                    QString::fromLatin1(date));
    }
    QPointer<FrmFdlx> w;
};

// Finds a child control by object name; the case lambdas use it because they get only the window.
template <typename T>
T* control(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(ContactQuery, CriteriaCases)
{
    struct Case {
        const char* what;
        // set is a plain function pointer, so the lambdas capture nothing and reach the controls
        // through the window passed in.
        void (*set)(QWidget*);
        QStringList listed;
    };
    const Case cases[] = {
        // Done contacts of the period, both ends included; a Null content never.
        {"defaults", [](QWidget*) {}, {"10001/2026-12-13", "10002/2027-01-13"}},
        {"not done", [](QWidget* window) { control<QRadioButton>(window, "OptWlx")->setChecked(true); }, {"10001/2026-12-20"}},
        {"name", [](QWidget* window) { control<QLineEdit>(window, "TxtHymc")->setText(QStringLiteral("李")); }, {"10002/2027-01-13"}},
        {"content", [](QWidget* window) { ui::setMemoText(control<QPlainTextEdit>(window, "TxtLxnr"), QStringLiteral("回")); },
         {"10001/2026-12-13", "10002/2027-01-13"}},
        {"result", [](QWidget* window) { ui::setMemoText(control<QPlainTextEdit>(window, "TxtLxqk"), QStringLiteral("满意")); },
         {"10001/2026-12-13"}},
        {"from a day later", [](QWidget* window) { ui::setPickerDate(control<QDateEdit>(window, "TxtQssj"), QDate(2026, 12, 14)); },
         {"10002/2027-01-13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Qpcls resets the criteria and OptYlx selects done contacts, so each case changes one
        // criterion from the defaults.
        w->Qpcls();
        control<QRadioButton>(w, "OptYlx")->setChecked(true);
        c.set(w);
        w->CmdSeek_Click();
        EXPECT_EQ(listed(), c.listed);
    }
    // The last case's start date still holds, and no member's name contains 王.
    find<QLineEdit>("TxtHymc")->setText(QStringLiteral("王"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询内容的记录"));
        w->CmdSeek_Click();
    }
    // Only the header remains.
    EXPECT_EQ(w->grid()->rows(), 1);
}

TEST_F(ContactQuery, CorrectAndDeleteTheClickedContact)
{
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请用鼠标点击窗口下方的内容，进行修改"));
        // Correcting before any row was clicked is refused with a hint.
        w->CmdEdit_Click();
    }
    w->CmdSeek_Click();
    // Clicking the done contact of 10001 copies its member name, its date into the end date box
    // and its result into the memo.
    w->MSFGrid_Click(1);
    EXPECT_EQ(find<QLineEdit>("TxtHymc")->text(), QStringLiteral("张三"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtJzsj")), QDate(2026, 12, 13));
    EXPECT_EQ(find<QPlainTextEdit>("TxtLxqk")->toPlainText(), QStringLiteral("满意"));

    // An empty result: not done, stored as a blank; the entry date stays.
    find<QPlainTextEdit>("TxtLxqk")->clear();
    ui::setMemoText(find<QPlainTextEdit>("TxtLxnr"), QStringLiteral("再次回访"));
    w->CmdEdit_Click();
    EXPECT_EQ(stored("2026-12-13"), QStringLiteral("再次回访|0| |2026-12-01"));
    // After a correction the grid holds only its header.
    EXPECT_EQ(w->grid()->rows(), 1);

    // With a result it is done.
    find<QRadioButton>("OptWlx")->setChecked(true);
    w->CmdSeek_Click();
    w->MSFGrid_Click(1);
    ui::setMemoText(find<QPlainTextEdit>("TxtLxqk"), QStringLiteral("已电话"));
    w->CmdEdit_Click();
    EXPECT_EQ(stored("2026-12-13"), QStringLiteral("再次回访|1|已电话|2026-12-01"));

    // The contact acted on is the one clicked, whatever the date boxes say
    // afterwards.
    find<QRadioButton>("OptYlx")->setChecked(true);
    w->CmdSeek_Click();
    // The row is looked up by its text rather than assumed to be row 1.
    const int row = int(listed().indexOf(QStringLiteral("10001/2026-12-13"))) + 1;
    ASSERT_GE(row, 1);
    w->MSFGrid_Click(row);
    // Moving the start date past the clicked contact must not change which contact is deleted.
    ui::setPickerDate(find<QDateEdit>("TxtQssj"), QDate(2026, 12, 20));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), true);
        w->CmdDele_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_TRUE(stored("2026-12-13").isEmpty());
    EXPECT_FALSE(stored("2026-12-20").isEmpty());

    // A member named in the search boxes, and a new search after a click,
    // leave nothing to correct.
    ui::setPickerDate(find<QDateEdit>("TxtQssj"), QDate(2026, 12, 20));
    find<QLineEdit>("TxtHybm")->setText(QStringLiteral("10001"));
    ui::setMemoText(find<QPlainTextEdit>("TxtLxnr"), QStringLiteral("改"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请用鼠标点击窗口下方的内容，进行修改"));
        w->CmdEdit_Click();
        EXPECT_TRUE(script.done());
    }
    find<QPlainTextEdit>("TxtLxnr")->clear();
    ui::setPickerDate(find<QDateEdit>("TxtJzsj"), QDate(2027, 1, 31));
    w->CmdSeek_Click();
    ASSERT_GE(w->grid()->rows(), 2);
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), true);
        // The deletion is confirmed, but no row was clicked after the new search, so the hint
        // follows.
        script.expectInfo(QStringLiteral("请用鼠标点击窗口下方的内容，进行修改"));
        w->CmdDele_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_FALSE(stored("2026-12-20").isEmpty());
    // The other contact of 10001 keeps its content, result 0 and entry date.
    EXPECT_EQ(stored("2026-12-20"), QStringLiteral("送货|0| |2026-12-01"));
}

TEST_F(ContactQuery, MailNeedsAnAddressAmongTheListedMembers)
{
    // An empty grid sends nothing.
    w->CmdSend_Click();
    find<QLineEdit>("TxtHymc")->setText(QStringLiteral("李四"));
    w->CmdSeek_Click();
    ASSERT_EQ(w->grid()->rows(), 2);
    {
        MsgBoxScript script;
        // 李四's address is a single space, which counts as no address.
        script.expectWarning(QStringLiteral("联系的会员没有信箱地址"));
        w->CmdSend_Click();
    }
}

TEST_F(ContactQuery, EnterWalksToTheQuery)
{
    find<QDateEdit>("TxtQssj")->setFocus();
    // Return in a date box moves the focus to the next criterion.
    QTest::keyClick(find<QDateEdit>("TxtQssj"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), find<QDateEdit>("TxtJzsj"));
    find<QLineEdit>("TxtHymc")->setText(QStringLiteral("张三"));
    // Return in the name box looks the member up, and a single match fills the code box.
    QTest::keyClick(find<QLineEdit>("TxtHymc"), Qt::Key_Return);
    // One member found: his code is kept for the correction.
    EXPECT_EQ(find<QLineEdit>("TxtHybm")->text(), QStringLiteral("10001"));
    find<QPlainTextEdit>("TxtLxnr")->setFocus();
    QTest::keyClick(find<QPlainTextEdit>("TxtLxnr"), Qt::Key_Return);
    // Return passes the focus from the content memo to the result memo and then to 查询.
    QTest::keyClick(find<QPlainTextEdit>("TxtLxqk"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("CmdSeek"));
    // Return on 查询 runs the query for 张三, listing his one done contact in the period.
    QTest::keyClick(find<QPushButton>("CmdSeek"), Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{"10001/2026-12-13"});
}

}  // namespace
