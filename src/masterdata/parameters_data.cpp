/*
 * Reads and writes the single settings row of 用户设置, checks the amount texts of the parameters
 * window, and recomputes every member's accumulated points from the sale lines. readParameters and
 * saveParameters both pick the row with the lowest rowid, so they agree on which row is current.
 * enterMessage and saveCheck share one number check and differ only in their messages; saveCheck
 * also walks the boxes in a fixed order and stops at the first failure. HydSjs reads all totals
 * and then writes them inside one transaction, with the member and sales tables locked.
 */
#include "masterdata/parameters_data.h"

#include "db/database.h"
#include "db/tills.h"

#include <utility>
#include <vector>

namespace masterdata {

namespace {

// Only the first row counts; the window never writes a second one.
const QString kFirstRow = QStringLiteral("(SELECT min(rowid) FROM 用户设置)");

// Positive refuses zero and anything below it; NotNegative lets zero pass.
enum class Rule { Positive, NotNegative };

// The text is refused as not numeric when money::typed cannot read it, and as out of range when
// the rule fails. For example, "0" fails Positive but passes NotNegative, and "abc" fails both
// with the first message.
std::optional<QString> check(const QString& text, Rule rule, const char* notNumeric, const char* outOfRange)
{
    const auto value = money::typed(text);
    if (!value)
        return QString::fromUtf8(notNumeric);
    const bool bad = rule == Rule::Positive ? *value <= Currency() : value->isNegative();
    if (bad)
        return QString::fromUtf8(outOfRange);
    return std::nullopt;
}

}  // namespace

std::optional<Parameters> readParameters(db::Database& db)
{
    auto st = db.prepare(QStringLiteral("SELECT 联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算 "
                                        "FROM 用户设置 WHERE rowid = ") +
                         kFirstRow);
    // With no row at all, the caller keeps its own defaults.
    if (!st.step())
        return std::nullopt;
    Parameters p;
    p.contactDays = st.integer(0);
    p.preorderDays = st.integer(1);
    p.birthdayDays = st.integer(2);
    p.limitA = st.currency(3);
    p.limitB = st.currency(4);
    p.limitC = st.currency(5);
    p.amountPerPoint = st.currency(6);
    p.pointsPerPercent = st.currency(7);
    p.maxDiscount = st.currency(8);
    p.byGoods = st.integer(9);
    p.billWidth = st.integer(10);
    // Never set: the free choice stays on.
    p.freeRatio = st.isNull(11) ? 1 : st.integer(11);
    return p;
}

void saveParameters(db::Database& db, const Parameters& p)
{
    // commit is reached only after the write has run, so the existence test and the UPDATE or
    // INSERT form one unit.
    db::Transaction tx(db);
    // Both statements bind the fields in the same column order that readParameters reads them.
    const bool exists = db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 用户设置)")) != 0;
    if (exists) {
        db.execute(QStringLiteral("UPDATE 用户设置 SET 联系 = ?, 预购 = ?, 生日 = ?, \"A\" = ?, \"B\" = ?, \"C\" = ?, 点数 = ?, "
                                  "折价 = ?, 限额 = ?, 选择 = ?, 票据 = ?, 计算 = ? WHERE rowid = ") +
                       kFirstRow,
                   p.contactDays, p.preorderDays, p.birthdayDays, p.limitA, p.limitB, p.limitC, p.amountPerPoint,
                   p.pointsPerPercent, p.maxDiscount, p.byGoods, p.billWidth, p.freeRatio);
    } else {
        db.execute(QStringLiteral("INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   p.contactDays, p.preorderDays, p.birthdayDays, p.limitA, p.limitB, p.limitC, p.amountPerPoint,
                   p.pointsPerPercent, p.maxDiscount, p.byGoods, p.billWidth, p.freeRatio);
    }
    tx.commit();
}

std::optional<QString> enterMessage(ParamBox box, const QString& text)
{
    switch (box) {
    case ParamBox::Hwxs:
        // Hwxs later divides the amount spent in pointsByAmount, so zero is refused together with
        // negatives.
        return check(text, Rule::Positive, "内容输入错误", "销售金额不能小于或等于零");
    case ParamBox::Hwzj:
        return check(text, Rule::Positive, "内容输入错误", "会员消费积点累计不能小于或等于零");
    case ParamBox::Akje:
    case ParamBox::Bkje:
    case ParamBox::Ckje:
        return check(text, Rule::NotNegative, "内容输入错误", "会员信用消费限额不能小于零");
    }
    // No ParamBox value reaches this line; it only covers a value outside the enum.
    return std::nullopt;
}

std::optional<ParamFailure> saveCheck(const ParameterTexts& t)
{
    // The order is Hwxs, Hwzj, then A, B and C. The window puts the focus on whichever box is
    // returned.
    if (auto m = check(t.hwxs, Rule::Positive, "商品销售金额输入错误", "商品销售金额不能输入小于或等于零的数字"))
        return ParamFailure{ParamBox::Hwxs, *m};
    if (auto m = check(t.hwzj, Rule::Positive, "用户积点数量输入错误", "用户积点数量不能输入小于或等于零的数字"))
        return ParamFailure{ParamBox::Hwzj, *m};
    const std::pair<ParamBox, const QString*> limits[] = {
        {ParamBox::Akje, &t.akje}, {ParamBox::Bkje, &t.bkje}, {ParamBox::Ckje, &t.ckje}};
    for (const auto& [box, text] : limits)
        if (auto m = check(*text, Rule::NotNegative, "用户信用等级输入错误", "用户信用等级限额不能输入小于零的数字"))
            return ParamFailure{box, *m};
    return std::nullopt;
}

Currency pointsByAmount(Currency total, Currency amountPerPoint)
{
    // For example, 125.00 spent at 10.00 per point gives 12.50, and 10.00 at 3.00 per point gives
    // 3.33.
    return total.dividedBy(amountPerPoint, 2);
}

int HydSjs(db::Database& db, bool byGoods, Currency amountPerPoint)
{
    db::Transaction tx(db);
    // Tills posting meanwhile wait: a sale's points written between the
    // read of the lines and the update would be lost.
    db::lockForLongWork(db, {QStringLiteral("会员资料"), QStringLiteral("商品销售")});
    // One entry per member, in the order the query returns them.
    std::vector<std::pair<QString, Currency>> points;
    if (byGoods) {
        // Each line earns quantity × the goods' points; lines of goods no
        // longer on file earn nothing.
        auto st = db.prepare(QStringLiteral("SELECT x.会员, x.销量, s.点数 FROM 商品销售 x JOIN 商品资料 s "
                                            "ON x.商品 = s.编码 ORDER BY x.会员"));
        while (st.step()) {
            const QString member = st.text(0);
            // The line's quantity times the goods' points per unit.
            const Currency earned = st.currency(1) * st.currency(2);
            // The rows are sorted by member, so each member's lines arrive together. A new entry
            // starts only when the member changes: rows for A, A, B give two entries.
            if (points.empty() || points.back().first != member)
                points.emplace_back(member, Currency());
            points.back().second += earned;
        }
    } else {
        // The amount is summed per member first, so rounding happens once per member and not once
        // per line.
        auto st = db.prepare(QStringLiteral("SELECT 会员, sum(金额) FROM 商品销售 GROUP BY 会员"));
        while (st.step())
            points.emplace_back(st.text(0), pointsByAmount(st.currency(1), amountPerPoint));
    }

    // A member code that is no longer in 会员资料 updates no row but still counts in the returned
    // number.
    auto update = db.prepare(QStringLiteral("UPDATE 会员资料 SET 消费 = ? WHERE 编码 = ?"));
    for (const auto& [member, value] : points) {
        update.bind(1, value).bind(2, member);
        update.exec();
        // reset lets the one prepared statement run again with the next member's bindings.
        update.reset();
    }
    tx.commit();
    return static_cast<int>(points.size());
}

}  // namespace masterdata
