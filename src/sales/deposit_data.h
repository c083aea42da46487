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

// Money a member pays into his stored-value account (存款) or takes back
// (退款): one row of 会员资金 each. His balance everywhere is the sum of
// 增加 − 减少 of his rows.
namespace sales {

inline const QString kDeposit = QStringLiteral("存款");
inline const QString kRefund = QStringLiteral("退款");

// The members holding a stored-value card (a method whose 用途 is 0), code
// and name, once each, by code.
std::vector<QStringList> cardMembers(db::Database& db);

// The deposit window's fields when 保存 is pressed.
struct DepositEntry {
    QString member;     // 会员编码
    QString name;       // 会员名称 as looked up
    QDate date;         // 存款时间
    QString direction;  // 存款 or 退款
    QString amount;     // as typed
};
enum class DepositField { Member, Date, Amount, Direction };
struct DepositFailure {
    QString message;
    DepositField field;
    int select = -1;  // characters to select from the start; -1 all
};
// The save checks in the window's order; trims the texts in place.
std::optional<DepositFailure> checkDeposit(DepositEntry& e, const QDate& today);

enum class DepositOutcome { Saved, AlreadySaved, UnknownMember, RefundExceedsBalance };
// Writes the movement, the member's row locked and his balance read inside
// the same transaction: a refund may not take it below zero, also while
// another till posts for him. With a posting id (the same for every attempt
// at one entry), an attempt whose COMMIT arrived although its answer did
// not is not written again: AlreadySaved. Throws db::Error.
DepositOutcome saveDeposit(db::Database& db, const QString& member, const QDate& date, const QString& direction,
                           Currency amount, const QString& postingId = {});

}  // namespace sales
