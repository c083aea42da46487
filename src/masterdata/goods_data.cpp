/*
 * Checks, reads, writes and exports rows of the goods table 商品资料. checkGoods trims a GoodsRecord
 * and refuses it at the first missing or too-long field. goodsRows runs one SELECT with a
 * condition and an ORDER BY and formats the price; goodsGridRows reads through it, and
 * findGoodsRecord reads the same columns for one code. The price is never written from a record: a
 * new row gets a default Currency, and updates leave 售价 alone. goodsStore and goodsExportLayout
 * are built once and shared.
 */
#include "masterdata/goods_data.h"

#include "core/grid_rows.h"
#include "db/database.h"

namespace masterdata {

namespace {
const QString kUseBlank = QStringLiteral("  ");
}  // namespace

std::optional<GoodsFailure> checkGoods(GoodsRecord& r)
{
    // Trimmed first, so the lengths below count only the text.
    trimInPlace({&r.code, &r.name, &r.category, &r.unit, &r.price, &r.guige, &r.origin, &r.use});

    // Four characters or fewer are refused: "A123" fails, "A1234" passes.
    if (r.code.size() <= 4)
        return GoodsFailure{QStringLiteral("输入货物编码，货物编码不能少于5位字符"), GoodsField::Code, 5};
    if (r.name.isEmpty())
        return GoodsFailure{QStringLiteral("输入货物名称"), GoodsField::Name};
    if (r.category.isEmpty())
        return GoodsFailure{QStringLiteral("输入货物类别"), GoodsField::Category};
    // Eleven characters or more are refused.
    if (r.category.size() > 10)
        return GoodsFailure{QStringLiteral("商品类别不能多于10位字符"), GoodsField::Category};
    if (r.guige.isEmpty())
        return GoodsFailure{QStringLiteral("输入货物规格"), GoodsField::Guige};
    // The origin gets its blank before the unit is checked, so a refusal at the unit returns the
    // record with the origin already filled; the use is filled only once every check has passed.
    blankIfEmpty(r.origin);
    if (r.unit.isEmpty())
        return GoodsFailure{QStringLiteral("输入货物计量单位"), GoodsField::Unit};
    blankIfEmpty(r.use, kUseBlank);
    return std::nullopt;
}

QString goodsOrder(GoodsSort key, bool descending)
{
    // Starts at the code, so a key not listed in the switch sorts by code. For example, Price with
    // descending gives " ORDER BY 售价 DESC".
    const char* column = "编码";
    switch (key) {
    case GoodsSort::Code: column = "编码"; break;
    case GoodsSort::Name: column = "名称 COLLATE zh"; break;
    case GoodsSort::Origin: column = "产地 COLLATE zh"; break;
    case GoodsSort::Price: column = "售价"; break;
    }
    return QStringLiteral(" ORDER BY %1%2").arg(QString::fromUtf8(column), descending ? QStringLiteral(" DESC") : QString());
}

std::vector<QStringList> goodsGridRows(db::Database& db, GoodsSort key, bool descending)
{
    // A default Criteria is passed as the condition, with the order built from the chosen key.
    return goodsRows(db, ui::Criteria(), goodsOrder(key, descending));
}

std::vector<QStringList> goodsRows(db::Database& db, const ui::Criteria& where, const QString& orderBy)
{
    std::vector<QStringList> rows;
    // The condition goes before the ordering, and its values are bound afterwards. orderBy must
    // begin with a space, as goodsOrder's does.
    auto st = db.prepare(QStringLiteral("SELECT 编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途 FROM 商品资料") + where.where() +
                         orderBy);
    where.bind(st);
    while (st.step()) {
        // The grid shows the price in the short grouped format; findGoodsRecord uses the full
        // grouped one.
        rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5),
                        st.currency(6).format(money::kGroupedShort), st.text(7)});
    }
    return rows;
}

const ui::ExportLayout& goodsExportLayout()
{
    using P = ui::ExportLayout::Property;
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("商品基本情况查询浏览明细表"),
        {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("规格"),
         QStringLiteral("产地"), QStringLiteral("单位"), QStringLiteral("售价"), QStringLiteral("用途")},
        {{{0, 0}, P::Width, 7.2}, {{1, 3}, P::Width, 9.2}, {{0, 5}, P::Text}, {{4, 4}, P::Width, 12},
         {{5, 5}, P::Width, 6.2}, {{6, 6}, P::Width, 9}, {{6, 6}, P::Money}, {{7, 7}, P::Width, 15}, {{7, 7}, P::Text}});
    return layout;
}

QStringList goodsCategories(db::Database& db)
{
    return core::distinctValues(db, QStringLiteral("商品资料"), QStringLiteral("类别"));
}

std::optional<GoodsRecord> findGoodsRecord(db::Database& db, const QString& code)
{
    auto st = db.prepare(QStringLiteral("SELECT 编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途 FROM 商品资料 WHERE 编码 = ?"));
    st.bind(1, code);
    if (!st.step())
        return std::nullopt;
    return GoodsRecord{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5),
                       st.currency(6).format(money::kGrouped), st.text(7)};
}

void insertGoods(db::Database& db, const GoodsRecord& r)
{
    // 点数 is written as NULL, and the price as a default Currency, whatever the record holds.
    db.execute(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途, 点数) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
               r.code, r.name, r.category, r.guige, r.origin, r.unit, Currency(), r.use);
}

void updateGoods(db::Database& db, const GoodsRecord& r)
{
    // 售价 and 点数 are not in the SET list, so they keep their stored values.
    db.execute(QStringLiteral("UPDATE 商品资料 SET 名称 = ?, 类别 = ?, 规格 = ?, 产地 = ?, 单位 = ?, 用途 = ? WHERE 编码 = ?"),
               r.name, r.category, r.guige, r.origin, r.unit, r.use, r.code);
}

const RecordStore& goodsStore()
{
    // Built on the first call and shared by every later one.
    static const RecordStore store(
        QStringLiteral("商品资料"), QStringLiteral("商品"),
        // 保存 and 修改 of goods ask nothing first.
        {.saveQuestion = {},
         .editQuestion = {},
         .deleteQuestion = QStringLiteral("的确要删除此货物资料吗，删除资料后，\n\n该货物购货纪录也将被删除，继续吗？"),
         .alreadyStored = QStringLiteral("系统中已有此货物资料，可以修改"),
         .notStoredToEdit = QStringLiteral("系统中没有此货物资料，先保存后修改"),
         .notStoredToDelete = QStringLiteral("此货物资料系统尚未登录，不能删除"),
         .deleteSalesQuestion =
             QStringLiteral("商品销售表中已经登录了该会员的消费信息，如果删除该会员信息，则该商品的历史销售数据信息，\n\n"
                            "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？")});
    return store;
}

}  // namespace masterdata
