#pragma once

#include "db/database.h"

#include <QString>

#include <memory>

namespace core {

// The program's shared state: the one open connection and the values that
// pass between windows. Field names are the ones every window uses.
struct Session {
    // 0 nobody, 1 administrator, 2 counter operator, 5 set-up mode.
    int UserLevel = 0;
    QString UserName;
    // 1 after a prerequisite check failed, 0 after it passed.
    int CheckFail = 0;
    // Who opened the picker or the mail sender, or a value for the next window.
    QString OpenerTag;
    // Which window opened the contact or pre-order window.
    QString ReturnTo;
    // The code chosen in the picker.
    QString PickValue;
    // How the member discount window was opened.
    QString HyMode;
    // What the worksheet import is importing.
    QString LinkKind;
    // The help topic to show.
    QString HelpTopic;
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
