#pragma once

#include "app/sample_workbooks.h"
#include "db/lookups.h"

#include <QStyle>

#include <vector>

class QWidget;

namespace app {

// What a command does once its question and checks have passed.
enum class RouteKind {
    Window,   // locks the main menus and opens the window
    Help,     // opens the help window; the menus stay as they are
    Sample,   // writes a sample workbook and opens it with the desktop
    Exit,     // the exit command
};

// Where a row of the window table shows.
enum class Place {
    Menu,        // a title of the menu bar; the rows after it are its items
    BarCommand,  // a command right on the menu bar (the exit)
    Item,        // an item of the current menu
    Separator,   // a line between items of the current menu
    Hidden,      // an item kept invisible and without a command, so that
                 // every name of the menu tree exists
    Toolbar,     // a toolbar button alone: the menu item of its window runs
                 // other checks
    ByName,      // no menu, no button: other windows open it by name
                 // through the window host
};

// Which operators may use a title of the menu bar (see SetMainMenuByLevel).
enum class Access {
    Common,  // the administrator and the counter operator
    Admin,   // the administrator alone
    Always,  // every level, set-up mode included
};

// A button of the main toolbar.
struct ToolbarButton {
    int slot = 0;  // its place on the bar, from 1; 0: the row has no button
    const char16_t* key = nullptr;  // caption, objectName and route key
    const char16_t* tip = nullptr;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    bool separatorBefore = false;
};

// One row of the window table: a menu title, item or line, a toolbar
// button, a window, or several of these at once when they belong together.
struct WindowEntry {
    Place place = Place::Item;
    // objectName of the menu title, item or line; none for a toolbar-only row
    // and for a window opened by name.
    const char* name = nullptr;
    // As the menu bar or menu shows it, with its & accelerator.
    const char16_t* caption = nullptr;
    // The window the command opens, or that is registered under this name.
    const char* window = nullptr;
    // Its class: makes a new instance.
    QWidget* (*make)() = nullptr;
    // Run in this order; the first refusal ends the command.
    std::vector<db::lookup::Check> checks{};
    RouteKind kind = RouteKind::Window;
    // Asked before anything else; No ends the command.
    const char16_t* question = nullptr;
    // A step between the checks and the window; the window opens only when
    // it returns true (see setCommandGate).
    bool (*gate)() = nullptr;
    SampleKind sample = SampleKind::Goods;
    ToolbarButton button{};
    // For the titles of the menu bar.
    Access access = Access::Common;
};

// Every menu title, item and line in menu order, with the toolbar-only
// buttons beside the items of their windows; then the exit of the menu bar;
// then the windows opened by name. The menu bar, the toolbar (in the order of
// the buttons' slots), the routes and the window registry are built from it.
const std::vector<WindowEntry>& windowTable();

}  // namespace app
