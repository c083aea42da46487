#pragma once

#include "db/database.h"

#include <QString>

#include <memory>

namespace core {

// The program's shared state: who is working, the one open connection and
// the program's settings. Nothing passes between windows through here: an
// opener hands a window what it needs through the window's own setup.
struct Session {
    // 0 nobody, 1 administrator, 2 counter operator, 5 set-up mode.
    int UserLevel = 0;
    QString UserName;
    // Reminder horizons in days.
    int LxTxDays = 0;
    int YdTxDays = 0;
    int SrTxDays = 0;

    QString dataDir;
    // Every printed document goes to a PDF in the data folder instead of
    // the printer.
    bool printToPdf = false;
    // The printer documents go to; empty: the system's default printer.
    QString printerName;
    std::unique_ptr<db::Database> database;

    // The open connection; throws db::Error when there is none.
    db::Database& db();
};

Session& session();

}  // namespace core
