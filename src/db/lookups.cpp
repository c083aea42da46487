/*
 * Answers the small lookups that many windows share by reading one value at a time through
 * prepared statements. Code/name lookups and the refusal checks are driven by constant tables
 * keyed by enum, so adding one means adding a row here. firstText is the shared read that turns no
 * row, or a NULL, into nothing. Member balances come from summing fund rows, and the code helpers
 * pick the lowest free four-digit code and cut a code from the front of list text.
 */
#include "db/lookups.h"

#include "db/database.h"

#include <QSet>

namespace db {
namespace lookup {

namespace {

struct KeyDef {
    Key key;
    const char* sql;
    const char* message;
};

// Table and column names are fixed here; the value is always bound.
constexpr KeyDef kKeys[] = {
    {Key::BmCode, "SELECT 编码 FROM 销售部门 WHERE 部门 = ? ORDER BY rowid LIMIT 1", "该销售部门系统没有登录"},
    {Key::BmName, "SELECT 部门 FROM 销售部门 WHERE 编码 = ?", "该销售部门系统没有登录"},
    {Key::YgCode, "SELECT 编码 FROM 员工资料 WHERE 姓名 = ? ORDER BY rowid LIMIT 1", "该员工资料系统没有登录"},
    {Key::YgName, "SELECT 姓名 FROM 员工资料 WHERE 编码 = ?", "该员工资料系统没有登录"},
    {Key::HyCode, "SELECT 编码 FROM 会员资料 WHERE 姓名 = ? ORDER BY rowid LIMIT 1", "该会员资料系统没有登录"},
    {Key::HyName, "SELECT 姓名 FROM 会员资料 WHERE 编码 = ?", "该会员资料系统没有登录"},
    {Key::SpCode, "SELECT 编码 FROM 商品资料 WHERE 名称 = ? ORDER BY rowid LIMIT 1", "该商品资料系统没有登录"},
    {Key::SpName, "SELECT 名称 FROM 商品资料 WHERE 编码 = ?", "该商品资料系统没有登录"},
};

// Each of the eight keys has a row in kKeys; a key without a row would get the first row.
const KeyDef& def(Key key)
{
    for (const KeyDef& d : kKeys)
        if (d.key == key)
            return d;
    return kKeys[0];
}

std::optional<QString> firstText(Database& db, const char* sql, const QString& value)
{
    Statement st = db.prepare(QString::fromUtf8(sql));
    st.bind(1, value);
    // No row and a NULL value both read as nothing.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.text(0);
}

struct CheckDef {
    Check check;
    const char* table;
    const char* message;
};

// Two checks can share a table with their own wording: Xsbm and Ywbm both need 销售部门, and Zjlx and
// Xffs both need 折价类型.
constexpr CheckDef kChecks[] = {
    {Check::Hyzl, "会员资料", "会员资料没有登录，功能不能使用"},
    {Check::Ygzl, "员工资料", "员工资料没有登录，功能不能使用"},
    {Check::Spzl, "商品资料", "商品资料没有登录，功能不能使用"},
    {Check::Xsbm, "销售部门", "销售部门资料没有登录，功能不能使用"},
    {Check::Zjlx, "折价类型", "会员消费方式没有登录，功能不能使用"},
    {Check::Ywbm, "销售部门", "业务部门资料没有登录，功能不能使用"},
    {Check::Xffs, "折价类型", "消费方式资料没有登录，功能不能使用"},
};

}  // namespace

std::optional<QString> find(Database& db, Key key, const QString& value)
{
    return firstText(db, def(key).sql, value);
}

QString notFoundMessage(Key key)
{
    return QString::fromUtf8(def(key).message);
}

QString ratioText(Currency ratio)
{
    return (ratio * 100).toPlainString() + u'%';
}

QString FindZheJiaBl(Database& db, const QString& name)
{
    Statement st = db.prepare(QStringLiteral("SELECT 比例 FROM 折价类型 WHERE 类型 = ?"));
    st.bind(1, name);
    // An unknown type or a NULL ratio reads as "0%" instead of failing.
    if (!st.step() || st.isNull(0))
        return QStringLiteral("0%");
    return ratioText(st.currency(0));
}

QString FindZheJiaCode(Database& db, const QString& name)
{
    return firstText(db, "SELECT 编码 FROM 折价类型 WHERE 类型 = ?", name).value_or(QStringLiteral(" "));
}

QString FindZheJiaName(Database& db, const QString& code)
{
    return firstText(db, "SELECT 类型 FROM 折价类型 WHERE 编码 = ?", code).value_or(QStringLiteral(" "));
}

QString FindHyDj(Database& db, const QString& code)
{
    const auto level = firstText(db, "SELECT 等级 FROM 会员资料 WHERE 编码 = ?", code);
    if (!level)
        return QStringLiteral(" ");
    return level->toUpper();
}

Currency balance(Database& db, const QString& code)
{
    // sum() over no rows is NULL, read as zero.
    return db.scalar<Currency>(QStringLiteral("SELECT sum(增加 - 减少) FROM 会员资金 WHERE 会员 = ?"), code);
}

QString FindHyZiJin(Database& db, const QString& code)
{
    // A negative balance shows here as "0.00"; with a balance of -30, FindHyQianKuan shows the 30
    // instead.
    const Currency b = balance(db, code);
    return b.isNegative() ? QStringLiteral("0.00") : b.format(money::kGrouped);
}

QString FindHyQianKuan(Database& db, const QString& code)
{
    const Currency b = balance(db, code);
    return b.isNegative() ? b.abs().format(money::kGrouped) : QStringLiteral("0.00");
}

std::optional<QString> checkMessage(Database& db, Check check)
{
    for (const CheckDef& c : kChecks) {
        if (c.check != check)
            continue;
        // EXISTS gives 1 or 0, so at most one row is read and the table is never counted.
        const bool hasRows =
            db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(QString::fromUtf8(c.table))) != 0;
        if (hasRows)
            return std::nullopt;
        return QString::fromUtf8(c.message);
    }
    return std::nullopt;
}

}  // namespace lookup

QString PadCode(int n)
{
    // Negative numbers also give the empty text, the same as when no code is left.
    if (n < 0 || n >= 10000)
        return QString();
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

std::optional<QString> lowestFreeCode(Database& db, const QString& table)
{
    // One read of the taken codes instead of a lookup per candidate.
    QSet<QString> taken;
    auto st = db.prepare(QStringLiteral("SELECT 编码 FROM \"%1\"").arg(table));
    while (st.step())
        taken.insert(st.text(0));
    // The loop spans exactly PadCode's range, so every candidate is a real four-digit code and
    // "0000" is tried first.
    for (int i = 0; i < 10000; ++i) {
        const QString code = PadCode(i);
        if (!taken.contains(code))
            return code;
    }
    return std::nullopt;
}

QString LeadingCode(QString& text)
{
    // The caller's text changes too: "  0007 收款台 " becomes "0007 收款台" and "0007" is returned. Text
    // with no blank is returned whole, cut to ten characters.
    text = text.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString code = blank < 0 ? text : text.left(blank);
    return code.left(10);
}

}  // namespace db
