#pragma once

#include <QDate>

namespace db {
class Database;
}

// Deleting what is older than a cut-off date: sales, pre-orders, contacts.
// Master data, fund movements and rebates are never touched, and the
// members' points stay as stored.
namespace maintenance {

// Three years back: 1 January of (this year − 3).
QDate defaultCutoff(const QDate& today);
// Nothing of the last year may go: the cut-off is at most today − 1 year.
bool cutoffAllowed(const QDate& cutoff, const QDate& today);

struct PurgeChoice {
    bool sales = false;      // sale lines before the cut-off and the bill headers of their numbers
    bool preorders = false;  // pre-orders delivered before it
    bool contacts = false;   // contacts dated before it
};
// Rows on the cut-off date stay. One transaction: everything chosen goes,
// or nothing does. Throws db::Error.
void purgeBefore(db::Database& db, const QDate& cutoff, const PurgeChoice& choice);
// Gives the freed pages back to the file system.
void compact(db::Database& db);

}  // namespace maintenance
