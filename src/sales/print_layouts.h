#pragma once

#include "db/currency.h"

#include <QString>

#include <vector>

#include "ui/print_surface.h"

// The two printed bills of the till, drawn on a print surface in
// millimetres: the full bill for 100 mm paper, the short bill for 58 mm
// paper.
namespace sales {

using ui::PageSize;
using ui::PrintSurface;

inline constexpr PageSize kFullBillPage{100, 58};
inline constexpr PageSize kShortBillPage{58, 140};
// The short bill's footer of a full page ends at the page's last
// millimetre; its paper is a little longer so the remark is not cut off.
inline constexpr PageSize kShortBillPaper{58, 145};

// Lines per page.
inline constexpr int kFullBillLines = 6;
inline constexpr int kShortBillLines = 27;

struct PrintedLine {
    QString name;
    QString guige;  // 规格
    QString unit;
    Currency quantity;
    Currency price;
    Currency amount;
};

struct PrintedBill {
    QString memberCode, memberName, memberPhone, memberAddress;
    QString saleDate;
    QString billNumber;
    QString shopName, shopAddress, shopPhone;
    QString employeeName;
    std::vector<PrintedLine> lines;
    QString remark;
    Currency total, received, change;
};

// 商品销售清单 on 100 × 58 mm, six lines to a page; the total goes below
// the table of the last page, or on a page of its own when that is full.
void PrintXsQd(PrintSurface& s, const PrintedBill& bill);
// 销售清单 on 58 mm paper, 27 lines to a page; the total goes in the row
// below the last line.
void PrintXsQd2(PrintSurface& s, const PrintedBill& bill);

}  // namespace sales
