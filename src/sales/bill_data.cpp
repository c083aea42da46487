/*
 * Works out the bill's money from the two-decimal values the grid shows: the discount ratio is
 * parsed from its box, prices are discounted, line amounts are multiplied and the cells are
 * summed. TillLines holds the lines of one bill and recomputes a line's amount whenever its goods,
 * quantity or price change, so that the amount never lags behind what the grid shows. Every
 * per-line call takes a 1-based line number and reaches the vector through at(), so a number
 * outside 1..count() throws std::out_of_range. cells and saleLines read the same lines, once for
 * the pre-posting check and once for the sale written.
 */
#include "sales/bill_data.h"

namespace sales {

std::optional<Currency> ratioOf(const QString& ratioText)
{
    // Only the text before the first "%" counts, and with no "%" the whole box is parsed, so "10"
    // and "10 %" both give 0.10.
    const int percent = ratioText.indexOf(u'%');
    const QString number = (percent < 0 ? ratioText : ratioText.left(percent)).trimmed();
    const std::optional<Currency> value = Currency::parse(number);
    if (!value)
        return std::nullopt;
    // A failed parse gives nothing above; otherwise the number becomes a fraction, e.g. 12.5 →
    // 0.125.
    return *value / Currency::fromInt(100);
}

Currency discountedPrice(Currency price, std::optional<Currency> ratio)
{
    if (!ratio)
        return price.round2();
    // E.g. 19.99 at ratio 0.10 gives 19.99 × 0.90 = 17.991 before round2.
    return (price * (Currency::fromInt(1) - *ratio)).round2();
}

Currency lineAmount(Currency quantity, Currency price)
{
    // Both factors are rounded first, so the product is that of the cells shown and not of any
    // longer values behind them.
    return (quantity.round2() * price.round2()).round2();
}

Currency billTotal(const std::vector<QString>& amounts)
{
    Currency total;
    // A cell that does not parse, an empty one included, is skipped rather than failing the total.
    for (const QString& a : amounts)
        if (const std::optional<Currency> v = Currency::parse(a))
            total += *v;
    return total;
}

void TillLines::setGoods(int n, const QString& code, const QString& name, const QString& guige,
                         const QString& unit, Currency price)
{
    TillLine& l = m_lines.at(size_t(n - 1));
    l.code = code.trimmed();
    l.name = name.trimmed();
    l.guige = guige.trimmed();
    l.unit = unit.trimmed();
    l.price = price.round2();
    // Other goods on a line that has its amount: the amount is theirs now.
    if (l.amount)
        l.amount = lineAmount(l.quantity.value_or(Currency()), *l.price);
}

void TillLines::setQuantity(int n, Currency quantity)
{
    TillLine& l = m_lines.at(size_t(n - 1));
    l.quantity = quantity.round2();
    // A quantity corrected without confirming the price again: the amount
    // shown must not stay that of the old quantity.
    if (l.amount)
        l.amount = lineAmount(*l.quantity, l.price.value_or(Currency()));
}

void TillLines::setPrice(int n, Currency price)
{
    TillLine& l = m_lines.at(size_t(n - 1));
    l.price = price.round2();
    // Unlike setQuantity, the amount is always set here, even with no quantity, in which case it
    // is zero.
    l.amount = lineAmount(l.quantity.value_or(Currency()), *l.price);
}

void TillLines::reprice(int n, Currency price)
{
    TillLine& l = m_lines.at(size_t(n - 1));
    l.price = price.round2();
    // Without a quantity the amount is left as it was, filled or not.
    if (l.quantity)
        l.amount = lineAmount(*l.quantity, *l.price);
}

Currency TillLines::total() const
{
    Currency total;
    for (const TillLine& l : m_lines)
        total += l.amount.value_or(Currency());
    return total;
}

std::vector<BillLineCells> TillLines::cells() const
{
    // A cell not filled yet becomes empty text, never "0.00".
    auto text = [](const std::optional<Currency>& v) { return v ? v->format(money::kGroupedShort) : QString(); };
    std::vector<BillLineCells> cells;
    cells.reserve(m_lines.size());
    for (const TillLine& l : m_lines)
        cells.push_back({l.name, text(l.quantity), text(l.price), text(l.amount)});
    return cells;
}

std::vector<SaleLine> TillLines::saleLines() const
{
    std::vector<SaleLine> lines;
    lines.reserve(m_lines.size());
    for (const TillLine& l : m_lines)
        lines.push_back({l.code, l.quantity.value_or(Currency()), l.price.value_or(Currency()),
                         l.amount.value_or(Currency())});
    return lines;
}

}  // namespace sales
