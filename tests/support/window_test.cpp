/*
 * Prepares each window test. SetUp fixes the clock, hands the TempDatabase's folder and connection
 * to the global session at level 1, and routes desktop opens through a hook. The hook records each
 * path and answers with desktopOpens. TearDown deletes pickers, whether shown or hidden, and the
 * window under test, then unregisters the test's factories and resets the hook, clock and session.
 */
#include "support/window_test.h"

#include "app/window_registry.h"
#include "ui/picker_window.h"

namespace testing_support {

void WindowTest::SetUp()
{
    core::clock::setFixed(kNow);
    core::session().dataDir = t.dir();
    // After release, t holds no connection; the session owns it until TearDown resets the session.
    core::session().database = t.release();
    core::session().UserLevel = 1;
    ui::setOpenHook([this](const QString& path) {
        opened << path;
        return desktopOpens;
    });
}

void WindowTest::TearDown()
{
    // A picker outlives its choice hidden; the next test must not find it.
    QList<QPointer<QWidget>> pickers;
    // Pickers are gathered into QPointers before any deletion, so a picker already destroyed by
    // another's deletion is skipped as null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::FrmDlck*>(w))
            pickers << w;
    for (const QPointer<QWidget>& p : pickers)
        delete p.data();
    delete m_window.data();
    for (const QString& name : m_registered)
        app::registerWindow(name, nullptr);
    ui::setOpenHook({});
    core::clock::clearFixed();
    core::session() = {};
}

void WindowTest::registerWindow(const QString& name, std::function<QWidget*()> factory)
{
    m_registered << name;
    app::registerWindow(name, std::move(factory));
}

ui::FrmDlck* WindowTest::openPicker()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* picker = qobject_cast<ui::FrmDlck*>(w); picker && picker->isVisible())
            return picker;
    return nullptr;
}

}  // namespace testing_support
