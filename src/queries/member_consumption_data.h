#pragma once

#include "db/currency.h"
#include "ui/criteria.h"
#include "ui/export.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// What members bought: the members whose purchases in a period (and at a
// sales point) fall into an amount range, and one member's lines.
namespace queries {

struct ConsumptionCriteria {
    QString name;        // a fragment of the member's name; empty: any
    QString department;  // a department code; empty: every department
    QDate from, to;
    Currency lower, upper;
};

// Members (code, name) whose total of the period lies in the range, by code.
std::vector<QStringList> consumptionMembers(db::Database& db, const ConsumptionCriteria& c);
// True when the member's total of the period over every department lies in
// the range.
bool memberInRange(db::Database& db, const QString& member, const ConsumptionCriteria& c);
// The member's lines of the period (at the department, when one is given):
// row number, department name, date, goods, 规格, unit, quantity,
// list price, price, amount, method; then a total row ("　合计", the amount
// total). Empty when there is no line. `orderBy` from consumptionSorts().
std::vector<QStringList> memberLines(db::Database& db, const QString& member, const ConsumptionCriteria& c,
                                     const QString& orderBy);
const ui::SortChoices& consumptionSorts();
ui::ExportLayout memberLinesExportLayout(const QString& memberName, const QDate& from, const QDate& to);

}  // namespace queries
