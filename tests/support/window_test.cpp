#include "support/window_test.h"

#include "app/window_registry.h"

namespace testing_support {

void WindowTest::SetUp()
{
    core::clock::setFixed(kNow);
    core::session().dataDir = t.dir();
    core::session().database = t.release();
    core::session().UserLevel = 1;
    ui::setOpenHook([this](const QString& path) { opened << path; });
}

void WindowTest::TearDown()
{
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

}  // namespace testing_support
