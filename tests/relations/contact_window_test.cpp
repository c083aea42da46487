/*
 * Drives the member contact window through its name box, grid, text boxes and command slots,
 * against three seeded members, two of whom share the name 张三. A member is picked by typing a
 * fragment into the name box and pressing Enter. The content and result boxes are then filled, and
 * 保存, 修改 or 删除 runs with a scripted confirmation answered Yes, plus the information message that
 * follows when one is expected. Outcomes are read from the widgets and from the 联系情况 rows, joined
 * back into text.
 */
#include "relations/contact_window.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using relations::FrmHylx;
using testing_support::MsgBoxScript;
using ui::msgbox::Answer;
using ui::msgbox::Icon;

namespace {

class Contacts : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 10001 and 10002 share a name but not a phone, so a name alone cannot settle which one is
        // meant; only 李四's phone ends in 3333, the fragment the tests type.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 电话, 信箱) VALUES ('10001', '张三', '13800001111', 'zs@example.com'), "
            "('10002', '张三', '13900002222', ' '), ('10003', '李四', '13700003333', ' ')"));
        w = open<FrmHylx>();
    }
    QLineEdit* name() { return find<QLineEdit>("TxtHymc"); }
    QString code() { return find<QLabel>("LabHybm")->text(); }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }
    // The box is cleared first so the fragment does not join an earlier name; Enter is what turns
    // the typed text into a chosen member and fills the code label.
    void choose(const char* fragment)
    {
        name()->setFocus();
        name()->clear();
        QTest::keyClicks(name(), QString::fromUtf8(fragment));
        QTest::keyClick(name(), Qt::Key_Return);
    }
    void content(const char* text, const char* result = "")
    {
        find<QPlainTextEdit>("TxtLxnr")->setPlainText(QString::fromUtf8(text));
        find<QPlainTextEdit>("TxtLxjg")->setPlainText(QString::fromUtf8(result));
    }
    // The confirmation is answered Yes so the command goes ahead; a null then means no further
    // message is expected from that command.
    void answer(const char* question, void (FrmHylx::*command)(), const char16_t* then = nullptr)
    {
        MsgBoxScript script;
        script.expect(Icon::Information, QString::fromUtf8(question), Answer::Yes);
        if (then)
            script.expectInfo(QString::fromUtf16(then));
        (w->*command)();
    }
    // Each row reads 联系|内容|结果|情况|登录 and rows are joined by ';' in insertion order, so an empty
    // string means the member has no contact stored.
    QString stored(const char* member)
    {
        return db().texts(QStringLiteral("SELECT 联系 || '|' || 内容 || '|' || 结果 || '|' || 情况 || '|' || 登录 "
                                         "FROM 联系情况 WHERE 会员 = ? ORDER BY rowid"),
                          QString::fromLatin1(member))
            .join(u';');
    }
    QPointer<FrmHylx> w;
};

TEST_F(Contacts, EnterChangeAndDeleteAContact)
{
    // Today is 2026-12-13 here, as the dates after a save show; the window proposes a contact date
    // three days on and today as the entry date.
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtLxsj")), QDate(2026, 12, 16));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtDlsj")), QDate(2026, 12, 13));
    // Only 13700003333 ends in 3333, so the box takes 李四's name and the label his code 10003.
    choose("3333");
    EXPECT_EQ(name()->text(), QStringLiteral("李四"));
    EXPECT_EQ(code(), QStringLiteral("10003"));
    content("回访");
    EXPECT_FALSE(find<QCheckBox>("ChkHylx")->isChecked());
    answer("确认保存吗？", &FrmHylx::CmdSave_Click);
    // No result text and the box unticked give 结果 0 and a blank 情况.
    EXPECT_EQ(stored("10003"), QStringLiteral("2026-12-16|回访|0| |2026-12-13"));
    // Grid row 0 is the header, so two rows mean one listed contact; its fifth column shows the
    // contact's state.
    EXPECT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->text(1, 4), QStringLiteral("未联系"));
    // After a save both dates show today.
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtLxsj")), QDate(2026, 12, 13));

    // The same member and day again: refused, pointing to 修改.
    ui::setPickerDate(find<QDateEdit>("TxtLxsj"), QDate(2026, 12, 16));
    content("再次");
    answer("确认保存吗？", &FrmHylx::CmdSave_Click, u"系统中相同联系的会员联系资料已经保存，可以修改");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("CmdEdit"));

    // A row click brings it back; a result ticks 完成联系 by itself.
    w->MSFGrid_Click(1);
    EXPECT_EQ(find<QPlainTextEdit>("TxtLxnr")->toPlainText(), QStringLiteral("回访"));
    EXPECT_TRUE(find<QPushButton>("CmdSend")->isEnabled());
    find<QPlainTextEdit>("TxtLxjg")->setPlainText(QStringLiteral("已买"));
    EXPECT_TRUE(find<QCheckBox>("ChkHylx")->isChecked());
    answer("确认修改吗？", &FrmHylx::CmdEdit_Click);
    // The ticked box is stored as 结果 1 and the result text as 情况; both dates stay as first saved.
    EXPECT_EQ(stored("10003"), QStringLiteral("2026-12-16|回访|1|已买|2026-12-13"));

    w->MSFGrid_Click(1);
    answer("确认删除吗？", &FrmHylx::CmdDele_Click);
    // Deleting removes the row and clears the chosen member from the name box too.
    EXPECT_EQ(stored("10003"), QString());
    EXPECT_EQ(name()->text(), QString());

    // A change or delete of a contact that is not there points to 保存.
    choose("3333");
    content("x");
    answer("确认修改吗？", &FrmHylx::CmdEdit_Click, u"系统中没有登录此会员联系资料，不能修改");
    answer("确认删除吗？", &FrmHylx::CmdDele_Click, u"系统中没有登录此会员联系资料，不能删除");
}

TEST_F(Contacts, TypingANameListsItsContactsAndANameAloneIsNoMember)
{
    db().exec(QStringLiteral("INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
                             "('10001', '2026-12-01', '甲', '0', ' ', '2026-12-01'), "
                             "('10002', '2026-12-02', '乙', '1', '好', '2026-12-01')"));
    // setText rather than typed keys and Enter, so the grid follows the text while no member is
    // chosen.
    name()->setText(QStringLiteral("张三"));
    // Both namesakes' contacts, and neither is picked by the name alone; a
    // row clicked loads the contact of its own member.
    EXPECT_EQ(grid()->rows(), 3);
    EXPECT_EQ(code(), QString());
    // Grid rows count from 1 past the header, hence row - 1 for the model index; the click lands
    // on the viewport like a real mouse press.
    for (int row : {1, 2}) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row - 1, 0)).center());
        EXPECT_EQ(code(), row == 1 ? QStringLiteral("10001") : QStringLiteral("10002"));
        EXPECT_EQ(find<QPlainTextEdit>("TxtLxnr")->toPlainText(), row == 1 ? u"甲" : u"乙");
        // Puts the name back so the next pass starts from the same namesakes' list.
        name()->setText(QStringLiteral("张三"));
    }

    // A name typed over the chosen member is no member until one is picked:
    // nothing is filed under the one before.
    choose("3333");
    EXPECT_EQ(code(), QStringLiteral("10003"));
    name()->setFocus();
    name()->selectAll();
    // Typing over the selected name replaces it, and the code label empties.
    QTest::keyClicks(name(), QStringLiteral("wang"));
    EXPECT_EQ(code(), QString());
    content("y");
    {
        MsgBoxScript script;
        script.expect(Icon::Information, QStringLiteral("确认保存吗？"), Answer::Yes);
        script.expectInfo(QStringLiteral("请选择输入正确的会员"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(stored("10003"), QString());

    // CmdQcls_Click clears the form, so 王 is tried from an empty state; the table keeps only the
    // two seeded rows.
    w->CmdQcls_Click();
    name()->setText(QStringLiteral("王"));
    content("x");
    {
        MsgBoxScript script;
        script.expect(Icon::Information, QStringLiteral("确认保存吗？"), Answer::Yes);
        script.expectInfo(QStringLiteral("请选择输入正确的会员"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 联系情况")), 2);
    choose("3333");
    // With a member chosen but no content, the content check refuses the save.
    content("");
    {
        MsgBoxScript script;
        script.expect(Icon::Information, QStringLiteral("确认保存吗？"), Answer::Yes);
        script.expectInfo(QStringLiteral("请输入与会员内容"));
        w->CmdSave_Click();
    }
}

}  // namespace
