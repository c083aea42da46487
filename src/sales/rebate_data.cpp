/*
 * Reads members for the rebate screen, checks a rebate's input, and applies a rebate to several
 * members in one transaction that is retried as a whole on conflict.
 */
#include "sales/rebate_data.h"

#include "db/database.h"
#include "db/tills.h"

namespace sales {

std::vector<RebateCandidate> rebateCandidates(db::Database& db, Currency threshold)
{
    std::vector<RebateCandidate> out;
    auto st = db.prepare(QStringLiteral("SELECT 编码, 姓名, 性别 FROM 会员资料 WHERE 消费 >= ? ORDER BY 编码"));
    st.bind(1, threshold);
    while (st.step()) {
        const QString code = st.text(0).trimmed();
        // The entry joins the trimmed code, name and sex with single spaces.
        out.push_back({code, code + u' ' + st.text(1).trimmed() + u' ' + st.text(2).trimmed()});
    }
    return out;
}

QStringList memberCodes(db::Database& db)
{
    QStringList codes;
    auto st = db.prepare(QStringLiteral("SELECT 编码 FROM 会员资料 ORDER BY 编码"));
    while (st.step())
        codes << st.text(0);
    return codes;
}

std::optional<RebateFailure> rebateFailure(const QString& points, const QString& description, const QDate& date,
                                           const QDate& today)
{
    // The checks run in order and only the first failure is returned; a date equal to today
    // passes.
    const auto value = Currency::parse(points);
    if (!value)
        return RebateFailure{QStringLiteral("修改后的会员点数输入错误"), RebateField::Points};
    if (value->isNegative())
        return RebateFailure{QStringLiteral("会员点数不能小于零"), RebateField::Points};
    if (description.trimmed().isEmpty())
        return RebateFailure{QStringLiteral("请输入返利说明中的内容"), RebateField::Description};
    if (date > today)
        return RebateFailure{QStringLiteral("返利时间不能大于系统目前时间"), RebateField::Date};
    return std::nullopt;
}

QStringList applyRebate(db::Database& db, const Rebate& r)
{
    QStringList already;
    // Other tills post for these members meanwhile: a conflict with one of
    // them runs the rebate again, whole.
    db::retrying(db, [&] {
        // Cleared on each attempt so that a retry does not report members left over from a failed
        // one.
        already.clear();
        db::Transaction tx(db);
        auto exists = db.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 积点返利 WHERE 会员 = ? AND 时间 = ?)"));
        for (const QString& m : r.members) {
            exists.bindAll(m, r.date);
            exists.step();
            if (exists.integer(0) != 0)
                already << m;
            // Reset lets the same statement be bound again for the next member.
            exists.reset();
        }
        // Any member already rebated on that date stops the whole rebate before any update or
        // insert runs.
        if (!already.isEmpty())
            return;
        auto update = db.prepare(QStringLiteral("UPDATE 会员资料 SET 消费 = ?, 时间 = ? WHERE 编码 = ?"));
        auto insert = db.prepare(QStringLiteral("INSERT INTO 积点返利 (会员, 时间, 说明) VALUES (?, ?, ?)"));
        for (const QString& m : r.members) {
            // Every listed member gets the same new points and the same stamp.
            update.bindAll(r.points, r.stamp, m);
            update.exec();
            update.reset();
            insert.bindAll(m, r.date, r.description.trimmed());
            insert.exec();
            insert.reset();
        }
        tx.commit();
    });
    return already;
}

}  // namespace sales
