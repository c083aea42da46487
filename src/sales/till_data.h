#pragma once

#include "db/currency.h"
#include "ui/criteria.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// What the till reads besides the sale itself: its lists, the goods price
// for re-pricing, the recent-consumption check and a posted bill. All
// throw db::Error.
namespace sales {

// The consumption methods a sale may use (用途 = 1), in Chinese order.
QStringList saleMethodNames(db::Database& db);

// The member list: 编码, 姓名, 电话, 地址 of every member, trimmed, by code.
std::vector<QStringList> memberListRows(db::Database& db);

// The goods list: 编码, 名称, 规格, 单位 trimmed and the selling price as
// "###,##0.00", by code.
std::vector<QStringList> goodsListRows(db::Database& db);

// The selling price of a goods item; zero when the code is empty or unknown.
Currency goodsPrice(db::Database& db, const QString& code);

// True when the member has sale lines from the first day of the month three
// months before `today` up to `today`.
bool hasRecentSales(db::Database& db, const QString& member, const QDate& today);

// The member's sale lines of that period, as the three-month window lists
// them: date, goods name, 规格, unit, quantity, list price, price sold,
// amount, department name (empty when the department is gone); sorted by
// one of recentSaleSorts(), by 部门 when the key is none of them.
std::vector<QStringList> recentSaleRows(db::Database& db, const QString& member, const QDate& today,
                                        const QString& sortKey, bool descending);
const ui::SortChoices& recentSaleSorts();

// A posted bill as the till shows it again.
struct PostedLine {
    QString goods;  // 商品 code
    QString name;   // blank when the goods item is gone
    QString guige;
    QString unit;
    Currency quantity;
    Currency price;
    Currency amount;
};
struct PostedBill {
    QString remark;  // 摘要
    QString method;  // 方式: the method code
    QString ratio;   // 比例 as shown
    Currency receivable, received, total, balanceBefore, balanceAfter, arrearsBefore;
    QDate date;  // of its lines
    QString member;
    QString employee;  // code
    std::vector<PostedLine> lines;
};
enum class BillLookup { Found, NoBill, NoLines };
// The bill by number and department code; `bill` is filled when Found.
BillLookup findPostedBill(db::Database& db, const QString& number, const QString& department, PostedBill& bill);

}  // namespace sales
