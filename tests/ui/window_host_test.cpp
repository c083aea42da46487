/*
 * Checks how windows lock the window that opened them and give it back, and how a host opens
 * windows by name. lockOpener disables the opener and its frame; releaseOpener, or destroying the
 * opened window, enables them again exactly once. guarded runs a piece of work, turns a db::Error
 * into an error box and returns false. With the main window as host, windows open by registered
 * name in its MDI area, a repeat brings the open one forward, and closing returns the opener with
 * its frame, activation and focus; without a main window, windows show on their own.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "core/session.h"
#include "db/database.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "ui/msgbox.h"
#include "ui/window_host.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

TEST(OpenerLock, TheOpenerAndItsFrameComeBackOnceWhateverEndsTheWindow)
{
    QMdiSubWindow frame;
    auto* opener = new QWidget;
    frame.setWidget(opener);
    int enabledAgain = 0;
    // Counts only changes to enabled, so giving the opener back twice would show as a count of 2
    // after the first block.
    struct Counter : QObject {
        int* n;
        QWidget* w;
        Counter(int* count, QWidget* watched) : n(count), w(watched) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange && w->isEnabled())
                ++*n;
            return false;
        }
    } counter(&enabledAgain, opener);

    {
        QWidget opened;
        // Locking disables the opener's frame as well as the opener.
        ui::lockOpener(&opened, opener);
        EXPECT_FALSE(opener->isEnabled());
        EXPECT_FALSE(frame.isEnabled());
        EXPECT_EQ(ui::releaseOpener(&opened), opener);
        EXPECT_TRUE(opener->isEnabled());
        EXPECT_TRUE(frame.isEnabled());
        EXPECT_EQ(ui::releaseOpener(&opened), nullptr);  // given back once
    }
    // One enable change for the single give-back.
    EXPECT_EQ(enabledAgain, 1);
    {
        // A window that goes without being closed gives its opener back too.
        auto* opened = new QWidget;
        ui::lockOpener(opened, opener);
        // Deleting the opened window without a release still enables the opener, counted as the
        // second change.
        delete opened;
        EXPECT_TRUE(opener->isEnabled());
        EXPECT_TRUE(frame.isEnabled());
    }
    EXPECT_EQ(enabledAgain, 2);
}

TEST(Guarded, ADatabaseFailureEndsTheWorkWithTheErrorBox)
{
    bool ranToTheEnd = false;
    EXPECT_TRUE(ui::guarded([&] { ranToTheEnd = true; }));
    EXPECT_TRUE(ranToTheEnd);

    ranToTheEnd = false;
    MsgBoxScript script;
    // The message joins the error's number and its text.
    script.expect(ui::msgbox::Icon::Warning, QStringLiteral("错误号码：19\n\n错误内容：约束失败"));
    EXPECT_FALSE(ui::guarded(
        [&] {
            // The throw ends the work before the flag is set.
            throw db::Error(19, QStringLiteral("约束失败"));
            ranToTheEnd = true;
        },
        ui::msgbox::ErrorVariant::Warning));
    EXPECT_FALSE(ranToTheEnd);
}

// The main window as the host of the program's windows.
class MainWindowHost : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Dummy windows registered under these names let the host open them by name.
        registerDummy(QStringLiteral("TestOpener"));
        registerDummy(QStringLiteral("TestOpened"));
    }
    // Runs pending deferred deletes so closed windows are really gone and their QPointers read
    // null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(MainWindowHost, AWindowOpenedFromAnotherGivesItBackAndACommandsWindowTheMenus)
{
    EXPECT_EQ(&ui::host(), static_cast<ui::WindowHost*>(main));
    // The menus are locked as though a command were at work; they stay locked while the opener is
    // open and come back only once it closes.
    main->LockMainMenu();
    QPointer<QWidget> opener = ui::host().open(QStringLiteral("TestOpener"));
    ASSERT_NE(opener, nullptr);

    int setups = 0;
    bool shownAtSetup = true;
    // The setup callback runs before the window is shown, once per real opening.
    QPointer<QWidget> opened = ui::host().open(QStringLiteral("TestOpened"), opener, [&](QWidget* w) {
        ++setups;
        shownAtSetup = w->isVisible();
    });
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(shownAtSetup);
    EXPECT_FALSE(opener->isEnabled());
    EXPECT_FALSE(opener->parentWidget()->isEnabled());  // its frame cannot come in front

    // Open already: it comes to the front, set up once.
    EXPECT_EQ(ui::host().open(QStringLiteral("TestOpened"), opener, [&](QWidget*) { ++setups; }), opened);
    EXPECT_EQ(setups, 1);

    ui::host().close(opened);
    settle();
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(opener->isEnabled());
    EXPECT_TRUE(opener->parentWidget()->isEnabled());
    EXPECT_FALSE(menusEnabled());  // the opener is still at work

    ui::host().close(opener);
    settle();
    EXPECT_EQ(opener, nullptr);
    EXPECT_TRUE(menusEnabled());
}

TEST_F(MainWindowHost, TheOpenerComesBackActiveWithItsFocus)
{
    registerWindow(QStringLiteral("TestOpener"), [] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("TestOpener"));
        auto* layout = new QVBoxLayout(w);
        for (const char* name : {"First", "Second"}) {
            auto* e = new QLineEdit(w);
            e->setObjectName(QString::fromLatin1(name));
            layout->addWidget(e);
        }
        return w;
    });
    main->show();
    // The main window is made active so focus inside its subwindows can be seen.
    QApplication::setActiveWindow(main);
    QWidget* opener = ui::host().open(QStringLiteral("TestOpener"));
    auto* second = opener->findChild<QLineEdit*>(QStringLiteral("Second"));
    second->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second);

    QWidget* opened = ui::host().open(QStringLiteral("TestOpened"), opener);
    QCoreApplication::processEvents();
    // Opening another window moves activation away from the opener's frame.
    EXPECT_NE(main->area()->activeSubWindow(), opener->parentWidget());
    ui::host().close(opened);
    QCoreApplication::processEvents();
    // Closing it activates the opener's frame again and restores focus to Second, not to the first
    // field.
    EXPECT_EQ(main->area()->activeSubWindow(), opener->parentWidget());
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(MainWindowHost, AWindowNotPartOfTheProgramChangesNothing)
{
    QPointer<QWidget> opener = ui::host().open(QStringLiteral("TestOpener"));
    int setups = 0;
    // An unregistered name opens nothing, skips the setup, leaves the opener enabled and adds no
    // subwindow.
    EXPECT_EQ(ui::host().open(QStringLiteral("FrmNotBuilt"), opener, [&](QWidget*) { ++setups; }), nullptr);
    EXPECT_EQ(setups, 0);
    EXPECT_TRUE(opener->isEnabled());
    EXPECT_EQ(main->area()->subWindowList().size(), 1);
}

TEST(PlainHost, WithoutAMainWindowWindowsShowOnTheirOwnAndNoneOpensByName)
{
    // No main window exists in this plain test, so the host shows windows as top-level windows.
    ASSERT_EQ(app::MdiFcjhy::instance(), nullptr);
    QWidget opener;
    opener.show();
    // No window opens by name here, and the opener stays enabled.
    EXPECT_EQ(ui::host().open(QStringLiteral("FrmHyzl"), &opener), nullptr);
    EXPECT_TRUE(opener.isEnabled());

    auto* shown = new QWidget;
    // show() still locks the opener, and close() hides the widget and gives the opener back; the
    // test deletes the widget itself afterward.
    ui::host().show(shown, &opener);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow());
    EXPECT_FALSE(opener.isEnabled());
    ui::host().close(shown);
    EXPECT_TRUE(opener.isEnabled());
    EXPECT_FALSE(shown->isVisible());
    delete shown;
}

}  // namespace
