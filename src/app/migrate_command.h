#pragma once

#include "core/command_line.h"

#include <QStringList>

namespace app {

// chengji --migrate-to-server URL / --migrate-to-file FILE: moves the shop
// between its encrypted file and a server database without opening a
// window, saying on the terminal what was copied and that every row was
// compared. Returns the process's exit code.
int runMigration(const core::CommandLine& line, const QStringList& args);

}  // namespace app
