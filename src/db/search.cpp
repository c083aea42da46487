#include "db/search.h"

#include "db/database.h"
#include "db/schema.h"

namespace db {

namespace {

// The stored columns a search copies and the scratch columns they land in,
// in the same order; the code column comes first, the name second.
struct SearchShape {
    Scratch scratch;
    QString source;      // stored table
    QString copied;      // its columns, in the scratch table's order
    QString kept;        // the scratch table's columns
    QStringList matchOn; // searched columns, in the order hits are taken
};

// Copies the hits into the scratch table, then reads each distinct row
// once, in the order of its first insertion. GROUP BY … ORDER BY min(rowid)
// is DISTINCT with that order made explicit.
template <typename Read>
void runSearch(Database& db, const SearchShape& shape, const QString& typed, Read read)
{
    const QString pattern = containsPattern(typed.trimmed());
    const QString table = QStringLiteral("temp.") + scratchTableName(shape.scratch);
    {
        Transaction tx(db);
        rebuildScratch(db, shape.scratch);
        for (const QString& column : shape.matchOn) {
            db.execute(QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3 WHERE %4 LIKE ? ESCAPE '\\' ORDER BY rowid")
                           .arg(table, shape.copied, shape.source, column),
                       pattern);
        }
        tx.commit();
    }
    Statement st = db.prepare(
        QStringLiteral("SELECT %2 FROM %1 GROUP BY %2 ORDER BY min(rowid)").arg(table, shape.kept));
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
    const SearchShape shape{
        longForm ? Scratch::MemberLong : Scratch::MemberShort,
        QStringLiteral("会员资料"),
        longForm ? QStringLiteral("编码, 姓名, 电话, 地址, 消费") : QStringLiteral("编码, 姓名, 电话"),
        longForm ? QStringLiteral("编码, 姓名, 电话, 地址, 点数") : QStringLiteral("编码, 姓名, 电话"),
        {QStringLiteral("编码"), QStringLiteral("电话"), QStringLiteral("姓名")},
    };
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
    QString copied = QStringLiteral("编码, 名称");
    QString kept = copied;
    Scratch scratch = Scratch::GoodsShort;
    if (priceForm) {
        copied = kept = QStringLiteral("编码, 名称, 规格, 产地, 售价, 点数");
        scratch = Scratch::GoodsPrice;
    } else if (saleForm) {
        copied = QStringLiteral("编码, 名称, 规格, 单位, 售价");
        kept = QStringLiteral("编码, 名称, 规格, 单位, 单价");
        scratch = Scratch::GoodsSale;
    }
    const SearchShape shape{scratch, QStringLiteral("商品资料"), copied, kept,
                            {QStringLiteral("编码"), QStringLiteral("名称")}};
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
