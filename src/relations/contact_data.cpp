/*
 * Reads and writes member contacts in 联系情况, keyed by member code and contact date. Lookups return
 * grid rows built by gridRow, or a Contact. Insert, update and delete each test the key with
 * exists() inside one transaction. When the test fails they return Exists or Missing before
 * writing or committing. The search joins 会员资料 to filter by member name and matches its texts with
 * LIKE patterns.
 */
#include "relations/contact_data.h"

#include "db/database.h"
#include "db/search.h"

namespace relations {

namespace {

// Turns columns 0 to 4 of a statement into a grid row: contact and entry dates as yyyy-MM-dd,
// content, result, then the done flag shown as `open` when it is "0" and as `done` otherwise.
QStringList gridRow(const db::Statement& st, const QString& open, const QString& done)
{
    return {st.date(0).toString(QStringLiteral("yyyy-MM-dd")), st.date(1).toString(QStringLiteral("yyyy-MM-dd")),
            st.text(2).trimmed(), st.text(3).trimmed(), st.text(4).trimmed() == u"0" ? open : done};
}

bool exists(db::Database& db, const QString& member, const QDate& date)
{
    // EXISTS yields 1 or 0, so the (member, date) key is tested without reading the row.
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 联系情况 WHERE 会员 = ? AND 联系 = ?)"), member,
                          date) != 0;
}

}  // namespace

NamedContacts contactsOfName(db::Database& db, const QString& name)
{
    NamedContacts out;
    // The join keeps only contacts whose member has this name; ordering by rowid keeps the stored
    // order.
    auto st = db.prepare(QStringLiteral("SELECT l.联系, l.登录, l.内容, l.情况, l.结果, l.会员 FROM 联系情况 l "
                                        "JOIN 会员资料 h ON l.会员 = h.编码 WHERE h.姓名 = ? ORDER BY l.rowid"));
    st.bind(1, name);
    bool several = false;
    while (st.step()) {
        out.rows.push_back(gridRow(st, QStringLiteral("没联系"), QStringLiteral("已联系")));
        const QString member = st.text(5).trimmed();
        out.members.push_back(member);
        // several turns true once a row's member differs from the one before it. For example,
        // members A, A, B give true at the third row.
        several = several || (!out.member.isEmpty() && member != out.member);
        out.member = member;
    }
    // With more than one member the code is cleared, so no member is chosen by name alone. With no
    // rows it stays empty.
    if (several)
        out.member.clear();
    return out;
}

std::vector<QStringList> contactsOfMember(db::Database& db, const QString& member)
{
    std::vector<QStringList> rows;
    // Ordered by contact date, then by result.
    auto st = db.prepare(QStringLiteral("SELECT 联系, 登录, 内容, 情况, 结果 FROM 联系情况 WHERE 会员 = ? ORDER BY 联系, 结果"));
    st.bind(1, member);
    while (st.step())
        rows.push_back(gridRow(st, QStringLiteral("未联系"), QStringLiteral("已联系")));
    return rows;
}

std::optional<Contact> findContact(db::Database& db, const QString& member, const QDate& date)
{
    auto st = db.prepare(QStringLiteral("SELECT 会员, 联系, 内容, 结果, 情况, 登录 FROM 联系情况 WHERE 会员 = ? AND 联系 = ?"));
    st.bindAll(member, date);
    // Only the first matching row is read; the result is nullopt when there is none.
    if (!st.step())
        return std::nullopt;
    return Contact{st.text(0).trimmed(), st.date(1), st.text(2).trimmed(), st.text(3).trimmed() == u"1",
                   st.text(4).trimmed(), st.date(5)};
}

std::optional<QString> memberMailAddress(db::Database& db, const QString& member)
{
    // A blank address counts as none: the row must have a non-empty trimmed 信箱, and it is that
    // trimmed address that is returned.
    auto st = db.prepare(QStringLiteral("SELECT trim(信箱) FROM 会员资料 WHERE 编码 = ? AND length(trim(信箱)) > 0"));
    st.bind(1, member);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

ContactWrite insertContact(db::Database& db, const Contact& c)
{
    db::Transaction tx(db);
    // An existing contact on that date is not overwritten; returning before commit writes nothing.
    if (exists(db, c.member, c.date))
        return ContactWrite::Exists;
    // done is stored as the text "1" or "0", the same flag that gridRow and findContact read.
    db.execute(QStringLiteral("INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES (?, ?, ?, ?, ?, ?)"), c.member,
               c.date, c.content, c.done ? QStringLiteral("1") : QStringLiteral("0"), c.result, c.entered);
    tx.commit();
    return ContactWrite::Done;
}

ContactWrite updateContact(db::Database& db, const Contact& c)
{
    db::Transaction tx(db);
    if (!exists(db, c.member, c.date))
        return ContactWrite::Missing;
    // coalesce keeps the stored 登录 when the bound entry date is null. The key columns themselves
    // are not changed.
    db.execute(QStringLiteral("UPDATE 联系情况 SET 内容 = ?, 结果 = ?, 情况 = ?, 登录 = coalesce(?, 登录) "
                              "WHERE 会员 = ? AND 联系 = ?"),
               c.content, c.done ? QStringLiteral("1") : QStringLiteral("0"), c.result, c.entered, c.member, c.date);
    tx.commit();
    return ContactWrite::Done;
}

ContactWrite deleteContact(db::Database& db, const QString& member, const QDate& date)
{
    db::Transaction tx(db);
    if (!exists(db, member, date))
        return ContactWrite::Missing;
    db.execute(QStringLiteral("DELETE FROM 联系情况 WHERE 会员 = ? AND 联系 = ?"), member, date);
    tx.commit();
    return ContactWrite::Done;
}

std::vector<QStringList> contactQueryRows(db::Database& db, const ContactQuery& q)
{
    auto st = db.prepare(QStringLiteral(
        "SELECT l.会员, h.姓名, l.联系, l.内容, l.情况 FROM 联系情况 l JOIN 会员资料 h ON l.会员 = h.编码 "
        "WHERE h.姓名 LIKE ? ESCAPE '\\' AND l.内容 LIKE ? ESCAPE '\\' AND l.情况 LIKE ? ESCAPE '\\' "
        "AND l.联系 BETWEEN ? AND ? AND l.结果 = ? ORDER BY l.会员, l.联系"));
    // Each text becomes a contains pattern, with backslash as the escape. The date range is
    // inclusive, and `done` selects 结果 "1" or "0".
    st.bindAll(db::containsPattern(q.name), db::containsPattern(q.content), db::containsPattern(q.result), q.from, q.to,
               q.done ? QStringLiteral("1") : QStringLiteral("0"));
    std::vector<QStringList> rows;
    while (st.step())
        rows.push_back({st.text(0), st.text(1), st.date(2).toString(QStringLiteral("yyyy-MM-dd")), st.text(3), st.text(4)});
    return rows;
}

}  // namespace relations
