#pragma once

#include "ui/criteria.h"

#include <QString>

#include <optional>
#include <vector>

// The goods query without its widgets: the criteria as typed, their checks
// and the conditions they make.
namespace queries {

struct GoodsQueryTexts {
    QString code;       // 编码
    QString name;       // 名称
    QString category;   // 类别
    QString guige;      // 规格
    QString origin;     // 产地
    QString use;        // 用途
    QString lowPrice;   // 售价 from
    QString highPrice;  // 售价 to
};

enum class GoodsQueryField { Code, LowPrice, HighPrice };

struct GoodsQueryFailure {
    QString message;
    GoodsQueryField field;
};

// A price bound as typed: the message refusing it, or nothing.
std::optional<QString> priceBoundMessage(const QString& text);

// The checks of 查询, in order: trims the texts in place; each bound must be
// an amount and not negative (the lower first); some criterion must be given.
std::optional<GoodsQueryFailure> checkGoodsQuery(GoodsQueryTexts& t);

// The conditions of checked texts: every text found anywhere in its column
// (a NULL column never matches) and the price between the bounds.
ui::Criteria goodsQueryCriteria(const GoodsQueryTexts& t);

// 排序内容: caption → column.
const ui::SortChoices& goodsQuerySorts();

}  // namespace queries
