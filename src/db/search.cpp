#include "db/search.h"

#include "db/database.h"
#include "db/schema.h"

namespace db {

namespace {

// The stored columns a search reads and the names the hits carry, in the
// same order; the code column comes first, the name second.
struct SearchShape {
    QString source;      // stored table
    QStringList read;    // its columns
    QStringList named;   // what each is called in a hit
    QStringList matchOn; // searched columns, in the order hits are taken
};

// One scan of the table: the hits of the first searched column in stored
// order, then those of the second not yet taken, and so on; a row the same
// as one taken before (every column equal) is taken once. Each hit carries
// its pass and its row number as one sort key (rows number far below 2^40).
// The table is read in stored order, not through the code's index that the
// grouping would otherwise pick: that fetches every row once more.
template <typename Read>
void runSearch(Database& db, const SearchShape& shape, const QString& typed, Read read)
{
    QStringList columns, pass, match;
    for (int i = 0; i < shape.read.size(); ++i)
        columns += shape.read[i] + QStringLiteral(" AS ") + shape.named[i];
    // A server's LIKE here is ILIKE, blind to case, which costs it some four
    // times a plain match on every row. Typed text with no letter that has a
    // case (a code, a telephone, a Chinese name) matches alike either way, so
    // the plain match (~~, whose escape is the backslash) serves for it.
    const bool plain = db.engine() == Engine::Server && typed.toLower() == typed.toUpper();
    for (int i = 0; i < shape.matchOn.size(); ++i) {
        const QString like = shape.matchOn[i] + (plain ? QStringLiteral(" ~~ ?1") : QStringLiteral(" LIKE ?1 ESCAPE '\\'"));
        pass += QStringLiteral("WHEN %1 THEN %2").arg(like).arg(i);
        match += like;
    }
    const QString named = shape.named.join(QStringLiteral(", "));
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM (SELECT %2, (CASE %3 END) * 1099511627776 + rowid AS seq "
                                             "FROM %4 NOT INDEXED WHERE %5) AS found GROUP BY %1 ORDER BY min(seq)")
                                  .arg(named, columns.join(QStringLiteral(", ")), pass.join(u' '), shape.source,
                                       match.join(QStringLiteral(" OR "))));
    st.bind(1, containsPattern(typed.trimmed()));
    while (st.step())
        read(st);
}

std::vector<QStringList> readList(Database& db, const QString& sql)
{
    std::vector<QStringList> rows;
    Statement st = db.prepare(sql);
    while (st.step())
        rows.push_back({st.text(0), st.text(1)});
    return rows;
}

}  // namespace

QString containsPattern(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() * 2 + 2);
    pattern += u'%';
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

std::vector<MemberHit> findMembers(Database& db, const QString& typed, MemberForm form)
{
    const bool longForm = form == MemberForm::Long;
    QStringList read{QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("电话")};
    QStringList named = read;
    if (longForm) {
        read << QStringLiteral("地址") << QStringLiteral("消费");
        named << QStringLiteral("地址") << QStringLiteral("点数");
    }
    const SearchShape shape{QStringLiteral("会员资料"), read, named,
                            {QStringLiteral("编码"), QStringLiteral("电话"), QStringLiteral("姓名")}};
    std::vector<MemberHit> hits;
    runSearch(db, shape, typed, [&](const Statement& st) {
        MemberHit h{st.text(0).trimmed(), st.text(1).trimmed(), st.text(2).trimmed(), {}, {}};
        if (longForm) {
            h.address = st.text(3).trimmed();
            h.points = st.currency(4);
        }
        hits.push_back(std::move(h));
    });
    return hits;
}

std::vector<GoodsHit> findGoods(Database& db, const QString& typed, GoodsForm form)
{
    const bool priceForm = form == GoodsForm::Price;
    const bool saleForm = form == GoodsForm::Sale;
    QStringList read{QStringLiteral("编码"), QStringLiteral("名称")};
    QStringList named = read;
    if (priceForm) {
        read << QStringLiteral("规格") << QStringLiteral("产地") << QStringLiteral("售价") << QStringLiteral("点数");
        named = read;
    } else if (saleForm) {
        read << QStringLiteral("规格") << QStringLiteral("单位") << QStringLiteral("售价");
        named << QStringLiteral("规格") << QStringLiteral("单位") << QStringLiteral("单价");
    }
    const SearchShape shape{QStringLiteral("商品资料"), read, named, {QStringLiteral("编码"), QStringLiteral("名称")}};
    std::vector<GoodsHit> hits;
    runSearch(db, shape, typed, [&](const Statement& st) {
        GoodsHit h{st.text(0).trimmed(), st.text(1).trimmed(), {}, {}, {}, {}, {}};
        if (priceForm) {
            h.guige = st.text(2).trimmed();
            h.origin = st.text(3).trimmed();
            h.price = st.currency(4);
            h.points = st.currency(5);
        } else if (saleForm) {
            h.guige = st.text(2).trimmed();
            h.unit = st.text(3).trimmed();
            h.price = st.currency(4);
        }
        hits.push_back(std::move(h));
    });
    return hits;
}

std::vector<QStringList> memberList(Database& db)
{
    return readList(db, QStringLiteral("SELECT 编码, 姓名 FROM 会员资料 ORDER BY 编码"));
}

std::vector<QStringList> goodsList(Database& db)
{
    return readList(db, QStringLiteral("SELECT 编码, 名称 FROM 商品资料 ORDER BY 编码"));
}

}  // namespace db
