#pragma once

#include "db/currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace masterdata {

// One row of 折价类型: a way for members to buy or pay in.
struct Method {
    QString code;         // 编码, "0000" … "9999"
    QString name;         // 类型, unique
    Currency ratio;       // 比例 as a fraction: 0.11 for 11 %
    QString description;  // 说明, " " when empty
    int use = 1;          // 用途: 1 消费 (sale), 0 充值 (top-up)
};

// The ratio a whole percentage of the lists stands for: 11 → 0.11, exactly.
Currency ratioFromPercent(int percent);
// The percentage the method window shows for a stored ratio: 0.11 → "11".
QString percentText(Currency ratio);

// The method window's check of its entry: trims both texts in place; a name of two or
// more characters passes, and an empty description then becomes " ".
bool checkMethodName(QString& name, QString& description);

// Every method name in the order the methods were entered.
QStringList methodNames(db::Database& db);
int methodCount(db::Database& db);
std::optional<Method> findMethodByName(db::Database& db, const QString& name);

// The lowest of "0000" … "9999" no method holds; empty when all are taken.
QString freeMethodCode(db::Database& db);
// Adds the method under the lowest free code and returns that code; when
// every code is taken nothing is added and the result is empty.
QString addMethod(db::Database& db, const Method& m);
// Sets ratio, description and use of the method named m.name (the name
// itself cannot change); false when no method has that name.
bool updateMethod(db::Database& db, const Method& m);
// Members' own rows for the method stay; their method then reads as " ".
void deleteMethod(db::Database& db, const QString& code);

// One line of a member's methods as the member discount grid shows it.
struct MemberMethodRow {
    QString method;  // method name
    QString ratio;   // whole percent with "%": "11%"
    QString note;
};

// The member's rows of 折价会员 in the order they were saved.
std::vector<MemberMethodRow> memberMethodRows(db::Database& db, const QString& memberCode);

// A ratio cell ("11%", " 9.5% ") as the stored fraction; nothing for a cell
// that holds no number before its last character.
std::optional<Currency> ratioFromCell(const QString& cell);

// Replaces the member's rows with the grid's leading complete rows (a row
// without a method or a ratio ends them), all or nothing. A method name
// no longer known is stored under the code " ". Returns the rows written.
int saveMemberMethods(db::Database& db, const QString& memberCode, const std::vector<MemberMethodRow>& grid);
// The same rows for every member given, all members in one transaction:
// each member's rows are replaced, not added to. Returns the rows written
// per member.
int assignMethods(db::Database& db, const QStringList& members, const std::vector<MemberMethodRow>& grid);

}  // namespace masterdata
