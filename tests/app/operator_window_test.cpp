/*
 * Tests the operator-password window through its click handlers and through child widgets found by
 * object name. MsgBoxScript queues the message boxes each action must show, and each expectation
 * is armed before the click that raises it. The fixture opens a fresh window per test. Its helpers
 * fill the name, both password boxes and the level radio button, and read 级别 from 密码表 to see what
 * a save stored. FirstStart instead starts the whole program on an empty data folder and follows
 * the first-administrator path through to the menu state.
 */
#include "app/main_window.h"
#include "app/operator_window.h"
#include "core/operators.h"
#include "core/session.h"
#include "app/startup.h"
#include "support/window_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
namespace ops = core::operators;

namespace {

class OperatorWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // Called before the base set-up opens the window.
        ops::useFastHashingForTests();
        WindowTest::SetUp();
        w = open<app::Frmmmwh>();
    }

    QComboBox* names() { return w->findChild<QComboBox*>(QStringLiteral("Cboyhmc")); }
    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    void fill(const QString& name, const QString& p1, const QString& p2, bool admin = true)
    {
        names()->setEditText(name);
        box("Txtnewpass")->setText(p1);
        box("Txtpassnew")->setText(p2);
        // admin picks OptQxgl, otherwise Option1; the save test shows these store 级别 1 and 2.
        w->findChild<QRadioButton*>(admin ? QStringLiteral("OptQxgl") : QStringLiteral("Option1"))->setChecked(true);
    }

    int level(const QString& name)
    {
        return core::session().db().scalar<int>(QStringLiteral("SELECT 级别 FROM 密码表 WHERE 姓名 = ?"), name);
    }

    // A QPointer reads null once the closed window is deleted, which the last delete test checks
    // through `w && ...`.
    QPointer<app::Frmmmwh> w;
};

TEST_F(OperatorWindow, ValidationOrder)
{
    struct Case {
        const char16_t* name;
        const char16_t* p1;
        const char16_t* p2;
        const char16_t* message;
        ui::msgbox::Icon icon;
    };
    // Each case passes every earlier check and trips one later one. " 张 " is still one character
    // after trimming. " abc " shows the second password is length-checked after trimming, not only
    // the first. Only the last case gets the program title and no icon.
    const Case cases[] = {
        {u" 张 ", u"abcd", u"abcd", u"请输二位字符以上的用户名称", ui::msgbox::Icon::Information},
        {u"", u"abc", u"abc", u"请输二位字符以上的用户名称", ui::msgbox::Icon::Information},
        {u"张三", u"abc", u"abcd", u"请输入4位以上字符的密码", ui::msgbox::Icon::Information},
        {u"张三", u"abcd", u" abc ", u"请输入4位以上字符的密码", ui::msgbox::Icon::Information},
        {u"张三", u"abcd", u"abce", u"新密码两次输入有误，重新输入。", ui::msgbox::Icon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        MsgBoxScript script;
        // Icon::None marks the mismatch message, which carries the program title; the others use
        // expect's default.
        if (c.icon == ui::msgbox::Icon::None)
            script.expectTitled(c.icon, QString::fromUtf16(c.message), ui::msgbox::kProgramTitle);
        else
            script.expect(c.icon, QString::fromUtf16(c.message));
        fill(QString::fromUtf16(c.name), QString::fromUtf16(c.p1), QString::fromUtf16(c.p2));
        w->CmdSave_Click();
        // No refused save may write a row.
        EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT count(*) FROM 密码表")), 0);
    }
    // After a mismatch both boxes are emptied.
    EXPECT_TRUE(box("Txtnewpass")->text().isEmpty());
    EXPECT_TRUE(box("Txtpassnew")->text().isEmpty());
}

TEST_F(OperatorWindow, SaveRefusesATakenNameOrPassword)
{
    // The level lookup below uses "张三", so the surrounding spaces must be trimmed before storing.
    fill(QStringLiteral(" 张三 "), QStringLiteral("zhang333"), QStringLiteral("zhang333"));
    w->CmdSave_Click();
    fill(QStringLiteral("王五"), QStringLiteral("wang5555"), QStringLiteral("wang5555"), false);
    w->CmdSave_Click();
    EXPECT_EQ(level(QStringLiteral("张三")), 1);
    EXPECT_EQ(level(QStringLiteral("王五")), 2);
    EXPECT_EQ(names()->count(), 2);  // the list shows the saved operators
    // A successful save clears the name box while the list grows.
    EXPECT_TRUE(names()->currentText().isEmpty());

    MsgBoxScript script;
    script.expectInfo(QStringLiteral("系统中此用户名称资料只能修改。"));
    // An existing name with a new password is refused here rather than updated.
    fill(QStringLiteral("张三"), QStringLiteral("other999"), QStringLiteral("other999"));
    w->CmdSave_Click();

    script.expectInfo(QStringLiteral("密码输入错误。"));
    // A new name reusing 张三's password is refused too.
    fill(QStringLiteral("李四"), QStringLiteral("zhang333"), QStringLiteral("zhang333"));
    w->CmdSave_Click();
    EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT count(*) FROM 密码表")), 2);
}

TEST_F(OperatorWindow, LongNameIsReportedOnEnter)
{
    MsgBoxScript script;
    script.expectTitled(ui::msgbox::Icon::None, QStringLiteral("用户姓名输入错误，字符内容不能超过6位"), ui::msgbox::kProgramTitle);
    // Seven characters, one over the limit; the report comes on Return, before any save.
    names()->setEditText(QStringLiteral("一二三四五六七"));
    QTest::keyClick(names()->lineEdit(), Qt::Key_Return);
}

TEST_F(OperatorWindow, DeleteAsksAndTheLastAdministratorCannotLeave)
{
    fill(QStringLiteral("张三"), QStringLiteral("zhang333"), QStringLiteral("zhang333"));
    w->CmdSave_Click();

    MsgBoxScript script;
    // The question comes before the empty-name check, so answering yes still ends in "请指定用户".
    script.expectQuestion(QStringLiteral("确定删除此用户吗？"), true).expectInfo(QStringLiteral("请指定用户"));
    names()->setEditText(QString());
    w->CmdDele_Click();

    // Answering no keeps the record, as the level check shows.
    script.expectQuestion(QStringLiteral("确定删除此用户吗？"), false);
    names()->setEditText(QStringLiteral("张三"));
    w->CmdDele_Click();
    EXPECT_EQ(level(QStringLiteral("张三")), 1);

    script.expectQuestion(QStringLiteral("确定删除此用户吗？"), true);
    names()->setEditText(QStringLiteral("张三"));
    w->CmdDele_Click();
    EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT count(*) FROM 密码表")), 0);

    // With no operators left, exit is refused and the window stays open.
    script.expectInfo(QStringLiteral("系统中至少应有一个管理员，否则系统无法使用。请重新设定"));
    w->CmdExit_Click();
    EXPECT_TRUE(w->isVisible());

    // A counter operator alone is not enough either.
    fill(QStringLiteral("王五"), QStringLiteral("wang5555"), QStringLiteral("wang5555"), false);
    w->CmdSave_Click();
    script.expectInfo(QStringLiteral("系统中至少应有一个管理员，否则系统无法使用。请重新设定"));
    w->CmdExit_Click();
    EXPECT_TRUE(w->isVisible());

    // Once an administrator exists, exit closes the window, and w may then be null.
    fill(QStringLiteral("赵六"), QStringLiteral("zhao6666"), QStringLiteral("zhao6666"));
    w->CmdSave_Click();
    w->CmdExit_Click();
    EXPECT_FALSE(w && w->isVisible());
}

// A newcomer on an empty data folder: the operator window opens in set-up
// mode, the first administrator is saved, and closing the window leaves
// only the exit command enabled.
TEST(FirstStart, CreateTheFirstAdministrator)
{
    ops::useFastHashingForTests();
    QTemporaryDir dir;
    // Main is expected to return no value here and leave the main window up, with the set-up
    // window as its first subwindow.
    ASSERT_FALSE(app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path()}).has_value());
    auto* main = app::MdiFcjhy::instance();
    ASSERT_NE(main, nullptr);
    QMdiSubWindow* sub = main->area()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    auto* w = qobject_cast<app::Frmmmwh*>(sub->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"系统密码维护");

    // No radio button is set, yet the session below gets level 5.
    w->findChild<QComboBox*>(QStringLiteral("Cboyhmc"))->setEditText(QStringLiteral("店长"));
    w->findChild<QLineEdit*>(QStringLiteral("Txtnewpass"))->setText(QStringLiteral("boss8888"));
    w->findChild<QLineEdit*>(QStringLiteral("Txtpassnew"))->setText(QStringLiteral("boss8888"));
    w->CmdSave_Click();
    w->CmdExit_Click();
    // Deferred deletes run only from the event loop, so they are flushed here before the subwindow
    // list is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->area()->subWindowList().isEmpty());
    EXPECT_EQ(core::session().UserLevel, 5);
    // Only XExit may be enabled.
    for (QAction* a : main->menuBar()->actions())
        EXPECT_EQ(a->isEnabled(), a->objectName() == u"XExit") << a->objectName().toStdString();

    // Shutdown and a reset session keep this program's state out of later tests.
    app::shutdown();
    core::session() = {};
}

TEST_F(OperatorWindow, PasswordsShowStarsAndTheFrameIsFixed)
{
    for (const char* name : {"Txtnewpass", "Txtpassnew"}) {
        SCOPED_TRACE(name);
        QLineEdit* b = box(name);
        EXPECT_EQ(b->echoMode(), QLineEdit::Password);
        // The password character comes from the style hint, compared with '*' as an int.
        EXPECT_EQ(b->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, b), int(u'*'));
    }
    // Equal minimum and maximum size means the frame cannot be resized.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
}

}  // namespace
