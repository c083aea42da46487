#pragma once

#include "db/currency.h"

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace masterdata {

// The one row of 用户设置. The defaults are what the parameters window
// shows while the table is empty.
struct Parameters {
    int contactDays = 1;   // 联系
    int preorderDays = 1;  // 预购
    int birthdayDays = 1;  // 生日
    Currency limitA;       // A: credit limit of level A
    Currency limitB;       // B
    Currency limitC;       // C
    Currency amountPerPoint;   // 点数: yuan of sales that earn one point
    Currency pointsPerPercent;  // 折价: points that earn 1 % discount
    Currency maxDiscount;       // 限额: a fraction, 0.2 once saved
    int byGoods = 0;            // 选择: 1 points of the goods, 0 amount spent
    int billWidth = 58;         // 票据: millimetres
    int freeRatio = 1;          // 计算: the cashier may choose the ratio
};

// The largest discount points can earn; the window always saves this.
inline constexpr Currency kMaxDiscount = Currency::fromUnits(2000);  // 0.2

// The stored row, or nothing while the table is empty.
std::optional<Parameters> readParameters(db::Database& db);
// Edits the first row, or adds it when there is none.
void saveParameters(db::Database& db, const Parameters& p);

// The five amount boxes of the window.
enum class ParamBox { Hwxs, Hwzj, Akje, Bkje, Ckje };

// Enter in an amount box: the warning for its text, nothing when it passes.
std::optional<QString> enterMessage(ParamBox box, const QString& text);

// The texts of the amount boxes when 保存退出 is pressed.
struct ParameterTexts {
    QString hwxs, hwzj, akje, bkje, ckje;
};
struct ParamFailure {
    ParamBox box;
    QString message;
};
// The save checks, in the window's order; the first failure.
std::optional<ParamFailure> saveCheck(const ParameterTexts& t);

// Points earned by an amount spent: total ÷ amount per point, rounded half
// away from zero to two decimals in one exact step.
Currency pointsByAmount(Currency total, Currency amountPerPoint);

// HydSjs: recomputes the accumulated points (会员资料.消费) of every member
// with sale lines from all his lines, by the goods' points or by the amount
// spent, in one transaction. Members without sale lines keep theirs.
// Returns the number of members recomputed.
int HydSjs(db::Database& db, bool byGoods, Currency amountPerPoint);

}  // namespace masterdata
