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

// A rebate for a member's points: his points are set to a new value, the
// date is stored in his record, and the rebate is described in 积点返利.
namespace sales {

// A member whose points reach the threshold, as the rebate list shows him.
struct RebateCandidate {
    QString code;
    QString entry;  // "code name sex"
};
// Members with at least `threshold` points, by code. Throws db::Error.
std::vector<RebateCandidate> rebateCandidates(db::Database& db, Currency threshold);

// Every member code, for the code list.
QStringList memberCodes(db::Database& db);

// The rebate's own checks, in the window's order: the new points and the
// description, then the date.
enum class RebateField { Points, Description, Date };
struct RebateFailure {
    QString message;
    RebateField field;
};
std::optional<RebateFailure> rebateFailure(const QString& points, const QString& description, const QDate& date,
                                           const QDate& today);

struct Rebate {
    QStringList members;
    Currency points;      // the new 消费
    QDate date;           // 返利时间, the key of 积点返利
    QDate stamp;          // what 会员资料.时间 gets
    QString description;  // 说明
};
// Applies the rebate to every member in one transaction. A member who has a
// rebate on that date already stops it: nothing is written and the members
// concerned are returned. Throws db::Error, having written nothing.
QStringList applyRebate(db::Database& db, const Rebate& r);

}  // namespace sales
