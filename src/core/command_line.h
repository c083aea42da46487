#pragma once

#include <QString>
#include <QStringList>

namespace core {

// What the command line asks for before any window opens.
struct CommandLine {
    enum class Action { Run, Help, Version, Error, MigrateToServer, MigrateToFile };
    Action action = Action::Run;
    // Help, Version: the text for standard output; Error: for standard error;
    // the migrations: where to (the server's address, the new file).
    QString text;
};

// Reads the program's options: --data-dir, --print-pdf, --server, --help,
// --version.
// Files named after the options (a desktop opening the program with files)
// are accepted and left alone. An unknown option is an error.
CommandLine parseCommandLine(const QStringList& args);

// The program's version, as the package and the about box show it.
QString programVersion();

}  // namespace core
