/*
 * Serves the deposit window: it lists the card members, checks an entry's fields and writes one
 * 会员资金 row per deposit or refund. checkDeposit runs first and gives the window the failing field;
 * saveDeposit then repeats the balance test inside a transaction after locking the member. The
 * whole write runs under db::retrying, so it may execute more than once, and the posting id keeps
 * a repeated attempt from writing twice.
 */
#include "sales/deposit_data.h"

#include "db/database.h"
#include "db/lookups.h"
#include "db/tills.h"

namespace sales {

std::vector<QStringList> cardMembers(db::Database& db)
{
    std::vector<QStringList> rows;
    // DISTINCT because a member may have several 折价会员 rows whose type has 用途 0.
    auto st = db.prepare(QStringLiteral(
        "SELECT DISTINCT s.编码, s.姓名 FROM 会员资料 s JOIN 折价会员 z ON s.编码 = z.编码 "
        "JOIN 折价类型 l ON l.编码 = z.类型 WHERE l.用途 = 0 ORDER BY s.编码"));
    while (st.step())
        rows.push_back({st.text(0).trimmed(), st.text(1).trimmed()});
    return rows;
}

std::optional<DepositFailure> checkDeposit(DepositEntry& e, const QDate& today)
{
    e.member = e.member.trimmed();
    e.name = e.name.trimmed();
    e.amount = e.amount.trimmed();
    // Fewer than five characters; the window then selects the first five characters of the code.
    if (e.member.size() <= 4)
        return DepositFailure{QStringLiteral("会员至少输入五位字符"), DepositField::Member, 5};
    // The name comes from the lookup, so an empty one means the code was never found.
    if (e.name.size() < 2)
        return DepositFailure{QStringLiteral("会员输入错误"), DepositField::Member};
    if (e.date > today)
        return DepositFailure{QStringLiteral("会员存款时间不能大于系统时间"), DepositField::Date};
    const auto amount = money::typed(e.amount);
    if (!amount)
        return DepositFailure{QStringLiteral("存款金额输入错误"), DepositField::Amount};
    if (amount->isZero())
        return DepositFailure{QStringLiteral("存款或退款金额不能等于零"), DepositField::Amount};
    // The direction must match one of the two constants exactly.
    if (e.direction != kDeposit && e.direction != kRefund)
        return DepositFailure{QStringLiteral("选择流向"), DepositField::Direction};
    return std::nullopt;
}

DepositOutcome saveDeposit(db::Database& db, const QString& member, const QDate& date, const QString& direction,
                           Currency amount, const QString& postingId)
{
    DepositOutcome outcome = DepositOutcome::Saved;
    db::retrying(
        db,
        [&] {
            db::Transaction tx(db);
            // A posting id already claimed means an earlier attempt committed; returning here
            // skips the commit.
            if (!postingId.isEmpty() && !db::claimPosting(db, postingId, QString(), QString(), date)) {
                outcome = DepositOutcome::AlreadySaved;
                return;
            }
            if (!db::lockMember(db, member)) {
                outcome = DepositOutcome::UnknownMember;
                return;
            }
            const bool refund = direction == kRefund;
            // The balance is read after the lock, so another till's posting cannot slip in
            // between; e.g. balance 50 and refund 80 gives −30, refused.
            if (refund && (db::lookup::balance(db, member) - amount).isNegative()) {
                outcome = DepositOutcome::RefundExceedsBalance;
                return;
            }
            // A deposit fills 增加 and a refund fills 减少, the other column zero, so the balance
            // stays the sum of 增加 − 减少.
            db.execute(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, ?, ?, ?, ?)"),
                       member, date, direction, refund ? Currency() : amount, refund ? amount : Currency());
            tx.commit();
            outcome = DepositOutcome::Saved;
        },
        postingId.isEmpty() ? db::Retry::OnConflict : db::Retry::AlsoAfterLostConnection);
    return outcome;
}

}  // namespace sales
