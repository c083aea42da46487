// The criteria the query windows build from what the operator typed. The
// input is up to five parts cut at 0x01: the text looked for (LIKE), the
// text compared (=), the stored value, the lowest and the highest amount.
//
// Checked: the SQL text never depends on what was typed (it all goes in as
// bound values); the statement runs on a real database without an error;
// LIKE finds the text anywhere, "%", "_" and "\" standing for themselves
// (ASCII letters without case, as SQLite's LIKE); = compares exactly; the
// amount range holds both ends.
#include "fuzz_support.h"

#include "db/database.h"
#include "ui/criteria.h"

#include <cstddef>
#include <cstdint>

namespace {

using fuzzing::require;

db::Database& scratchDatabase()
{
    static db::Database* db = [] {
        const QString path = fuzzing::scratchDir() + QStringLiteral("/criteria.db");
        auto* d = new db::Database(path, QByteArray(), db::Database::Mode::ReadWriteCreate);
        d->exec(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                               "CREATE TABLE 资料 (名称 TEXT, 金额 INTEGER, 日期 TEXT)"));
        return d;
    }();
    return *db;
}

QString asciiLower(QString s)
{
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

int count(db::Database& db, const ui::Criteria& c)
{
    db::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM 资料") + c.where());
    c.bind(st);
    require(st.step(), "count(*) gave no row");
    return st.integer(0);
}

const QString kName = QStringLiteral("名称");
const QString kAmount = QStringLiteral("金额");
const QString kDate = QStringLiteral("日期");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> parts = fuzzing::splitParts(input, 5);
    while (parts.size() < 5)
        parts << QByteArray();
    const QString typed = QString::fromUtf8(parts[0]);
    const QString compared = QString::fromUtf8(parts[1]);
    const QString stored = QString::fromUtf8(parts[2]);
    const Currency low = Currency::parse(QString::fromUtf8(parts[3])).value_or(Currency::fromInt(-1));
    const Currency high = Currency::parse(QString::fromUtf8(parts[4])).value_or(Currency::fromInt(1));
    const Currency amount = Currency::fromUnits(12345);
    const QDate day(2026, 12, 13);

    db::Database& db = scratchDatabase();
    db.exec(QStringLiteral("DELETE FROM 资料"));
    db.execute(QStringLiteral("INSERT INTO 资料 VALUES (?, ?, ?)"), stored, amount, day);

    ui::Criteria all;
    all.like(kName, typed).equals(kName, compared).amountRange(kAmount, low, high).dateRange(kDate, day, day);
    ui::Criteria shape;
    shape.like(kName, QStringLiteral("x")).equals(kName, QStringLiteral("x"))
        .amountRange(kAmount, Currency(), Currency()).dateRange(kDate, day, day);
    require(all.where() == shape.where(), "typed text changed the SQL text");

    try {
        ui::Criteria like;
        like.like(kName, typed);
        const int found = count(db, like);
        // SQLite reads a bound text only up to a NUL; nobody types one.
        if (!typed.contains(QChar(0)) && !stored.contains(QChar(0)))
            require(found == (asciiLower(stored).contains(asciiLower(typed)) ? 1 : 0), "LIKE did not find the text as it is");

        ui::Criteria equals;
        equals.equals(kName, compared);
        require(count(db, equals) == (stored == compared ? 1 : 0), "= did not compare exactly");

        ui::Criteria range;
        range.amountRange(kAmount, low, high);
        require(count(db, range) == (low <= amount && amount <= high ? 1 : 0), "amount range");

        require(count(db, all) <= found, "more rows with more conditions");
    } catch (const db::Error& e) {
        fuzzing::fail(qPrintable(QStringLiteral("SQL error: ") + e.message()));
    }
    return 0;
}
