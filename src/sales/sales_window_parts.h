#pragma once

// What the parts of the till's window (sales_window*.cpp) share: how an
// amount is shown, and the list formats.
#include "db/currency.h"
#include "ui/flex_grid.h"

#include <QColor>
#include <QString>

namespace sales::till {

inline const QColor kTillColour{0xFF, 0xE0, 0xC0};
inline const QColor kEntryColour{0xFF, 0xFF, 0xC0};

inline QString shown(Currency value)
{
    return value.format(money::kGroupedShort);
}

// A typed amount (a grid cell, the amount received); nothing when it is no number.
inline Currency amountOf(const QString& text)
{
    return Currency::parse(text).value_or(Currency());
}

inline const QString kMemberListFormat = QStringLiteral("<编码|<姓名|<电话|<地址");
inline const QString kGoodsListFormat = QStringLiteral("<商品编码|<商品名称|<商品规格|<单位|>单价");

inline const QString kNameTip = QStringLiteral("输入商品名称时可直接输入商品名称编码(部分)或点击右侧的按纽进行");

}  // namespace sales::till
