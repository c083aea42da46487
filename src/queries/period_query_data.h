#pragma once

#include "db/currency.h"
#include "ui/criteria.h"
#include "ui/export.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Database;
}

// Two period queries over all sales: each member's purchases per
// consumption method, and every sale line with its bill.
namespace queries {

// 会员消费金额查询: per member name and consumption method, the total of the
// period within the amount range: row number, name, method name, total.
// `orderBy` is a clause built from memberAmountSorts().
std::vector<QStringList> memberAmountRows(db::Database& db, const QDate& from, const QDate& to, Currency lower,
                                          Currency upper, const QString& orderBy);
const ui::SortChoices& memberAmountSorts();
// The statement behind it (dates and bounds bound in that order).
QString memberAmountSql(const QString& orderBy);
const ui::ExportLayout& memberAmountExportLayout();

// 销售明细查询: every sale line of the period whose bill, method,
// department, goods, member and employee exist, numbered, with a total row
// of the quantities and amounts.
std::vector<QStringList> salesDetailRows(db::Database& db, const QDate& from, const QDate& to,
                                         const QString& orderBy);
const ui::SortChoices& salesDetailSorts();
QString salesDetailSql(const QString& orderBy);
// The layout with the period line of the query.
ui::ExportLayout salesDetailExportLayout(const QDate& from, const QDate& to);

}  // namespace queries
