/*
 * Drives the master-data windows through the full program fixture, opening each by its menu
 * command as the operator would. The tests check that the menus and the menu bar are disabled
 * while a window is open and come back after its exit. They also check that a widened grid column
 * is restored on reopen, that the cursor starts in the window's first box, and that the main
 * window's toolbar offers no context menu. Every test pairs open with exit, so the MDI area holds
 * no window when the next one opens.
 */
#include "app/main_window.h"
#include "core/session.h"
#include "app/startup.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "ui/flex_grid.h"

#include <QAction>
#include <QToolBar>
#include <QContextMenuEvent>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using testing_support::MsgBoxScript;

namespace {

// The member, goods, price, employee and department windows as the operator reaches
// them: from the main window's menu, and back through their own exit.
class MasterdataMenus : public testing_support::ProgramTest {
protected:
    // A short name for the fixture's command. It takes the menu action's object name and the
    // object name of the window it is expected to open.
    QWidget* open(const char* menuItem, const char* window) { return command(menuItem, window); }
};

TEST_F(MasterdataMenus, EachCommandOpensItsWindowAndItsExitGivesTheMenusBack)
{
    // Pairs of menu action and the window it opens.
    const std::pair<const char*, const char*> commands[] = {
        {"ZldlKh", "FrmHyzl"}, {"ZldlHw", "FrmSpqk"}, {"XtwhSpsj", "FrmSpsj"}, {"ZldlYw", "FrmXszl"}, {"XsBmSd", "FrmXsBm"}};
    MsgBoxScript script;
    for (const auto& [command, window] : commands) {
        SCOPED_TRACE(window);
        QWidget* w = open(command, window);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(menusEnabled());
        // The bar itself takes no Alt key while the window works, so the
        // window's own accelerators are not taken from it.
        EXPECT_FALSE(main->menuBar()->isEnabled());
        exit(w);
        EXPECT_TRUE(menusEnabled());
        EXPECT_TRUE(main->menuBar()->isEnabled());
        // Exit must remove the MDI subwindow, not merely hide it.
        EXPECT_TRUE(main->area()->subWindowList().isEmpty());
    }
}

TEST_F(MasterdataMenus, GridWidthsSurviveTheExit)
{
    const std::pair<const char*, const char*> windows[] = {
        {"ZldlKh", "FrmHyzl"}, {"ZldlHw", "FrmSpqk"}, {"ZldlYw", "FrmXszl"}};
    for (const auto& [command, window] : windows) {
        SCOPED_TRACE(window);
        QWidget* w = open(command, window);
        ASSERT_NE(w, nullptr);
        auto* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"));
        // Adding 600 to the default width means the reopened width cannot match by accident.
        const int defaultWidth = grid->colWidth(1);
        grid->setColWidth(1, defaultWidth + 600);
        // Only exit lies between the change and the reopen, so the width has to be kept across the
        // window's destruction.
        exit(w);

        w = open(command, window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"))->colWidth(1), defaultWidth + 600);
        exit(w);
    }
}

TEST_F(MasterdataMenus, EachWindowOpensWithTheCursorInItsFirstBox)
{
    // Focus can only be checked on a shown, active top-level window, so the main window is shown
    // and activated first.
    main->show();
    QApplication::setActiveWindow(main);
    const std::tuple<const char*, const char*, const char*> windows[] = {
        {"ZldlKh", "FrmHyzl", "TxtKhbm"}, {"ZldlHw", "FrmSpqk", "TxtHwbm"}, {"ZldlYw", "FrmXszl", "TxtKhbm"},
        {"ZlfdSp", "FrmFdsp", "TxtHwbm"}};
    // One goods row is seeded before any window opens.
    core::session().db().exec(QStringLiteral("INSERT INTO 商品资料 (编码, 名称) VALUES ('S0001', '苹果')"));
    for (const auto& [command, window, box] : windows) {
        SCOPED_TRACE(window);
        QWidget* w = open(command, window);
        ASSERT_NE(w, nullptr);
        // Focus set through queued events settles only once pending events are processed.
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(box));
        exit(w);
    }
}

TEST_F(MasterdataMenus, TheToolbarCannotBeHiddenFromAContextMenu)
{
    main->show();
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("MainBar"));
    // A mouse context-menu event is built at the toolbar's centre, with its global position mapped
    // through the main window, and sent to the main window. Passing means no popup opened and the
    // bar stayed visible.
    QContextMenuEvent event(QContextMenuEvent::Mouse, bar->geometry().center(), main->mapToGlobal(bar->geometry().center()));
    QCoreApplication::sendEvent(main, &event);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(bar->isVisible());
}

}  // namespace
