#pragma once

#include "db/currency.h"
#include "ui/print_surface.h"

#include <QString>

#include <vector>

// The member's fund statement as printed by the fund query, drawn on a
// print surface in millimetres.
namespace queries {

inline constexpr ui::PageSize kStatementPage{110, 175};
inline constexpr int kStatementRows = 35;

struct StatementRow {
    QString date;
    QString description;  // 流向
    Currency deposited;
    Currency spent;
};

struct FundStatement {
    QString period;
    std::vector<StatementRow> rows;
    QString memberName;
    QString shopName, taxNumber, shopAddress, shopPhone;
    QString bank, account;  // handed over, not printed
    QString balance;
};

// 会员资金使用对帐单 on 110 × 175 mm, 35 movements to a page, the shop's
// data and the balance at the foot of every page.
void PrintZjDz(ui::PrintSurface& s, const FundStatement& statement);

}  // namespace queries
