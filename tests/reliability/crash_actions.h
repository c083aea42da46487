#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

// The actions the crash test interrupts, each a call of the program's core
// as its window makes it, on a shop of realistic size.
namespace crash {

// The key of every database the crash test makes.
QByteArray key();
// The shop's database file in a folder (the file run).
QString shopDatabase(const QString& folder);

// Each shop the test makes has a folder for the files beside it (sheets,
// branch files, backups). On a server run (CHENGJI_TEST_SERVER) its records
// live in a database of the test cluster named after the folder; otherwise
// in the encrypted file in the folder.
bool onServer();
QString serverDatabase(const QString& folder);
std::unique_ptr<db::Database> openShop(const QString& folder);
// Builds the shop every action starts from: members, goods, employees,
// departments and two years of sales, set up for the till.
void makeShop(const QString& folder);
// Replaces the shop of `folder` with a copy of the shop of `from`; the
// files beside it go.
void copyShop(const QString& from, const QString& folder);
// On a server: ends what sessions a killed child left on the folder's
// database (the server rolls back their open transactions), so that what
// is read next is what the server keeps. Nothing on a file.
void endSessions(const QString& folder);
// On a server: drops the databases of these folders.
void dropShops(const QStringList& folders) noexcept;

struct Action {
    QString name;
    QString title;
    // Adds the action's own inputs to `base`, which holds the shop already.
    // Runs once, in the driver.
    std::function<void(const QString& base)> prepare;
    // Runs in the child process on the shop in `run` (inputs from `base`):
    // everything that only reads first, then `start()`, then the action.
    // `attempt` is 0 the first time and 1 when the action is tried again
    // after a kill. Throws on any failure.
    std::function<void(const QString& base, const QString& run, int attempt, const std::function<void()>& start)>
        perform;
    // Files beside the shop's database that must still hold the shop as it
    // was before the action (the copy a restore keeps); none for most.
    std::function<QStringList(const QString& run)> keptCopies;
    // Runs only when named: the driver's own check, not an action of the program.
    bool onlyWhenNamed = false;
};

const std::vector<Action>& actions();

}  // namespace crash
