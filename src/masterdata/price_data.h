#pragma once

#include "db/currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// Selling prices and points per unit of goods, set one item at a time or
// for many at once.
namespace masterdata {

// A typed price or points value must be a number greater than zero.
enum class AmountFault { None, NotNumeric, NotPositive };
AmountFault readAmount(const QString& text, Currency* value = nullptr);

// The messages of Enter in the price box and in the points box.
QString priceEntryMessage(AmountFault fault);
QString pointsEntryMessage(AmountFault fault);

enum class PriceBox { Price, Points };
struct PriceFailure {
    QString message;
    PriceBox box;
};
struct PriceAndPoints {
    Currency price;
    Currency points;
};

// The checks of 修改 and 批量修改, in their order: the price, then the
// points. On success `out` holds both values.
std::optional<PriceFailure> checkPriceAndPoints(const QString& price, const QString& points, PriceAndPoints& out);

// One entry of the goods list: the code it stands for and the text shown,
// code, name, 规格 and origin joined by blanks.
struct PriceListEntry {
    QString code;
    QString text;
};
std::vector<PriceListEntry> priceListEntries(db::Database& db);

// Gives every listed goods item the price and points, all or none. Codes
// that match no goods change nothing.
void setPriceAndPoints(db::Database& db, const QStringList& codes, const PriceAndPoints& values);

}  // namespace masterdata
