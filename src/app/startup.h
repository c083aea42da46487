#pragma once

#include <QStringList>

#include <functional>
#include <optional>

namespace app {

class MdiFcjhy;

// Start-up: single instance, data folder, database (built on the first
// start), then the first window. Returns the exit code when the program must
// end at once; nothing when the windows are up and the event loop should run.
std::optional<int> Main(const QStringList& args);

// Set-up mode when there are no operators yet, else the login. Throws db::Error.
void OpenFirstWindow();

// The main window, created on first use, shown maximised with its background.
MdiFcjhy* showMainWindow();

// Closes the windows, the database and the single-instance lock.
void shutdown();

// Ends the program: closes the database and leaves the event loop.
void EndProgram();
// Tests see the end through this hook instead of the event loop ending.
void setEndProgramHook(std::function<void()> hook);

}  // namespace app
