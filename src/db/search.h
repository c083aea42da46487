#pragma once

#include "db/currency.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

class Database;

// A LIKE pattern that finds `text` anywhere in a value, with "%", "_" and
// "\" in the text standing for themselves. Use it bound, with ESCAPE '\':
// "WHERE col LIKE ? ESCAPE '\'".
QString containsPattern(const QString& text);

// The member and goods searches behind Enter in a code or name field. The
// typed text is trimmed and looked for as a substring, first of the code,
// then of the telephone (members only), then of the name; the hits pass
// through the scratch table 会员 or 商品 (rebuilt each time) and come back
// once each, in the order they were first found. Values are trimmed.
// All throw db::Error.

struct MemberHit {
    QString code;     // 编码
    QString name;     // 姓名
    QString phone;    // 电话
    QString address;  // 地址, long form only
    Currency points;  // 消费, long form only
};

enum class MemberForm {
    Short,  // 编码, 姓名, 电话
    Long,   // also 地址 and the accumulated points
};

std::vector<MemberHit> findMembers(Database& db, const QString& typed, MemberForm form = MemberForm::Short);

struct GoodsHit {
    QString code;    // 编码
    QString name;    // 名称
    QString guige;   // 规格, price and sale forms
    QString origin;  // 产地, price form only
    Currency price;  // 售价, price and sale forms; zero when never set
    Currency points; // 点数, price form only; zero when never set
    QString unit;    // 单位, sale form only
};

enum class GoodsForm {
    Short,  // 编码, 名称
    Price,  // also 规格, 产地, 售价, 点数
    Sale,   // also 规格, 单位, 售价: a bill line
};

std::vector<GoodsHit> findGoods(Database& db, const QString& typed, GoodsForm form = GoodsForm::Short);

// The full lists behind the list buttons, ordered by code: (编码, 姓名) of
// every member, (编码, 名称) of every goods item, as stored.
std::vector<QStringList> memberList(Database& db);
std::vector<QStringList> goodsList(Database& db);

}  // namespace db
