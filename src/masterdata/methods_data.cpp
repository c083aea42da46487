/*
 * Reads and writes the method table 折价类型 and the members' method rows in 折价会员 through db::Database
 * statements. Ratios are stored as Currency fractions and shown as whole percentages, converted
 * through kHundred. assignMethods parses and looks up all grid rows first, then replaces each
 * member's rows inside one transaction.
 */
#include "masterdata/methods_data.h"

#include "db/database.h"
#include "db/lookups.h"

namespace masterdata {

namespace {
const Currency kHundred = Currency::fromInt(100);
}  // namespace

Currency ratioFromPercent(int percent)
{
    // Currency divided by Currency 100: 11 gives 0.11.
    return Currency::fromInt(percent) / kHundred;
}

QString percentText(Currency ratio)
{
    // 0.11 × 100 gives "11"; the method window looks that text up in its ratio list.
    return (ratio * 100).toPlainString();
}

bool checkMethodName(QString& name, QString& description)
{
    name = name.trimmed();
    description = description.trimmed();
    if (name.size() < 2)
        return false;
    // An empty description is stored as a single space.
    if (description.isEmpty())
        description = QStringLiteral(" ");
    return true;
}

QStringList methodNames(db::Database& db)
{
    // rowid order is the order in which the methods were inserted.
    return db.texts(QStringLiteral("SELECT 类型 FROM 折价类型 ORDER BY rowid"));
}

int methodCount(db::Database& db)
{
    return db.scalar<int>(QStringLiteral("SELECT count(*) FROM 折价类型"));
}

std::optional<Method> findMethodByName(db::Database& db, const QString& name)
{
    auto st = db.prepare(QStringLiteral("SELECT 编码, 类型, 比例, 说明, 用途 FROM 折价类型 WHERE 类型 = ?"));
    st.bind(1, name);
    // No row gives nothing; if several rows matched, only the first is used.
    if (!st.step())
        return std::nullopt;
    return Method{st.text(0), st.text(1), st.currency(2), st.text(3), st.integer(4)};
}

QString freeMethodCode(db::Database& db)
{
    // value_or turns "no free code" into an empty string, which addMethod treats as a refusal.
    return db::lowestFreeCode(db, QStringLiteral("折价类型")).value_or(QString());
}

QString addMethod(db::Database& db, const Method& m)
{
    db::Transaction tx(db);
    const QString code = freeMethodCode(db);
    // Returning here skips commit, so the insert is never run.
    if (code.isEmpty())
        return code;
    db.execute(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 说明, 用途) VALUES (?, ?, ?, ?, ?)"), code,
               m.name, m.ratio, m.description, m.use);
    tx.commit();
    return code;
}

bool updateMethod(db::Database& db, const Method& m)
{
    // The row is matched by name, not by code, and success means at least one row changed.
    return db.execute(QStringLiteral("UPDATE 折价类型 SET 比例 = ?, 说明 = ?, 用途 = ? WHERE 类型 = ?"), m.ratio,
                      m.description, m.use, m.name) > 0;
}

void deleteMethod(db::Database& db, const QString& code)
{
    db.execute(QStringLiteral("DELETE FROM 折价类型 WHERE 编码 = ?"), code);
}

std::vector<MemberMethodRow> memberMethodRows(db::Database& db, const QString& memberCode)
{
    std::vector<MemberMethodRow> rows;
    auto st = db.prepare(QStringLiteral("SELECT 类型, 比例, 说明 FROM 折价会员 WHERE 编码 = ? ORDER BY rowid"));
    st.bind(1, memberCode);
    while (st.step())
        rows.push_back({db::lookup::FindZheJiaName(db, st.text(0)), db::lookup::ratioText(st.currency(1)), st.text(2)});
    return rows;
}

std::optional<Currency> ratioFromCell(const QString& cell)
{
    QString text = cell.trimmed();
    // The last character is dropped as the percent sign: " 9.5% " trims to "9.5%", chops to "9.5"
    // and gives 0.095.
    text.chop(1);
    const auto percent = Currency::parse(text);
    if (!percent)
        return std::nullopt;
    return *percent / kHundred;
}

int saveMemberMethods(db::Database& db, const QString& memberCode, const std::vector<MemberMethodRow>& grid)
{
    return assignMethods(db, {memberCode}, grid);
}

int assignMethods(db::Database& db, const QStringList& members, const std::vector<MemberMethodRow>& grid)
{
    struct Row {
        QString code;
        Currency ratio;
        QString note;
    };
    // The grid's leading complete rows, their method codes looked up once.
    std::vector<Row> rows;
    for (const MemberMethodRow& row : grid) {
        const QString name = row.method.trimmed();
        const auto ratio = ratioFromCell(row.ratio);
        // break, not continue: for rows A, blank, B only A is kept.
        if (name.isEmpty() || row.ratio.trimmed().isEmpty() || !ratio)
            break;
        QString note = row.note.trimmed();
        if (note.isEmpty())
            note = QStringLiteral(" ");
        // Each method code is looked up once per grid row, outside the loop over members.
        rows.push_back({db::lookup::FindZheJiaCode(db, name), *ratio, note});
    }
    // A member's rows are replaced as a whole; a refused row (the same
    // method twice) leaves every member's old rows as they were.
    db::Transaction tx(db);
    auto remove = db.prepare(QStringLiteral("DELETE FROM 折价会员 WHERE 编码 = ?"));
    auto insert = db.prepare(QStringLiteral("INSERT INTO 折价会员 (编码, 类型, 比例, 说明) VALUES (?, ?, ?, ?)"));
    for (const QString& member : members) {
        // Each statement is reset after exec so it can be bound again for the next member or row.
        remove.bind(1, member);
        remove.exec();
        remove.reset();
        for (const Row& r : rows) {
            insert.bindAll(member, r.code, r.ratio, r.note);
            insert.exec();
            insert.reset();
        }
    }
    tx.commit();
    // The count is per member, not a total: 3 members with 2 rows each return 2.
    return int(rows.size());
}

}  // namespace masterdata
