#include "sales/bill_data.h"

namespace sales {

std::optional<Currency> ratioOf(const QString& ratioText)
{
    const int percent = ratioText.indexOf(u'%');
    const QString number = (percent < 0 ? ratioText : ratioText.left(percent)).trimmed();
    const std::optional<Currency> value = Currency::parse(number);
    if (!value)
        return std::nullopt;
    return *value / Currency::fromInt(100);
}

Currency discountedPrice(Currency price, std::optional<Currency> ratio)
{
    if (!ratio)
        return price.round2();
    return (price * (Currency::fromInt(1) - *ratio)).round2();
}

Currency lineAmount(Currency quantity, Currency price)
{
    return (quantity.round2() * price.round2()).round2();
}

Currency billTotal(const std::vector<QString>& amounts)
{
    Currency total;
    for (const QString& a : amounts)
        if (const std::optional<Currency> v = Currency::parse(a))
            total += *v;
    return total;
}

}  // namespace sales
