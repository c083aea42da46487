#pragma once

#include "db/currency.h"

#include <QString>

#include <optional>
#include <vector>

// The bill lines of the till without their grid: prices after the
// discount, line amounts and the total, all from the two-decimal values the
// grid shows, so that what is stored is what the operator saw.
namespace sales {

// The most lines one bill holds.
inline constexpr int kMaxBillLines = 50;

// The discount ratio of the ratio box: the number before "%" as a
// fraction ("10%" → 0.10); nothing when the box holds none.
std::optional<Currency> ratioOf(const QString& ratioText);

// A selling price after the discount ratio r: price × (1 − r), two decimals.
// Without a ratio the price itself, two decimals.
Currency discountedPrice(Currency price, std::optional<Currency> ratio);

// The amount of a line: quantity × price as shown, two decimals.
Currency lineAmount(Currency quantity, Currency price);

// The sale total: the sum of the line amounts as shown; a cell that is no
// amount counts nothing.
Currency billTotal(const std::vector<QString>& amounts);

}  // namespace sales
