/*
 * Reports the first of four set-up tables that has no rows, together with the message and window
 * name paired with it. Each table is tested with one EXISTS query, and the tests stop at the first
 * empty table.
 */
#include "core/setup_check.h"

#include "db/database.h"

namespace core {

namespace {

bool tableHasRows(db::Database& db, const QString& table)
{
    // Table names come from the fixed list below, never from input.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table)) != 0;
}

}  // namespace

std::optional<SetupGap> firstSetupGap(db::Database& db)
{
    static const SetupGap steps[] = {
        {QStringLiteral("密码表"), QStringLiteral("请登录系统登录密码"), QStringLiteral("Frmmmwh")},
        {QStringLiteral("用户设置"), QStringLiteral("请设定系统运行参数"), QStringLiteral("FrmHwds")},
        {QStringLiteral("用户资料"), QStringLiteral("请登录用户基本资料"), QStringLiteral("FrmYhzl")},
        {QStringLiteral("折价类型"), QStringLiteral("请登录会员消费方式"), QStringLiteral("FrmZjLx")},
    };
    // Order matters: when both 密码表 and 用户设置 are empty, only the 密码表 entry is returned.
    for (const SetupGap& s : steps)
        if (!tableHasRows(db, s.table))
            return s;
    return std::nullopt;
}

bool hasOperators(db::Database& db)
{
    return tableHasRows(db, QStringLiteral("密码表"));
}

}  // namespace core
