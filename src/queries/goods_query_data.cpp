/*
 * Checks the goods query's typed criteria and turns them into conditions and sort choices, with no
 * widgets involved. checkGoodsQuery trims the texts in place and applies priceBoundMessage to each
 * bound; goodsQueryCriteria expects texts that have already passed that check.
 */
#include "queries/goods_query_data.h"

#include "db/currency.h"

namespace queries {

std::optional<QString> priceBoundMessage(const QString& text)
{
    const std::optional<Currency> price = Currency::parse(text);
    // Text that does not parse as an amount is refused first. Zero is accepted; only a negative
    // amount gets the second message.
    if (!price)
        return QStringLiteral("商品售价输入错误");
    if (price->isNegative())
        return QStringLiteral("商品售价不能小于零");
    return std::nullopt;
}

std::optional<GoodsQueryFailure> checkGoodsQuery(GoodsQueryTexts& t)
{
    for (QString* s : {&t.code, &t.name, &t.category, &t.guige, &t.origin, &t.use, &t.lowPrice, &t.highPrice})
        *s = s->trimmed();
    if (auto message = priceBoundMessage(t.lowPrice))
        return GoodsQueryFailure{*message, GoodsQueryField::LowPrice};
    if (auto message = priceBoundMessage(t.highPrice))
        return GoodsQueryFailure{*message, GoodsQueryField::HighPrice};
    const bool noText = t.code.isEmpty() && t.name.isEmpty() && t.category.isEmpty() && t.guige.isEmpty() &&
                        t.origin.isEmpty() && t.use.isEmpty();
    // Both dereferences rely on the two bounds having parsed, which the earlier returns guarantee.
    // With no text criterion, bounds of 0.00 to 0.00 count as no criterion at all, while any
    // nonzero bound is enough on its own.
    if (noText && Currency::parse(t.lowPrice)->isZero() && Currency::parse(t.highPrice)->isZero())
        return GoodsQueryFailure{QStringLiteral("请输入查询条件"), GoodsQueryField::Code};
    return std::nullopt;
}

ui::Criteria goodsQueryCriteria(const GoodsQueryTexts& t)
{
    ui::Criteria c;
    c.like(QStringLiteral("编码"), t.code)
        .like(QStringLiteral("名称"), t.name)
        .like(QStringLiteral("类别"), t.category)
        .like(QStringLiteral("规格"), t.guige)
        .like(QStringLiteral("产地"), t.origin)
        .amountRange(QStringLiteral("售价"), Currency::parse(t.lowPrice).value_or(Currency()),
                     Currency::parse(t.highPrice).value_or(Currency()))
        .like(QStringLiteral("用途"), t.use);
    return c;
}

const ui::SortChoices& goodsQuerySorts()
{
    // This is a function-local static, so it is built once, on the first call.
    static const ui::SortChoices sorts = {
        {QStringLiteral("商品编码"), QStringLiteral("编码"), ui::Collation::Stored},
        {QStringLiteral("商品名称"), QStringLiteral("名称"), ui::Collation::Pinyin},
        {QStringLiteral("商品产地"), QStringLiteral("产地"), ui::Collation::Pinyin},
        {QStringLiteral("商品售价"), QStringLiteral("售价"), ui::Collation::Stored},
    };
    return sorts;
}

}  // namespace queries
