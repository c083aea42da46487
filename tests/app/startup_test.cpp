/*
 * Drives app::Main on a temporary data folder and checks what the running program looks like
 * afterwards. An empty folder gets a new encrypted database and set-up mode (UserLevel 5), where
 * every menu but XExit is off. Other cases cover a second copy, a folder where the lock cannot be
 * made and an unreadable file, each ending with a scripted box and an exit code. The remaining
 * tests check the MdiFcjhy main window: its stored background picture, a close it refuses, the
 * exit command's walk over the set-up tables, reuse of an open child window, pinned child windows
 * and the exit question. start() returns nothing when the program came up and is running, and an
 * exit code when it ended.
 */
#include "app/main_window.h"
#include "core/session.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "db/schema.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// Each test starts the program on its own data folder and shuts it down.
class StartUp : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Shutting down and resetting the session keeps one test's program and database from
        // carrying into the next.
        app::shutdown();
        core::session() = {};
    }

    std::optional<int> start() { return app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path()}); }

    db::Database& db() { return core::session().db(); }

    // Looks for a menu bar action of that object name first, then a toolbar. A name that matches
    // neither records a failure, so a misspelt name cannot pass an EXPECT_FALSE unnoticed.
    static bool enabled(const char* name)
    {
        auto* w = app::MdiFcjhy::instance();
        for (QAction* a : w->menuBar()->actions())
            if (a->objectName() == QLatin1String(name))
                return a->isEnabled();
        if (auto* bar = w->findChild<QToolBar*>(QString::fromLatin1(name)))
            return bar->isEnabled();
        ADD_FAILURE() << "no menu " << name;
        return false;
    }

    // Each test gets its own data folder, removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(StartUp, EmptyFolderBuildsTheDatabaseAndEntersSetUpMode)
{
    ASSERT_FALSE(start().has_value());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/cjhygl.db")));
    EXPECT_EQ(core::session().UserLevel, 5);

    auto* w = app::MdiFcjhy::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"澄霁会员消费管理系统-专业版");
    EXPECT_TRUE(w->isMaximized() || w->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(w->area()->picture().isNull());  // empty usezl: no picture, no error
    EXPECT_EQ(w->area()->background().color(), QColor(0xC0, 0xC0, 0xFF));
    // In set-up mode the data, system and toolbar menus are all off; only the exit command is left
    // to use.
    for (const char* name : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "MainBar"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("XExit"));

    // The file is the encrypted database, readable with the key setting.
    app::shutdown();
    db::Database again(dir.path() + QStringLiteral("/cjhygl.db"), QByteArrayLiteral("Tr8Wp2Kd6Ls4Hm9Xe7Vq"));
    EXPECT_TRUE(again.tableExists(QStringLiteral("密码表")));
}

TEST_F(StartUp, SecondCopyIsRefused)
{
    ASSERT_FALSE(start().has_value());
    MsgBoxScript script;
    script.expectInfo(QStringLiteral("程序已经开始运行"));
    // With the first copy still running, the second start shows the info box and ends with 0, not
    // the failure code 1.
    EXPECT_EQ(start(), 0);
    // The first copy is untouched.
    EXPECT_TRUE(core::session().database->isOpen());
}

TEST_F(StartUp, AFolderThatCannotTakeTheLockIsAFailureNamingIt)
{
    // A folder nobody may write, whoever runs the test: no copy runs
    // there, yet the lock cannot be made.
    MsgBoxScript script;
    script.expect(ui::msgbox::Icon::None, QStringLiteral("错误号码：90003\n错误内容：数据目录无法写入：/proc"));
    // The lock failure ends Main with 1 before any database is opened, so the session has none.
    EXPECT_EQ(app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), QStringLiteral("/proc")}), 1);
    EXPECT_FALSE(core::session().database);
}

TEST_F(StartUp, UnreadableDatabaseEndsWithTheStartUpErrorBox)
{
    QFile f(dir.path() + QStringLiteral("/cjhygl.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of filler that the key cannot open, so start-up ends through the error box with
    // code 1.
    f.write(QByteArray(4096, 'x'));
    f.close();
    MsgBoxScript script;
    script.expect(ui::msgbox::Icon::None, QStringLiteral("错误号码：26\n错误内容：数据库密码不正确，或文件不是本系统的数据库"));
    EXPECT_EQ(start(), 1);
}

TEST_F(StartUp, StoredPictureBecomesTheBackground)
{
    ASSERT_FALSE(start().has_value());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // The picture is stored as BMP bytes in usezl.cj003; Load() reads it again, and an 8 by 6
    // picture shows it was decoded.
    db().execute(QStringLiteral("INSERT INTO usezl (cj003) VALUES (?)"), bytes);
    app::MdiFcjhy::instance()->Load();
    EXPECT_EQ(app::MdiFcjhy::instance()->area()->picture().size(), QSize(8, 6));

    // Bytes that are no picture: the plain background, no message.
    db().execute(QStringLiteral("UPDATE usezl SET cj003 = ?"), QByteArrayLiteral("not a picture"));
    app::MdiFcjhy::instance()->Load();
    EXPECT_TRUE(app::MdiFcjhy::instance()->area()->picture().isNull());
}

TEST_F(StartUp, ClosingTheFrameDoesNothing)
{
    ASSERT_FALSE(start().has_value());
    auto* w = app::MdiFcjhy::instance();
    QSignalSpy ended(w, &app::MdiFcjhy::programEnded);
    // close() returns false: the frame refuses to close, stays visible and never emits
    // programEnded.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(StartUp, ExitCommandWalksTheSetUpTablesInOrder)
{
    ASSERT_FALSE(start().has_value());
    auto* w = app::MdiFcjhy::instance();
    QSignalSpy ended(w, &app::MdiFcjhy::programEnded);

    const char16_t* messages[] = {u"请登录系统登录密码", u"请设定系统运行参数", u"请登录用户基本资料", u"请登录会员消费方式"};
    // Each pass empties all four set-up tables, fills the first `filled` of them and raises the
    // level to 1. XExit must then warn with messages[filled], drop back to level 5 with the menus
    // off, and never end the program.
    for (int filled = 0; filled < 4; ++filled) {
        SCOPED_TRACE(filled);
        db().exec(QStringLiteral("DELETE FROM 密码表; DELETE FROM 用户设置; DELETE FROM 用户资料; DELETE FROM 折价类型;"));
        testing_support::fillSetupTables(db(), filled);
        // A logged-in administrator is put back into set-up mode too.
        core::session().UserLevel = 1;
        w->SetMainMenuByLevel();
        {
            MsgBoxScript script;
            script.expectWarning(QString::fromUtf16(messages[filled]));
            w->XExit_Click();
        }
        EXPECT_EQ(core::session().UserLevel, 5);
        EXPECT_FALSE(enabled("Zldl"));
        EXPECT_FALSE(enabled("Xtwh"));
        EXPECT_TRUE(enabled("XExit"));
        EXPECT_EQ(ended.count(), 0);
    }
}

TEST_F(StartUp, AWindowAlreadyOpenComesToTheFrontInsteadOfASecondCopy)
{
    ASSERT_FALSE(start().has_value());
    auto* w = app::MdiFcjhy::instance();
    // The first start in an empty folder opens exactly one child window.
    ASSERT_EQ(w->area()->subWindowList().size(), 1);  // the operator window of the first start
    // Both exit clicks warn about the empty first table; the count staying at 1 shows the second
    // click reused the open window instead of adding one.
    for (int i = 0; i < 2; ++i) {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("请登录系统登录密码"));
        w->XExit_Click();
    }
    EXPECT_EQ(w->area()->subWindowList().size(), 1);
}

TEST_F(StartUp, ChildWindowsCannotBeDraggedAway)
{
    ASSERT_FALSE(start().has_value());
    QMdiSubWindow* sub = app::MdiFcjhy::instance()->area()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    const QPoint placed = sub->pos();
    // A move of 40 by 30 must leave the child window where it was placed.
    sub->move(placed + QPoint(40, 30));
    EXPECT_EQ(sub->pos(), placed);
}

TEST_F(StartUp, ExitQuestionNoKeepsRunningWithScratchTablesGoneYesEnds)
{
    ASSERT_FALSE(start().has_value());
    auto* w = app::MdiFcjhy::instance();
    QSignalSpy ended(w, &app::MdiFcjhy::programEnded);
    // With all four tables filled, the exit command asks instead of warning. The two rebuilt
    // scratch tables show whether answering No drops them.
    testing_support::fillSetupTables(db(), 4);
    db::rebuildScratch(db(), db::Scratch::MemberShort);
    db::rebuildScratch(db(), db::Scratch::LxTx);
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("退出澄霁会员消费系统吗？"), false);
        w->XExit_Click();
    }
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(db().tableExists(QStringLiteral("会员"), QStringLiteral("temp")));
    EXPECT_FALSE(db().tableExists(QStringLiteral("事务提醒"), QStringLiteral("temp")));
    EXPECT_TRUE(db().isOpen());
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("退出澄霁会员消费系统吗？"), true);
        w->XExit_Click();
    }
    // Yes emits programEnded once and closes the database.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(core::session().database->isOpen());
}

TEST_F(StartUp, DatabaseWithOperatorsGoesToTheLogin)
{
    {
        QDir().mkpath(dir.path());
        // A database built with the key and given operators before start-up, so Main goes to the
        // login instead of set-up mode.
        db::BuildDatabase(dir.path() + QStringLiteral("/cjhygl.db"), QByteArrayLiteral("Tr8Wp2Kd6Ls4Hm9Xe7Vq"));
        db::Database d(dir.path() + QStringLiteral("/cjhygl.db"), QByteArrayLiteral("Tr8Wp2Kd6Ls4Hm9Xe7Vq"));
        testing_support::fillSetupTables(d, 1);
    }
    ASSERT_FALSE(start().has_value());
    QWidget* login = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmLogin" && w->isVisible())
            login = w;
    EXPECT_NE(login, nullptr);
    // The main window waits for a successful login.
    EXPECT_TRUE(app::MdiFcjhy::instance() == nullptr || !app::MdiFcjhy::instance()->isVisible());
    EXPECT_NE(core::session().UserLevel, 5);
    // The login window is deleted here so it does not linger among the top-level widgets that
    // later tests search.
    delete login;
}

}  // namespace
