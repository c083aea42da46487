/*
 * Supplies the data side of the batch method window: the default criteria for a day, the full
 * member list, the member search and the warning text for the four number boxes. Each function
 * takes the database, keeps no state, and the two member queries trim code and name before
 * returning them.
 */
#include "masterdata/batch_methods_data.h"

#include "db/database.h"

namespace masterdata {

BatchCriteria defaultBatchCriteria(const QDate& today)
{
    // Every default date is built from the given day's year; for a day in year y, members joined
    // from 1 January of y-3 up to that day are included.
    const int y = today.year();
    BatchCriteria c;
    c.saleFrom = QDate(y, 1, 1);
    c.saleTo = today;
    c.joinFrom = QDate(y - 3, 1, 1);
    c.joinTo = today;
    c.birthFrom = QDate(y - 30, 1, 1);
    c.birthTo = QDate(y - 15, 12, 31);
    c.pointsFrom = Currency();
    c.pointsTo = Currency::fromInt(9999);
    c.amountFrom = Currency();
    c.amountTo = Currency::fromInt(999999);
    return c;
}

std::vector<MemberEntry> allMemberEntries(db::Database& db)
{
    std::vector<MemberEntry> out;
    auto st = db.prepare(QStringLiteral("SELECT 编码, 姓名 FROM 会员资料 ORDER BY rowid"));
    while (st.step())
        out.push_back({st.text(0).trimmed(), st.text(1).trimmed()});
    return out;
}

std::vector<MemberEntry> findBatchMembers(db::Database& db, const BatchCriteria& c)
{
    std::vector<MemberEntry> out;
    // The inner query totals 金额 per member over sales whose 销时 lies in the period, and HAVING
    // keeps totals inside the amount range. The outer WHERE then checks 生日, 入会 and 消费 (the
    // points). Every BETWEEN includes both ends.
    auto st = db.prepare(QStringLiteral(
        "SELECT s.编码, s.姓名 FROM 会员资料 s "
        "JOIN (SELECT 会员 FROM 商品销售 WHERE 销时 BETWEEN ? AND ? GROUP BY 会员 "
        "      HAVING sum(金额) BETWEEN ? AND ?) x ON x.会员 = s.编码 "
        "WHERE s.生日 BETWEEN ? AND ? AND s.入会 BETWEEN ? AND ? AND s.消费 BETWEEN ? AND ? "
        "ORDER BY s.编码"));
    // The binding order must follow the placeholders: sale dates, amount bounds, then birthday,
    // joining date and points.
    st.bindAll(c.saleFrom, c.saleTo, c.amountFrom, c.amountTo, c.birthFrom, c.birthTo, c.joinFrom, c.joinTo,
               c.pointsFrom, c.pointsTo);
    while (st.step())
        out.push_back({st.text(0).trimmed(), st.text(1).trimmed()});
    return out;
}

std::optional<QString> batchNumberMessage(BatchNumber box, const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Both unparsable text and a parsed negative value, such as "-5", fall through to the box's
    // warning.
    const auto value = Currency::parse(text);
    if (value && !value->isNegative())
        return std::nullopt;
    switch (box) {
    case BatchNumber::PointsFrom: return QStringLiteral("积点起始数量输入错误");
    case BatchNumber::PointsTo: return QStringLiteral("积点截止数量输入错误");
    case BatchNumber::AmountFrom: return QStringLiteral("消费起始数量输入错误");
    case BatchNumber::AmountTo: return QStringLiteral("消费截止数量输入错误");
    }
    // For the four listed boxes the switch has already returned.
    return std::nullopt;
}

}  // namespace masterdata
