#pragma once

#include "db/currency.h"
#include "sales/sale_data.h"

#include <QString>

#include <algorithm>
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

// One line of the bill on the till. Quantity, price and amount are kept at
// the two decimals the grid shows; a cell not filled yet holds nothing.
struct TillLine {
    QString code;  // the goods behind the line
    QString name;
    QString guige;
    QString unit;
    std::optional<Currency> quantity;
    std::optional<Currency> price;
    std::optional<Currency> amount;
    bool hasGoods() const { return !name.trimmed().isEmpty(); }
};

// The lines of the bill on the till, numbered from 1 as the grid shows
// them. Every amount is derived here from the quantity and price as shown;
// the window renders the lines and never reads them back.
class TillLines {
public:
    int count() const { return int(m_lines.size()); }
    const TillLine& line(int n) const { return m_lines.at(size_t(n - 1)); }
    // Lines added are empty; lines cut off are gone with their codes.
    void resize(int n) { m_lines.resize(size_t(std::max(n, 0))); }
    void setLine(int n, TillLine line) { m_lines.at(size_t(n - 1)) = std::move(line); }
    void clearName(int n) { m_lines.at(size_t(n - 1)).name.clear(); }

    // The goods picked for a line, at its discounted price; an amount the
    // line shows follows the new price.
    void setGoods(int n, const QString& code, const QString& name, const QString& guige, const QString& unit,
                  Currency price);
    // A typed quantity; an amount already shown follows it.
    void setQuantity(int n, Currency quantity);
    // A typed price: the amount is quantity × price.
    void setPrice(int n, Currency price);
    // A price from re-pricing: the amount follows where there is a quantity.
    void reprice(int n, Currency price);

    // The sum of the amounts shown.
    Currency total() const;
    // The lines as the check before posting reads them.
    std::vector<BillLineCells> cells() const;
    // The lines a posted sale writes.
    std::vector<SaleLine> saleLines() const;

private:
    std::vector<TillLine> m_lines;
};

}  // namespace sales
