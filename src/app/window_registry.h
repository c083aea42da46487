#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace app {

// Windows by their name ("Frmmmwh", "FrmHwds", …). Each window registers a
// factory in registerWindows(); a name without one is a window not built yet.
using WindowFactory = std::function<QWidget*()>;

void registerWindow(const QString& name, WindowFactory factory);
bool hasWindow(const QString& name);
// A new instance of the window, or nullptr when none is registered.
QWidget* createWindow(const QString& name);

// Registers every window of the program; called once at start-up.
void registerWindows();

}  // namespace app
