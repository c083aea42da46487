#pragma once

#include "db/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// The members the batch method window can give the same consumption
// methods: all of them, or those picked by birthday, joining date, points
// and what they spent in a period.
namespace masterdata {

struct BatchCriteria {
    QDate saleFrom, saleTo;    // 消费时间: the period of the amount spent
    QDate joinFrom, joinTo;    // 加盟时间: 入会
    QDate birthFrom, birthTo;  // 出生时间: 生日
    Currency pointsFrom, pointsTo;  // 消费积点
    Currency amountFrom, amountTo;  // 消费金额 in the period
};

// The window's defaults for a day: this year's sales, members joined since
// 1 January three years back, born from 30 to 15 years back, any points
// up to 9,999 and any amount up to 999,999.
BatchCriteria defaultBatchCriteria(const QDate& today);

struct MemberEntry {
    QString code;
    QString name;
};

// Every member (code and name, trimmed), in the order they were entered.
std::vector<MemberEntry> allMemberEntries(db::Database& db);

// The members within every criterion, by code. A member without a sale
// in the period is never found, whatever the amount range.
std::vector<MemberEntry> findBatchMembers(db::Database& db, const BatchCriteria& c);

// The four number boxes of the criteria.
enum class BatchNumber { PointsFrom, PointsTo, AmountFrom, AmountTo };
// Enter in a number box: the warning for a value that is not a number or
// is negative; nothing when it passes (an empty box stands for 0).
std::optional<QString> batchNumberMessage(BatchNumber box, const QString& text);

}  // namespace masterdata
