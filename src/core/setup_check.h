#pragma once

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace core {

// The four set-up tables the exit command insists on, in its order, with
// the message and the window that fills each.
struct SetupGap {
    QString table;
    QString message;
    QString window;
};

// The first set-up table that is still empty, or nothing when all four hold
// rows. Throws db::Error.
std::optional<SetupGap> firstSetupGap(db::Database& db);

// True when at least one operator account exists.
bool hasOperators(db::Database& db);

}  // namespace core
