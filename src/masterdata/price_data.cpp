/*
 * Checks typed selling prices and points per unit, gives each outcome the message its box shows,
 * lists the goods for the batch list and writes one price and points pair to many goods.
 * readAmount is the only check, and both the Enter messages and checkPriceAndPoints switch on its
 * result.
 */
#include "masterdata/price_data.h"

#include "db/database.h"

namespace masterdata {

AmountFault readAmount(const QString& text, Currency* value)
{
    // An empty result from money::typed counts as not numeric. Zero and negatives are refused
    // next, so "0.00" gives NotPositive rather than NotNumeric.
    const auto parsed = money::typed(text);
    if (!parsed)
        return AmountFault::NotNumeric;
    if (*parsed <= Currency())
        return AmountFault::NotPositive;
    // The value is written only on success, so on a refusal the caller's Currency keeps what it
    // held.
    if (value)
        *value = *parsed;
    return AmountFault::None;
}

QString priceEntryMessage(AmountFault fault)
{
    switch (fault) {
    case AmountFault::NotNumeric: return QStringLiteral("商品售价输入错误");
    case AmountFault::NotPositive: return QStringLiteral("商品售价不能小于或等于零");
    case AmountFault::None: break;
    }
    return {};
}

QString pointsEntryMessage(AmountFault fault)
{
    switch (fault) {
    case AmountFault::NotNumeric: return QStringLiteral("商品点数输入错误");
    case AmountFault::NotPositive: return QStringLiteral("商品点数不能小于或等于零");
    case AmountFault::None: break;
    }
    return {};
}

std::optional<PriceFailure> checkPriceAndPoints(const QString& price, const QString& points, PriceAndPoints& out)
{
    // The price is read first. If it fails, the points are never read and out.points is left as it
    // was. The points messages here name 单位商品点数, unlike the points box's own Enter message.
    switch (readAmount(price, &out.price)) {
    case AmountFault::NotNumeric: return PriceFailure{QStringLiteral("商品售价输入错误"), PriceBox::Price};
    case AmountFault::NotPositive: return PriceFailure{QStringLiteral("商品售价不能小于或等于零"), PriceBox::Price};
    case AmountFault::None: break;
    }
    switch (readAmount(points, &out.points)) {
    case AmountFault::NotNumeric: return PriceFailure{QStringLiteral("单位商品点数输入错误"), PriceBox::Points};
    case AmountFault::NotPositive: return PriceFailure{QStringLiteral("单位商品点数不能小于或等于零"), PriceBox::Points};
    case AmountFault::None: break;
    }
    return std::nullopt;
}

std::vector<PriceListEntry> priceListEntries(db::Database& db)
{
    std::vector<PriceListEntry> entries;
    auto st = db.prepare(QStringLiteral("SELECT 编码, 名称, 规格, 产地 FROM 商品资料 ORDER BY 编码"));
    while (st.step()) {
        const QString code = st.text(0);
        // Each column is trimmed before joining, so padded cells do not leave runs of blanks in
        // the shown text. The entry keeps the untrimmed code so the update's WHERE can match the
        // stored value.
        const QStringList parts{code.trimmed(), st.text(1).trimmed(), st.text(2).trimmed(), st.text(3).trimmed()};
        entries.push_back({code, parts.join(u' ')});
    }
    return entries;
}

void setPriceAndPoints(db::Database& db, const QStringList& codes, const PriceAndPoints& values)
{
    // The transaction wraps every code's update, so an error thrown before commit leaves none of
    // them applied.
    db::Transaction tx(db);
    auto st = db.prepare(QStringLiteral("UPDATE 商品资料 SET 点数 = ?, 售价 = ? WHERE 编码 = ?"));
    for (const QString& code : codes) {
        st.bindAll(values.points, values.price, code);
        st.exec();
        // The one prepared statement is reused for each code. Resetting it after each run lets the
        // next bindAll take effect.
        st.reset();
    }
    tx.commit();
}

}  // namespace masterdata
