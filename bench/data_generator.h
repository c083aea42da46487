#pragma once

#include "sales/sale_data.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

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

// The shop the benchmarks measure on: 100,000 members, 1,000,000 sale lines.
inline constexpr ShopSize kLargeShop{100000, 200, 20, 5, 1000000};

// Fills an empty database with made-up but realistic rows: Chinese names,
// codes, telephones, addresses, prices; sale lines spread over two years
// (2025 and 2026), three to a bill, dated by the day alone as the till
// stores them and written in the order of their days, with the bills'
// headers (consumption methods 0000 cash and 0001 account, which setUpShop
// adds) and the members' fund movements; pre-orders and member contacts
// around today. The same size always gives the same rows. Large shops are
// written in several transactions: a failure part-way leaves the rows
// written before it.
void generateShop(db::Database& db, const ShopSize& size);

// The shop a benchmark measures on: kLargeShop, or with
// CHENGJI_BENCH_SALES=N that many sale lines and a tenth as many members
// (3000000 for the shop of years).
ShopSize benchShopSize();

// The benchmarks' own database key.
inline constexpr char kShopKey[] = "bench-key";

// A new database in `dir` (the benchmarks' own key), filled by
// generateShop, and opened again as the program opens a shop.
std::unique_ptr<db::Database> generatedShop(const QString& dir, const ShopSize& size);

// What a newcomer needs to log straight in: an administrator with this
// name and password, the system parameters, the shop's own data and two
// consumption methods (a sale and a top-up one).
void setUpShop(db::Database& db, const QString& administrator, const QString& password);

// Sets a sale's amounts from its lines as the till does, on the member's
// account as it stands now, paid in full.
void payInFull(db::Database& db, sales::Sale& s);

// A cash sale (method 0000, no discount) of these lines for a member, in
// department 0001 by employee Y0001, paid in full, under the day's next
// free bill number: the sale as the till posts it.
sales::Sale tillSale(db::Database& db, const QString& member, const QDate& date, std::vector<sales::SaleLine> lines);

}  // namespace bench
