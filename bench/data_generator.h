#pragma once

#include <QString>

namespace db {
class Database;
}

namespace bench {

// How much of a shop to make up.
struct ShopSize {
    int members = 1000;
    int goods = 200;
    int employees = 20;
    int departments = 5;
    int saleLines = 0;
};

// Fills an empty database with made-up but realistic rows: Chinese names,
// codes, telephones, addresses, prices; sale lines spread over the last
// two years. The same size always gives the same rows.
void generateShop(db::Database& db, const ShopSize& size);

}  // namespace bench
