/*
 * Drives the whole program in tests. SetUp fixes the clock, runs app::Main on the fixture's empty
 * temporary folder and takes the main window. It then closes the window start-up opened and logs
 * in at level 1; TearDown undoes these steps. Helpers find open MDI children by object name,
 * trigger menu actions by name, click a window's button and read menu state. Factories registered
 * through the fixture are recorded so that TearDown can unregister them.
 */
#include "support/program_test.h"

#include "app/startup.h"
#include "app/window_registry.h"
#include "core/clock.h"
#include "core/session.h"
#include "support/window_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

namespace testing_support {

namespace {
// Delivers only pending deferred deletions, so windows closed through deleteLater leave the MDI
// area before the next lookup. Other posted events stay queued.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

void ProgramTest::SetUp()
{
    // The program's today is fixed, as in the window tests: no test may
    // depend on the machine's date (a run across midnight must pass too).
    core::clock::setFixed(kFixedNow);
    // The test treats an empty result from app::Main as success; the arguments are the program
    // name and the data folder option.
    ASSERT_FALSE(app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path()}).has_value());
    main = app::MdiFcjhy::instance();
    ASSERT_NE(main, nullptr);
    // The empty folder opened the operator window; the tests start with none.
    main->area()->closeAllSubWindows();
    settle();
    core::session().UserLevel = 1;
    // Menus are rebuilt after the level is set so that they follow level 1.
    main->SetMainMenuByLevel();
}

void ProgramTest::TearDown()
{
    // Passing a nullptr factory unregisters each window this test added.
    for (const QString& name : m_registered)
        app::registerWindow(name, nullptr);
    app::shutdown();
    core::session() = {};
    core::clock::clearFixed();
}

QWidget* ProgramTest::child(const QString& name)
{
    // Flushes deletions first so a window that was just closed is not returned.
    settle();
    for (QMdiSubWindow* sub : main->area()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    return nullptr;
}

QWidget* ProgramTest::command(const char* menuItem, const char* window)
{
    QAction* a = main->findChild<QAction*>(QString::fromLatin1(menuItem));
    EXPECT_NE(a, nullptr) << menuItem;
    if (!a)
        return nullptr;
    a->trigger();
    return child(QString::fromLatin1(window));
}

void ProgramTest::exit(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    settle();
}

bool ProgramTest::menusEnabled()
{
    // Only the menu bar's own actions are searched; if none is named Zldl, the menus count as
    // disabled.
    for (QAction* a : main->menuBar()->actions())
        if (a->objectName() == QLatin1String("Zldl"))
            return a->isEnabled();
    return false;
}

void ProgramTest::registerWindow(const QString& name, std::function<QWidget*()> factory)
{
    m_registered << name;
    app::registerWindow(name, std::move(factory));
}

void ProgramTest::registerDummy(const QString& name)
{
    registerWindow(name, [name] {
        auto* w = new QWidget;
        w->setObjectName(name);
        return w;
    });
}

}  // namespace testing_support
