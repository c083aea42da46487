#pragma once

#include "db/currency.h"

#include <QString>

#include <functional>
#include <vector>

namespace db {
class Database;
}

namespace maintenance {

// What one table held when it was moved: its rows and the sum of each of
// its money and number columns, for the operator to hold against the shop.
struct TableTally {
    QString table;
    qint64 rows = 0;
    struct Sum {
        QString column;
        std::int64_t units = 0;  // ten-thousandths for money, as stored
        bool money = false;
    };
    std::vector<Sum> sums;
};

// Copies the shop from one database to another — the encrypted file to a
// server, or a server to a new file — in one transaction on the target:
// every stored table with every row in its stored order (row numbers kept).
// Before committing, every row is read back from both sides and compared
// field by field, so the target holds the shop exactly or nothing at all.
// The target must hold none of the shop's rows. `progress` hears of the
// percent done. Throws db::Error.
std::vector<TableTally> copyShop(db::Database& from, db::Database& to, const std::function<void(int percent)>& progress = {});

// The shop of `from` into a new encrypted file, e.g. a branch's: refuses a
// file that exists; the new file goes again when the copy fails.
std::vector<TableTally> copyToNewFile(db::Database& from, const QString& newFile, const QByteArray& key,
                                      const std::function<void(int percent)>& progress = {});

// One line per table: "会员资料：2000 行，消费合计 …".
QString tallyText(const std::vector<TableTally>& tallies);

}  // namespace maintenance
