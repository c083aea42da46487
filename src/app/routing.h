#pragma once

#include "app/sample_workbooks.h"
#include "app/window_table.h"
#include "db/lookups.h"

#include <QString>

#include <functional>
#include <vector>

namespace app {

class MdiFcjhy;

// One command of the main window: a menu item, a toolbar button, or both
// when they do the same thing; made from a row of the window table. The
// menu and the toolbar reach a few windows with different checks; those
// are separate rows.
struct Route {
    QString command{};  // objectName of the menu item; empty for a toolbar-only row
    QString key{};      // key of the toolbar button; empty for a menu-only row
    // Run in this order; the first refusal ends the command.
    std::vector<db::lookup::Check> checks{};
    QString window{};
    RouteKind kind = RouteKind::Window;
    // Asked before anything else; No ends the command.
    QString question{};
    // The command runs its gate (see setCommandGate) after the checks and
    // goes on only when the gate says so; without a gate it stops there.
    bool gated = false;
    SampleKind sample = SampleKind::Goods;
};

// Every command of the main window, in the order of the window table.
const std::vector<Route>& routes();

const Route* routeForCommand(const QString& command);
const Route* routeForKey(const QString& key);

// The help window every help command opens.
QString helpWindowName();

// A step a gated command runs between its checks and its window: the
// reminder commands build their list there and open their window only when
// the list has rows. Returns whether the command goes on. An empty gate
// removes the command's gate.
using CommandGate = std::function<bool()>;
void setCommandGate(const QString& command, CommandGate gate);

// Runs the command of a menu item / a toolbar button on the main window.
// Unknown names do nothing.
void runCommand(MdiFcjhy& main, const QString& command);
void runToolbarKey(MdiFcjhy& main, const QString& key);

}  // namespace app
