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

// Three period queries over the posted sales: revenue per goods item,
// one row per bill with its totals, and sales per employee.
namespace queries {

// 商品销售情况: per goods name (namesakes add up), the amount sold in the
// period, at one department (its code) or, with an empty code, at all;
// then the total row "合   计". Empty when nothing was sold. `orderBy`
// from salesByGoodsSorts().
std::vector<QStringList> salesByGoodsRows(db::Database& db, const QDate& from, const QDate& to,
                                          const QString& department, const QString& orderBy);
QString salesByGoodsSql(bool oneDepartment, const QString& orderBy);
const ui::SortChoices& salesByGoodsSorts();
const ui::ExportLayout& salesByGoodsExportLayout();

// 商品销售收款: one row per bill (per distinct date, member and employee of
// its lines): row number, bill, date, department, method, total, balance
// before and after, arrears, receivable, received, member, employee; then
// the total row of 合计, 应收 and 实收. Empty when nothing was sold.
std::vector<QStringList> billCollectionRows(db::Database& db, const QDate& from, const QDate& to,
                                            const QString& orderBy);
QString billCollectionSql(const QString& orderBy);
const ui::SortChoices& billCollectionSorts();
ui::ExportLayout billCollectionExportLayout(const QDate& from, const QDate& to);

// 员工业绩: per employee name (namesakes add up) whose name contains the
// text (any, when empty), the amount sold in the period when it lies in
// [lower, upper]: row number, name, amount. `orderBy` from
// employeePerformanceSorts().
std::vector<QStringList> employeePerformanceRows(db::Database& db, const QDate& from, const QDate& to,
                                                 const QString& name, Currency lower, Currency upper,
                                                 const QString& orderBy);
QString employeePerformanceSql(bool byName, const QString& orderBy);
const ui::SortChoices& employeePerformanceSorts();
const ui::ExportLayout& employeePerformanceExportLayout();

}  // namespace queries
