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

// Pre-orders (销售订单): goods a member ordered for a delivery date, one per
// order number and department.
namespace sales {

// The first free order number of the month in the department:
// "XSDD" + yyyy-MM + "/" + four digits, "0000" first; empty when all are
// taken. Throws db::Error.
QString nextOrderNumber(db::Database& db, const QDate& today, const QString& department);

// Which pre-order a listed row is: each department numbers its own orders,
// so the number alone does not say. Codes, not the names the grid shows.
struct PreorderKey {
    QString number;
    QString department;  // code
    QString member;      // code
};
// The grid's rows and, row for row, the pre-order each one is.
struct PreorderList {
    std::vector<QStringList> rows;
    std::vector<PreorderKey> keys;
};

// The list's sort keys, as the key list names them.
QStringList preorderSortKeys();
// The pre-orders registered from the first day of the previous month to
// today, by the key (a name from preorderSortKeys()): row number, number,
// department, order date, delivery date, member, goods, quantity, employee,
// state. Orders whose department, member, goods or employee is gone are
// left out.
PreorderList preorderRows(db::Database& db, const QDate& today, const QString& sortKey, bool descending);

// A pre-order as the window's fields show it: the names, and the codes the
// fields keep behind them.
struct PreorderView {
    QString number, department;
    QDate ordered, delivery;
    QString member, goods;
    Currency quantity;
    QString employee;
    bool done = false;
    QString departmentCode, memberCode, goodsCode;
};
std::optional<PreorderView> findPreorder(db::Database& db, const QString& number, const QString& departmentCode);

// The window's fields when 保存, 修改 or 删除 is pressed.
struct PreorderEntry {
    QString number;
    QString department;  // name, for the checks
    QString departmentCode;
    QDate ordered, delivery;
    QString member;      // name
    QString memberCode;  // the member picked or loaded, while the name still is his
    QString goods;       // name
    QString goodsCode;   // the goods picked or loaded, likewise
    QString quantity;
    QString employee;    // name
    bool done = false;
    // The number is the one the window proposed for numberDay (the lowest
    // free one), not one typed: when another till stored it meanwhile, a
    // new order takes the next free one.
    bool numberProposed = false;
    QDate numberDay;
};
enum class PreorderField { Number, Department, OrderDate, Quantity };
struct PreorderFailure {
    QString message;
    PreorderField field;
    int select = -1;
};
// The checks before a write; trims the texts in place. A delete needs no
// quantity.
std::optional<PreorderFailure> checkPreorder(PreorderEntry& e, bool withQuantity = true);

enum class PreorderOutcome {
    Written,
    Exists,         // 保存 of a number the department has
    Missing,        // 修改 or 删除 of one it has not
    UnknownMember,  // a name the lookups cannot resolve: nothing written
    AmbiguousMember,  // a name typed anew that several members have: to be picked
    UnknownGoods,
    UnknownEmployee,
    UnknownDepartment,
};
// Correct (the pre-order query's change) writes all but the order date.
enum class PreorderWrite { Insert, Update, Delete, Correct };
// Resolves the names and writes, in one transaction. The department is
// its code. The member and goods keep their codes while the names shown are
// still theirs; a name typed anew is looked up. Throws db::Error.
// `storedNumber` receives the number a new order is stored under.
PreorderOutcome writePreorder(db::Database& db, const PreorderEntry& e, PreorderWrite what,
                              QString* storedNumber = nullptr);

// 会员预订商品查询: the pre-orders delivered in [from, to] whose texts contain
// the ones given (an empty text matches any), whose quantity lies in
// [fewest, most] and whose completion is `done`; orders whose member,
// goods, employee or department is gone are left out.
struct PreorderQuery {
    QDate from, to;
    QString number, member, employee, department, goods;
    Currency fewest, most;
    bool done = false;
};
// Row number, delivery date, member, goods, quantity, number, department,
// employee. `orderBy` from preorderQuerySorts().
PreorderList preorderQueryRows(db::Database& db, const PreorderQuery& q, const QString& orderBy);
const ui::SortChoices& preorderQuerySorts();
// Every order number once, in order, for the number list button.
std::vector<QStringList> preorderNumbers(db::Database& db);
const ui::ExportLayout& preorderQueryExportLayout();

}  // namespace sales
