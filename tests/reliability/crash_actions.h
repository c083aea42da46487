#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The actions the crash test interrupts, each a call of the program's core
// as its window makes it, on a shop of realistic size.
namespace crash {

// The key of every database the crash test makes.
QByteArray key();
// The shop's database in a folder.
QString shopDatabase(const QString& folder);
// Builds the shop every action starts from: members, goods, employees,
// departments and two years of sales, set up for the till.
void makeShop(const QString& path);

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
