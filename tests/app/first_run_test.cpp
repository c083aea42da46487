/*
 * Drives the program's first start on an empty temporary data folder through app::Main and checks
 * the guided set-up the main window runs in set-up mode. Each test starts the program with
 * start(), reaches child windows through onlyChild, fills their fields by object name with box,
 * and scripts every message box a step should show with MsgBoxScript. The fixture fixes the clock,
 * selects the test hashing for operators and replaces the program's end with a counter. TearDown
 * shuts the program down and clears the session before undoing those settings, so the next test
 * starts from nothing.
 */
#include "core/clock.h"
#include "core/data_folder.h"
#include "app/main_window.h"
#include "app/operator_window.h"
#include "core/operators.h"
#include "core/session.h"
#include "app/startup.h"
#include "masterdata/methods_window.h"
#include "masterdata/parameters_window.h"
#include "masterdata/shop_window.h"
#include "support/msgbox_script.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// Delivers pending deferred deletions, so windows closed with deleteLater are really gone before
// the MDI area is inspected; otherwise a closed subwindow could still be listed.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The one child window open in the main window, as the type expected.
template <typename T>
T* onlyChild(app::MdiFcjhy* main)
{
    // Settling first matters: a window closed a moment ago would otherwise still count against the
    // expectation of exactly one.
    settle();
    const auto subs = main->area()->subWindowList();
    // A non-fatal expectation, so a wrong count is reported but the first window is still
    // returned; an empty list gives null, which every caller asserts against.
    EXPECT_EQ(subs.size(), 1);
    return subs.isEmpty() ? nullptr : qobject_cast<T*>(subs.first()->widget());
}

template <typename T>
T* box(QWidget* w, const char* name)
{
    // Searches all descendants of w by objectName and returns null when no widget of type T has
    // that name.
    return w->findChild<T*>(QString::fromLatin1(name));
}

// In set-up mode only the exit command is enabled, and the status line
// says what comes next and that the exit command goes on with it.
void expectSetUpMode(app::MdiFcjhy* main, const char* next)
{
    const QStatusBar* status = main->statusBar();
    // isVisibleTo(main) tests the status bar relative to the main window, so the check holds even
    // when the main window itself is not shown on screen.
    EXPECT_TRUE(status->isVisibleTo(main));
    const QString line = status->currentMessage();
    EXPECT_TRUE(line.contains(QString::fromUtf8(next))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("点击“退出系统”"))) << line.toStdString();
    EXPECT_EQ(core::session().UserLevel, 5);
    // Each top-level menu action must be enabled exactly when it is the exit command XExit; any
    // other enabled menu, or a disabled exit, fails with its object name.
    for (QAction* a : main->menuBar()->actions())
        EXPECT_EQ(a->isEnabled(), a->objectName() == u"XExit") << a->objectName().toStdString();
    EXPECT_FALSE(main->findChild<QToolBar*>(QStringLiteral("MainBar"))->isEnabled());
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any operator is saved, so the administrator created in step 1 is hashed with
        // the test setting.
        core::operators::useFastHashingForTests();
        // Anything that reads the clock sees the same moment in every run.
        core::clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // The hook stands in for the real end of the program: a test sees ended go to 1 and keeps
        // running.
        app::setEndProgramHook([this] { ++ended; });
    }
    void TearDown() override
    {
        // The program is shut down while the session still exists; only then is the session reset
        // and the hook and clock restored.
        app::shutdown();
        core::session() = {};
        app::setEndProgramHook({});
        core::clock::clearFixed();
    }

    std::optional<int> start()
    {
        // The argument list mimics a command line that names the temporary folder as the data
        // directory; both tests assert that the returned optional is empty before looking for the
        // main window.
        return app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path()});
    }

    // Triggers the menu action directly, the same path as choosing the exit command from the menu
    // bar.
    void exitCommand(app::MdiFcjhy* main) { main->findChild<QAction*>(QStringLiteral("XExit"))->trigger(); }

    // A fresh folder per test; the first test's second start reuses it, so that start sees what
    // the set-up wrote.
    QTemporaryDir dir;
    int ended = 0;
};

// From an empty data folder: the first administrator, then the exit command
// leads through parameters, shop data and consumption methods, and finally
// ends the program. The next start asks for a login.
TEST_F(FirstRun, ExitCommandWalksTheSetUpAndTheNextStartLogsIn)
{
    // On an empty folder the program starts in set-up mode with the operator window as its only
    // child.
    ASSERT_FALSE(start().has_value());
    app::MdiFcjhy* main = app::MdiFcjhy::instance();
    ASSERT_NE(main, nullptr);

    auto* operators = onlyChild<app::Frmmmwh>(main);
    ASSERT_NE(operators, nullptr);
    expectSetUpMode(main, "第 1 步（共 4 步）：登录系统操作员及密码");
    // Moving over a menu clears a status line; this one comes back.
    QStatusTipEvent blank{QString()};
    // An empty status tip is what clears a status line when the pointer leaves a menu item; the
    // next line checks that the step text is shown again.
    QCoreApplication::sendEvent(main, &blank);
    EXPECT_TRUE(main->statusBar()->currentMessage().contains(QStringLiteral("第 1 步")));
    // The name box is editable, so setEditText types a new operator name instead of picking an
    // existing one.
    box<QComboBox>(operators, "Cboyhmc")->setEditText(QStringLiteral("店长"));
    box<QLineEdit>(operators, "Txtnewpass")->setText(QStringLiteral("boss8888"));
    box<QLineEdit>(operators, "Txtpassnew")->setText(QStringLiteral("boss8888"));
    operators->CmdSave_Click();
    // Saving and then closing the operator window is what moves set-up on to step 2.
    operators->CmdExit_Click();
    settle();
    expectSetUpMode(main, "第 2 步（共 4 步）：设定系统运行参数");

    {
        // Each script sits in its own block, so its expected boxes belong only to the action
        // inside that block.
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("请设定系统运行参数"));
        // With parameters still missing, the exit command shows a warning and opens the parameters
        // window instead of ending the program.
        exitCommand(main);
    }
    auto* parameters = onlyChild<masterdata::FrmHwds>(main);
    ASSERT_NE(parameters, nullptr);
    box<QLineEdit>(parameters, "TxtHwxs")->setText(QStringLiteral("10"));
    box<QLineEdit>(parameters, "TxtHwzj")->setText(QStringLiteral("100"));
    {
        // No members yet: saving does not offer to recompute their points.
        MsgBoxScript script;
        // This exit click also stores the values: the 点数 and 限额 read back from the database at the
        // end come from it.
        parameters->CmdExit_Click();
    }
    expectSetUpMode(main, "第 3 步（共 4 步）：登录用户基本资料");

    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("请登录用户基本资料"));
        exitCommand(main);
    }
    auto* shop = onlyChild<masterdata::FrmYhzl>(main);
    ASSERT_NE(shop, nullptr);
    const std::pair<const char*, QString> entries[] = {
        {"TxtYhmc", QStringLiteral("澄霁小店")},        {"TxtSwdj", QStringLiteral("110101199001011")},
        {"TxtJydz", QStringLiteral("北京东路")},        {"TxtTele", QStringLiteral("0101234")},
        {"TxtKhyh", QStringLiteral("工商银行")},        {"TxtYhzh", QStringLiteral("622200")},
        {"TxtXxZh", QStringLiteral("shop@example.com")}, {"TxtXxMm", QStringLiteral("secret")},
    };
    // Eight shop fields are filled by object name; the value put in TxtXxMm is later read back
    // from 用户资料.密码.
    for (const auto& [name, value] : entries)
        box<QLineEdit>(shop, name)->setText(value);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("用户资料保存成功"));
        // Unlike the parameters window, the shop window needs an explicit save, confirmed by an
        // information box, before its exit moves on.
        shop->CmdSave_Click();
    }
    shop->CmdExit_Click();
    expectSetUpMode(main, "第 4 步（共 4 步）：登录会员消费方式");

    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("请登录会员消费方式"));
        exitCommand(main);
    }
    auto* methods = onlyChild<masterdata::FrmZjLx>(main);
    ASSERT_NE(methods, nullptr);
    box<QLineEdit>(methods, "TxtZjFs")->setText(QStringLiteral("贵宾卡"));
    {
        MsgBoxScript script;
        // Answering yes lets the consumption method be stored; step 4 is complete only after this.
        script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), true);
        methods->CmdSave_Click();
    }
    methods->CmdExit_Click();
    // After step 4 the status line reports completion while set-up mode still holds, and no child
    // window remains open.
    expectSetUpMode(main, "初始设置已完成");
    settle();
    EXPECT_TRUE(main->area()->subWindowList().isEmpty());

    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("退出澄霁会员消费系统吗？"), true);
        // Only with all four steps done does the exit command ask to quit; answering yes runs the
        // end hook exactly once.
        exitCommand(main);
    }
    EXPECT_EQ(ended, 1);
    // Shutting down and resetting the session by hand stands for a real end, so the second start
    // runs against the folder as written.
    app::shutdown();
    core::session() = {};

    // What the set-up left in the file.
    {
        // Opening the database file directly with the program's path and key checks what the
        // set-up stored, independently of any window.
        db::Database d(core::databasePath(dir.path()), core::databaseKey());
        EXPECT_EQ(d.scalar<Currency>(QStringLiteral("SELECT 点数 FROM 用户设置")), Currency::fromInt(10));
        EXPECT_EQ(d.scalar<Currency>(QStringLiteral("SELECT 限额 FROM 用户设置")).units(), 2000);
        EXPECT_EQ(d.scalar<QString>(QStringLiteral("SELECT 密码 FROM 用户资料")), u"secret");
        // The code and the name of the consumption method are joined with || into one value, so a
        // single comparison checks both.
        EXPECT_EQ(d.scalar<QString>(QStringLiteral("SELECT 编码 || 类型 FROM 折价类型")), u"0000贵宾卡");
        EXPECT_EQ(d.scalar<Currency>(QStringLiteral("SELECT 比例 FROM 折价类型")).units(), 1100);
    }

    // On the second start with set-up complete, a visible top-level login window appears instead
    // of set-up mode.
    ASSERT_FALSE(start().has_value());
    QWidget* login = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmLogin" && w->isVisible())
            login = w;
    ASSERT_NE(login, nullptr);
    // The login name list offers the administrator entered in step 1.
    EXPECT_EQ(box<QComboBox>(login, "Cboyhmc")->currentText(), u"店长");
    EXPECT_NE(core::session().UserLevel, 5);
    // The login window is a top-level widget found by the test, and it is deleted here before
    // TearDown shuts the program down.
    delete login;
}

// An administrator reaches the three windows from 系统管理; each locks the
// menus while open and gives them back by level when it closes.
TEST_F(FirstRun, SystemMenuOpensTheSetUpWindows)
{
    ASSERT_FALSE(start().has_value());
    app::MdiFcjhy* main = app::MdiFcjhy::instance();
    // The empty folder opened the operator window; closing it and settling leaves a main window
    // with no children.
    main->area()->closeAllSubWindows();
    settle();
    core::session().UserLevel = 1;
    // Setting the level alone changes nothing; SetMainMenuByLevel applies it to the menus.
    main->SetMainMenuByLevel();

    auto enabled = [main] {
        // Collects the object names of the enabled top-level actions in menu bar order, so
        // comparing with all checks the order as well.
        QStringList on;
        for (QAction* a : main->menuBar()->actions())
            if (a->isEnabled())
                on << a->objectName();
        return on;
    };
    const QStringList all = {QStringLiteral("Zldl"), QStringLiteral("Zlfd"), QStringLiteral("Xtwh"), QStringLiteral("Xtsm"),
                             QStringLiteral("XExit")};
    ASSERT_EQ(enabled(), all);
    // Out of set-up mode the status line is gone.
    EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(main->statusBar()->isVisibleTo(main));

    const struct {
        const char* command;
        const char* window;
    } commands[] = {{"XtwhSp", "FrmHwds"}, {"XtwhYh", "FrmYhzl"}, {"SpZjLx", "FrmZjLx"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        main->findChild<QAction*>(QString::fromLatin1(c.command))->trigger();
        settle();
        const auto subs = main->area()->subWindowList();
        ASSERT_EQ(subs.size(), 1);
        QWidget* w = subs.first()->widget();
        EXPECT_EQ(w->objectName(), QLatin1String(c.window));
        // While a set-up window is open, every top menu is disabled, exit included.
        EXPECT_TRUE(enabled().isEmpty());

        // The script expects no box, so closing any of the three windows must not ask anything.
        MsgBoxScript script;
        if (auto* p = qobject_cast<masterdata::FrmHwds*>(w)) {
            // The parameters window gets the same values as in the first test before its exit is
            // clicked.
            box<QLineEdit>(p, "TxtHwxs")->setText(QStringLiteral("10"));
            box<QLineEdit>(p, "TxtHwzj")->setText(QStringLiteral("100"));
            p->CmdExit_Click();
        } else if (auto* s = qobject_cast<masterdata::FrmYhzl*>(w)) {
            s->CmdExit_Click();
        } else if (auto* m = qobject_cast<masterdata::FrmZjLx*>(w)) {
            m->CmdExit_Click();
        }
        settle();
        EXPECT_TRUE(main->area()->subWindowList().isEmpty());
        // Closing the window restores exactly the level-1 set of enabled menus.
        EXPECT_EQ(enabled(), all);
    }
}

}  // namespace
