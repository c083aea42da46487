#include "app/routing.h"

#include "app/main_window.h"
#include "core/session.h"
#include "app/window_registry.h"
#include "ui/desktop.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace app {

namespace {

using db::lookup::Check;

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

QString latin1(const char* s)
{
    return s ? QString::fromLatin1(s) : QString();
}

// A command for every menu item, command of the menu bar and toolbar button
// of the window table; a toolbar button on an item's row runs the item's command.
std::vector<Route> buildRoutes()
{
    std::vector<Route> out;
    for (const WindowEntry& e : windowTable()) {
        if (e.place != Place::Item && e.place != Place::BarCommand && e.place != Place::Toolbar)
            continue;
        out.push_back({
            .command = e.place == Place::Toolbar ? QString() : latin1(e.name),
            .key = e.button.slot > 0 ? text(e.button.key) : QString(),
            .checks = e.checks,
            .window = latin1(e.window),
            .kind = e.kind,
            .question = text(e.question),
            .gated = e.gate != nullptr,
            .sample = e.sample,
        });
    }
    return out;
}

QHash<QString, CommandGate>& gates()
{
    static QHash<QString, CommandGate> g;
    return g;
}

// Every failure is silent: without a folder to write to or a program to
// open the workbook, the command simply does nothing.
void openSample(SampleKind kind)
{
    ui::WaitCursor wait;
    const QString path = samplePath(core::session().dataDir, kind);
    // A copy left from an earlier time still shows the layout.
    if (!writeSampleWorkbook(path, kind) && !QFileInfo(path).isFile())
        return;
    ui::openWithDefaultProgram(path);
}

void run(MdiFcjhy& main, const Route& route, bool fromMenu)
{
    if (!route.question.isEmpty() && !ui::msgbox::question(route.question))
        return;
    for (Check check : route.checks)
        if (!ui::runCheck(check))
            return;

    switch (route.kind) {
    case RouteKind::Exit:
        main.XExit_Click();
        return;
    case RouteKind::Sample:
        openSample(route.sample);
        return;
    case RouteKind::Help:
        // No topic: the program's own help, not that of some window.
        main.open(route.window);
        return;
    case RouteKind::Window:
        break;
    }

    if (route.gated) {
        const CommandGate gate = gates().value(route.command.isEmpty() ? route.key : route.command);
        if (!gate || !gate())
            return;
    }
    // A window not built yet: locking would leave the menus dead.
    if (!hasWindow(route.window))
        return;
    main.LockMainMenu();
    // The menu shows the hourglass while the window loads; the toolbar does not.
    std::optional<ui::WaitCursor> wait;
    if (fromMenu)
        wait.emplace();
    main.open(route.window);
}

}  // namespace

const std::vector<Route>& routes()
{
    static const std::vector<Route> r = buildRoutes();
    return r;
}

const Route* routeForCommand(const QString& command)
{
    if (command.isEmpty())
        return nullptr;
    for (const Route& r : routes())
        if (r.command == command)
            return &r;
    return nullptr;
}

const Route* routeForKey(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    for (const Route& r : routes())
        if (r.key == key)
            return &r;
    return nullptr;
}

QString helpWindowName()
{
    for (const WindowEntry& e : windowTable())
        if (e.kind == RouteKind::Help)
            return latin1(e.window);
    return {};
}

void setCommandGate(const QString& command, CommandGate gate)
{
    if (gate)
        gates().insert(command, std::move(gate));
    else
        gates().remove(command);
}

void runCommand(MdiFcjhy& main, const QString& command)
{
    if (const Route* r = routeForCommand(command))
        run(main, *r, true);
}

void runToolbarKey(MdiFcjhy& main, const QString& key)
{
    if (const Route* r = routeForKey(key))
        run(main, *r, false);
}

}  // namespace app
