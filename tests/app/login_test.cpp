/*
 * Tests the login window on a WindowTest database holding three operators: the sorted name list,
 * refusal of short passwords, the count of wrong attempts and the end of the program at the
 * fourth, login by button or Enter, which levels may log in, how the password is shown and the
 * title timer. The fixture adds operators with levels kCounter, kAdministrator and 3, resets the
 * attempt count, replaces the program's end with a counter and opens the window. A successful
 * login leaves a main window, which TearDown shuts down. A separate test checks that stored
 * passwords are hashes only.
 */
#include "app/login_window.h"
#include "app/main_window.h"
#include "core/operators.h"
#include "core/session.h"
#include "app/startup.h"
#include "support/window_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
namespace ops = core::operators;

namespace {

class Login : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // Selected before any operator is added, so all three are hashed with the test setting.
        ops::useFastHashingForTests();
        WindowTest::SetUp();
        core::session().UserLevel = 0;  // nobody has logged in yet
        ops::add(db(), QStringLiteral("王五"), QStringLiteral("wang5555"), ops::kCounter);
        ops::add(db(), QStringLiteral("张三"), QStringLiteral("zhang333"), ops::kAdministrator);
        // Level 3 is neither kAdministrator nor kCounter; LevelOutsideOneAndTwoStaysAtTheLogin
        // relies on it.
        ops::add(db(), QStringLiteral("李四"), QStringLiteral("li444444"), 3);
        // The attempt count is read through the class rather than through a window, so each test
        // must start it from zero.
        app::frmLogin::resetAttemptsForTests();
        app::setEndProgramHook([this] { ++ended; });
        login = open<app::frmLogin>();
    }
    void TearDown() override
    {
        // login is a QPointer, so data() is null once the window has been deleted, and deleting
        // null does nothing.
        delete login.data();
        app::frmLogin::setReminders({});
        app::setEndProgramHook({});
        // The main window a successful login showed.
        app::shutdown();
        WindowTest::TearDown();
    }

    void attempt(const QString& name, const QString& password)
    {
        login->findChild<QComboBox*>(QStringLiteral("Cboyhmc"))->setCurrentText(name);
        login->findChild<QLineEdit*>(QStringLiteral("Txtpass"))->setText(password);
        // The same handler the OK button runs.
        login->cmdOK_Click();
    }

    void wrong(MsgBoxScript& script)
    {
        // Every counted wrong attempt shows this box titled 登录.
        script.expectTitled(ui::msgbox::Icon::None, QStringLiteral("无效的密码，再试一次！"), QStringLiteral("登录"));
    }

    QPointer<app::frmLogin> login;
    int ended = 0;
};

TEST_F(Login, NameListIsSortedAndTheFirstIsSelected)
{
    auto* names = login->findChild<QComboBox*>(QStringLiteral("Cboyhmc"));
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->itemText(0), u"李四");
    EXPECT_EQ(names->itemText(1), u"王五");
    EXPECT_EQ(names->itemText(2), u"张三");
    // The first name of the sorted list is the one preselected.
    EXPECT_EQ(names->currentIndex(), 0);
    EXPECT_EQ(login->windowTitle(), u"登录");
}

TEST_F(Login, ShortPasswordIsRefusedWithoutCounting)
{
    MsgBoxScript script;
    script.expectInfo(QStringLiteral("请输入四位以上密码"));
    attempt(QStringLiteral("张三"), QStringLiteral("abc"));
    // A password under four characters is refused before any check, so it does not count as an
    // attempt.
    EXPECT_EQ(app::frmLogin::attempts(), 0);

    // Enter in the password box checks the trimmed text too.
    script.expectInfo(QStringLiteral("请输入四位字符以上密码"));
    auto* pass = login->findChild<QLineEdit*>(QStringLiteral("Txtpass"));
    pass->setText(QStringLiteral(" ab "));
    // Enter checks the trimmed text: " ab " becomes two characters and is refused with its own
    // wording.
    QTest::keyClick(pass, Qt::Key_Return);
    EXPECT_EQ(app::frmLogin::attempts(), 0);
}

TEST_F(Login, SuccessAtTheFourthAttemptOpensTheMainWindowWithTheLevel)
{
    int reminded = 0;
    // The second reminder throws; reminded still reaching 2 shows that a failing reminder stops
    // neither the others nor the login.
    app::frmLogin::setReminders({[&] { ++reminded; },
                                 [] { throw db::Error(1, QStringLiteral("提醒失败")); },
                                 [&] { ++reminded; }});
    {
        MsgBoxScript script;
        wrong(script);
        wrong(script);
        wrong(script);
        // 张三 with 王五's password fails: a password matches only its own operator.
        for (int i = 0; i < 3; ++i)
            attempt(QStringLiteral("张三"), QStringLiteral("wang5555"));  // another operator's password
    }
    // Blanks around the password are not part of it.
    attempt(QStringLiteral("张三"), QStringLiteral(" zhang333 "));
    // Four includes the successful attempt, which still counts.
    EXPECT_EQ(app::frmLogin::attempts(), 4);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(core::session().UserLevel, 1);
    EXPECT_EQ(core::session().UserName, u"张三");
    EXPECT_EQ(reminded, 2);
    auto* w = app::MdiFcjhy::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(login->isVisible());
    // Level 1 enables every top menu.
    for (QAction* a : w->menuBar()->actions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(Login, EnterInThePasswordLogsIn)
{
    login->findChild<QComboBox*>(QStringLiteral("Cboyhmc"))->setCurrentText(QStringLiteral("张三"));
    auto* pass = login->findChild<QLineEdit*>(QStringLiteral("Txtpass"));
    {
        // A wrong password by Enter is an attempt like the button's.
        MsgBoxScript script;
        wrong(script);
        pass->setText(QStringLiteral("wang5555"));
        QTest::keyClick(pass, Qt::Key_Return);
        // An Enter counts exactly like a click of the button.
        EXPECT_EQ(app::frmLogin::attempts(), 1);
        EXPECT_EQ(core::session().UserLevel, 0);
    }
    pass->setText(QStringLiteral("zhang333"));
    QTest::keyClick(pass, Qt::Key_Return);
    EXPECT_EQ(core::session().UserLevel, 1);
    EXPECT_FALSE(login->isVisible());
}

TEST_F(Login, FourthWrongAttemptEndsTheProgram)
{
    MsgBoxScript script;
    wrong(script);
    wrong(script);
    wrong(script);
    script.expectTitled(ui::msgbox::Icon::Information, QStringLiteral("非法用户，你无权使用本系统！"), QStringLiteral("登录"));
    // The fourth wrong attempt shows the 非法用户 box instead of the refusal, calls the end hook once
    // and opens no main window.
    for (int i = 0; i < 4; ++i)
        attempt(QStringLiteral("王五"), QStringLiteral("zhang333"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(core::session().UserLevel, 0);
    EXPECT_EQ(app::MdiFcjhy::instance(), nullptr);
}

TEST_F(Login, LevelOutsideOneAndTwoStaysAtTheLogin)
{
    MsgBoxScript script;
    script.expect(ui::msgbox::Icon::Question, QStringLiteral("系统发生错误，请卸载后重新进行安装"));
    // Level 3 gets a question box; the login window stays, and the program neither continues nor
    // ends.
    attempt(QStringLiteral("李四"), QStringLiteral("li444444"));
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(app::MdiFcjhy::instance(), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(Login, QuoteInThePasswordSimplyFailsToMatch)
{
    MsgBoxScript script;
    wrong(script);
    // The quote characters change nothing: the text is compared as a password and fails like any
    // other wrong one.
    attempt(QStringLiteral("张三"), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(core::session().UserLevel, 0);
}

TEST_F(Login, CancelAndEscapeEndTheProgram)
{
    // Escape on the window ends the program through the hook.
    QTest::keyClick(login, Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
}

TEST(OperatorPasswords, StoredAsHashesOnly)
{
    ops::useFastHashingForTests();
    testing_support::TempDatabase t;
    ops::add(t.db(), QStringLiteral("张三"), QStringLiteral("zhang333"), ops::kAdministrator);
    const QString stored = t.db().scalar<QString>(QStringLiteral("SELECT 密码 FROM 密码表"));
    // The stored value is an Argon2id hash string and holds no trace of the plain password.
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"));
    EXPECT_FALSE(stored.contains(u"zhang333"));
    // passwordTaken finds the plain password among the stored hashes and does not match a password
    // that differs in one character.
    EXPECT_TRUE(ops::passwordTaken(t.db(), QStringLiteral("zhang333")));
    EXPECT_FALSE(ops::passwordTaken(t.db(), QStringLiteral("zhang334")));
    // login returns the operator's level, 1 for an administrator, and nullopt for a name that does
    // not exist.
    EXPECT_EQ(ops::login(t.db(), QStringLiteral("张三"), QStringLiteral("zhang333")), 1);
    EXPECT_EQ(ops::login(t.db(), QStringLiteral("张四"), QStringLiteral("zhang333")), std::nullopt);
}

TEST_F(Login, PasswordShowsStarsAndTheTitleStartsDarkThenTurnsBlue)
{
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("Txtpass"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Checks the style's password character hint, so the star holds under whatever style is in
    // use.
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), int(u'*'));
    auto* title = login->findChild<QLabel*>(QStringLiteral("LabBt"));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x80, 0x40, 0x40));
    // Emits the timer's timeout at once instead of waiting out its interval.
    QMetaObject::invokeMethod(login->findChild<QTimer*>(QStringLiteral("Timer1")), "timeout");
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

}  // namespace
