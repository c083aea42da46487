#pragma once

#include "db/currency.h"
#include "masterdata/record_store.h"
#include "ui/criteria.h"
#include "ui/export.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace masterdata {

// One row of 商品资料 as the goods window edits it. 售价 is shown but not
// edited here and 点数 not at all: the price window sets both.
struct GoodsRecord {
    QString code;      // 编码
    QString name;      // 名称
    QString category;  // 类别
    QString guige;     // 规格
    QString origin;    // 产地
    QString unit;      // 单位
    QString price;     // 售价 as shown; only trimmed
    QString use;       // 用途
};

enum class GoodsField { Code, Name, Category, Guige, Unit };
using GoodsFailure = FieldFailure<GoodsField>;

// The goods window's check: trims the fields in place, checks them in the
// window's order and fills the stored blanks of origin (" ") and use ("  ").
std::optional<GoodsFailure> checkGoods(GoodsRecord& r);

// 排序内容 of the goods grid.
enum class GoodsSort { Code, Name, Origin, Price };
// The ORDER BY clause of a sort choice.
QString goodsOrder(GoodsSort key, bool descending);
// The 8 grid cells per goods item; the price formatted "###,##0.00".
std::vector<QStringList> goodsGridRows(db::Database& db, GoodsSort key, bool descending);
// The same cells of the goods the conditions select, in the given order
// (an " ORDER BY …" clause, or empty).
std::vector<QStringList> goodsRows(db::Database& db, const ui::Criteria& where, const QString& orderBy);
// How a list of goods lands in a worksheet (the goods window and the goods
// query export the same list).
const ui::ExportLayout& goodsExportLayout();
// The stored categories for the category list.
QStringList goodsCategories(db::Database& db);

// The stored record, its price formatted for display.
std::optional<GoodsRecord> findGoodsRecord(db::Database& db, const QString& code);
// A new goods item sells at 0 and has no points until the price window sets them.
void insertGoods(db::Database& db, const GoodsRecord& r);
// Writes name, category, 规格, origin, unit and use; price and
// points stay.
void updateGoods(db::Database& db, const GoodsRecord& r);
// 商品资料 and the goods window's messages. Deleting a goods item takes
// its sale lines; pre-orders naming it stay.
const RecordStore& goodsStore();

}  // namespace masterdata
