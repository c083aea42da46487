#pragma once

#include "db/currency.h"

#include <QString>

#include <optional>

namespace db {

class Database;

// The small lookups and checks many windows share. These functions only
// decide; showing the message is the caller's part
// (ui/lookups.h). All throw db::Error.
namespace lookup {

// Code-to-name and name-to-code lookups.
enum class Key {
    BmCode,  // department name → code
    BmName,  // department code → name
    YgCode,  // employee name → code
    YgName,  // employee code → name
    HyCode,  // member name → code
    HyName,  // member code → name
    SpCode,  // goods name → code
    SpName,  // goods code → name
};

// The first match of the (already trimmed) value, or nothing.
std::optional<QString> find(Database& db, Key key, const QString& value);
// What the operator is told when nothing matches.
QString notFoundMessage(Key key);

// Consumption methods (折价, "ZheJia"): the discount ratio of a method name
// as a whole percent text ("95%", "0%" when unknown), a method's code by
// name and its name by code (" " when unknown).
QString FindZheJiaBl(Database& db, const QString& name);
QString FindZheJiaCode(Database& db, const QString& name);
QString FindZheJiaName(Database& db, const QString& code);
// A stored ratio as shown everywhere: 0.95 → "95%", 0.115 → "11.5%".
QString ratioText(Currency ratio);

// A member's credit level in upper case, " " when the member is unknown.
QString FindHyDj(Database& db, const QString& code);
// A member's signed balance: deposits minus withdrawals over his fund rows.
Currency balance(Database& db, const QString& code);
// The balance split into its credit part (资金, "ZiJin") and its debt part
// (欠款, "QianKuan"); at most one of the two is not "0.00".
QString FindHyZiJin(Database& db, const QString& code);
QString FindHyQianKuan(Database& db, const QString& code);

// Prerequisite checks: a command refuses to run while its table is empty.
enum class Check { Hyzl, Ygzl, Spzl, Xsbm, Zjlx, Ywbm, Xffs };
// The refusal message, or nothing when the table holds rows.
std::optional<QString> checkMessage(Database& db, Check check);

}  // namespace lookup

// Four-digit codes for departments and methods: 7 → "0007", 4200 → "4200";
// 10000 and above → "" (no code left).
QString PadCode(int n);

// The lowest four-digit code ("0000" … "9999") not yet in the 编码 column
// of a table (销售部门, 折价类型), or nothing when all are taken. The table
// name comes from the caller's code, never from input.
std::optional<QString> lowestFreeCode(Database& db, const QString& table);

// The code at the front of a list entry "code name": trims the text in
// place and returns up to ten characters before the first blank.
QString LeadingCode(QString& text);

}  // namespace db
