#include "db/schema.h"

#include "db/database.h"
#include "db/error_text.h"

#include <QFile>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace db {
namespace schema {

namespace {

Column T(const char16_t* name, int size) { return {QString::fromUtf16(name), Type::Text, size}; }
Column M(const char16_t* name) { return {QString::fromUtf16(name), Type::Memo, 0}; }
Column D(const char16_t* name) { return {QString::fromUtf16(name), Type::Date, 0}; }
Column C(const char16_t* name) { return {QString::fromUtf16(name), Type::Currency, 0}; }
Column I(const char16_t* name) { return {QString::fromUtf16(name), Type::Integer, 0}; }
Column L(const QString& name) { return {name, Type::Long, 0}; }
Column B(const char16_t* name) { return {QString::fromUtf16(name), Type::Binary, 0}; }

Index idx(const char16_t* name, QStringList columns, bool unique, bool required)
{
    return {QString::fromUtf16(name), std::move(columns), unique, required};
}

std::vector<Table> buildTables()
{
    std::vector<Table> t;
    t.push_back({u"会员资料"_s,
                 {T(u"编码", 20), T(u"姓名", 20), T(u"性别", 2), T(u"民族", 2), T(u"学历", 15), D(u"生日"),
                  T(u"身份", 20), T(u"单位", 80), T(u"职业", 20), T(u"地址", 80), T(u"电话", 30), T(u"信箱", 50),
                  D(u"入会"), T(u"邮编", 20), T(u"爱好", 120), M(u"补充"), C(u"消费"), D(u"时间"), T(u"等级", 2)},
                 // khxm: a member's name, read with his code.
                 {idx(u"khbmi", {u"编码"_s}, true, true), idx(u"khxm", {u"编码"_s, u"姓名"_s}, false, false)}});
    t.push_back({u"员工资料"_s,
                 {T(u"编码", 20), T(u"姓名", 20), T(u"性别", 2), T(u"民族", 2), T(u"学历", 15), D(u"生日"),
                  T(u"身份", 20), T(u"地址", 80), T(u"电话", 30), T(u"信箱", 50), D(u"加盟"), T(u"邮编", 20),
                  T(u"爱好", 200), T(u"补充", 200)},
                 {idx(u"xsbmi", {u"编码"_s}, true, true)}});
    t.push_back({u"商品资料"_s,
                 {T(u"编码", 20), T(u"名称", 30), T(u"类别", 20), T(u"规格", 30), T(u"产地", 50), T(u"单位", 20),
                  C(u"售价"), T(u"用途", 240), C(u"点数")},
                 {idx(u"hwbmi", {u"编码"_s}, true, true)}});
    t.push_back({u"商品销售"_s,
                 {T(u"销单", 20), D(u"销时"), T(u"会员", 20), T(u"员工", 20), T(u"商品", 20), C(u"销量"), C(u"销价"),
                  C(u"金额"), T(u"地址", 20)},
                 // hysj: a member's lines (posting reads them for his points, the
                 // consumption queries a member's period); sjfg: the lines of a
                 // period, a bill's lines side by side; spsj and ygsj: a goods
                 // item's and an employee's lines.
                 // Each carries the columns its queries read, so a year of lines
                 // is read from the index alone, not a table read per line, and
                 // in the order the query sums them, without sorting.
                 {idx(u"xddmi", {u"地址"_s, u"销单"_s, u"商品"_s}, false, true),
                  idx(u"hysj", {u"会员"_s, u"销时"_s, u"地址"_s, u"金额"_s}, false, false),
                  idx(u"sjfg", {u"销时"_s, u"销单"_s, u"地址"_s, u"会员"_s, u"金额"_s, u"商品"_s, u"员工"_s}, false, false),
                  idx(u"spsj", {u"商品"_s, u"销时"_s, u"地址"_s, u"金额"_s}, false, false),
                  idx(u"ygsj", {u"员工"_s, u"销时"_s, u"金额"_s}, false, false)}});
    t.push_back({u"销售订单"_s,
                 {T(u"号码", 20), T(u"部门", 20), D(u"登记"), D(u"交货"), T(u"会员", 20), T(u"商品", 20), C(u"数量"),
                  T(u"员工", 20), I(u"完成")},
                 {idx(u"xddz", {u"号码"_s, u"部门"_s}, true, true)}});
    t.push_back({u"销售单表"_s,
                 {T(u"销单", 20), T(u"摘要", 200), T(u"方式", 100), T(u"比例", 50), T(u"部门", 20), C(u"应收"),
                  C(u"实收"), C(u"合计"), C(u"初余"), C(u"末余"), C(u"欠款")},
                 // xsfs: a bill's consumption method, read with the bill's key.
                 {idx(u"xsdz", {u"销单"_s, u"部门"_s}, true, true),
                  idx(u"xsfs", {u"销单"_s, u"部门"_s, u"方式"_s}, false, false)}});
    t.push_back({u"会员资金"_s,
                 {T(u"会员", 20), D(u"时间"), T(u"流向", 50), C(u"增加"), C(u"减少")},
                 {idx(u"khbmi", {u"会员"_s, u"流向"_s}, false, true)}});
    t.push_back({u"联系情况"_s,
                 {T(u"会员", 20), D(u"联系"), T(u"内容", 240), T(u"结果", 2), T(u"情况", 240), D(u"登录")},
                 {idx(u"khbmi", {u"会员"_s, u"联系"_s}, true, true)}});
    t.push_back({u"销售部门"_s, {T(u"编码", 20), T(u"部门", 50)}, {idx(u"xsbm", {u"编码"_s}, true, true)}});
    t.push_back({u"积点返利"_s,
                 {T(u"会员", 20), D(u"时间"), T(u"说明", 240)},
                 {idx(u"jdbm", {u"会员"_s, u"时间"_s}, true, true)}});
    t.push_back({u"折价类型"_s,
                 {T(u"编码", 20), T(u"类型", 100), C(u"比例"), T(u"说明", 240), I(u"用途")},
                 {idx(u"zjbm", {u"编码"_s}, true, true), idx(u"zjlx", {u"类型"_s}, true, true)}});
    t.push_back({u"折价会员"_s,
                 {T(u"编码", 20), T(u"类型", 20), C(u"比例"), T(u"说明", 200)},
                 {idx(u"hyzj", {u"编码"_s, u"类型"_s}, true, true)}});
    {
        Table fb{u"附表"_s, {}, {idx(u"fbxh", {u"000"_s}, true, true)}};
        for (int i = 0; i <= 21; ++i)
            fb.columns.push_back(L(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))));
        t.push_back(std::move(fb));
    }
    t.push_back({u"用户设置"_s,
                 {I(u"联系"), I(u"预购"), I(u"生日"), C(u"A"), C(u"B"), C(u"C"), C(u"点数"), C(u"折价"), C(u"限额"),
                  I(u"选择"), I(u"票据"), I(u"计算")},
                 {}});
    t.push_back({u"用户资料"_s,
                 {T(u"用户单位名称", 50), T(u"税务登记号码", 20), T(u"经营地址", 50), T(u"电话", 50),
                  T(u"开户银行", 50), T(u"帐号", 200), T(u"信箱", 200), T(u"密码", 20)},
                 {}});
    t.push_back({u"usezl"_s, {B(u"cj003")}, {}});
    // 密码 holds the Argon2id hash string of the operator's password (up to
    // 128 characters), never the password itself. Hashes are salted, so the
    // no-two-operators-share-a-password rule is checked by verifying, and the
    // unique index only guards against the same hash twice.
    t.push_back({u"密码表"_s,
                 {T(u"姓名", 20), T(u"密码", 128), I(u"级别")},
                 {idx(u"useri", {u"姓名"_s}, true, true), idx(u"passi", {u"密码"_s}, true, true)}});
    // One row per branch import: which branch, which period, when. Sale
    // lines and fund movements have no key to refuse a second import of the
    // same period, so the import warns from these rows instead.
    t.push_back({u"分店导入"_s,
                 {T(u"分店", 50), T(u"文件", 255), D(u"起始"), D(u"截止"), D(u"导入")},
                 {idx(u"fddr", {u"分店"_s}, false, true)},
                 true});
    // One row per posted sale: the id its till gave the posting. A till
    // that lost its connection before the answer to COMMIT arrived posts
    // again with the same id, and the id says the sale is stored already.
    t.push_back({u"过帐标识"_s,
                 {T(u"标识", 40), T(u"销单", 20), T(u"部门", 20), D(u"时间")},
                 {idx(u"gzbs", {u"标识"_s}, true, true)},
                 true});
    return t;
}

}  // namespace

QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(u'"', u"\"\""_s);
    return u'"' + s + u'"';
}

const Table& table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name == name)
            return t;
    throw std::out_of_range("no stored table of that name");
}

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

QString sqlIndexName(const QString& table, const QString& index)
{
    return table + u'_' + index;
}

QString createTableSql(const Table& table)
{
    return createTableSql(table, Engine::File);
}

QString createTableSql(const Table& table, Engine engine)
{
    const bool server = engine == Engine::Server;
    QStringList required;
    for (const Index& ix : table.indexes)
        if (ix.required)
            required += ix.columns;

    QStringList defs;
    for (const Column& c : table.columns) {
        const QString q = quoted(c.name);
        QString def = q;
        switch (c.type) {
        // Text and memo columns refuse the empty text, as the shop's old
        // database did: optional fields hold a blank.
        // Each check is named after its column, so that a refusal can say
        // which field it was.
        case Type::Text:
            def += QStringLiteral(" TEXT CONSTRAINT %1 CHECK(length(%2) BETWEEN 1 AND %3)")
                       .arg(quoted(checkName(table.name, c.name)), q)
                       .arg(c.size);
            break;
        case Type::Memo:
            def += QStringLiteral(" TEXT CONSTRAINT %1 CHECK(length(%2) >= 1)").arg(quoted(checkName(table.name, c.name)), q);
            break;
        case Type::Date:
            def += u" TEXT"_s;
            break;
        case Type::Currency:
        case Type::Integer:
        case Type::Long:
            def += server ? u" bigint"_s : u" INTEGER"_s;
            break;
        case Type::Binary:
            def += server ? u" bytea"_s : u" BLOB"_s;
            break;
        }
        if (required.contains(c.name))
            def += u" NOT NULL"_s;
        defs += def;
    }
    // Last, so that a statement listing values without naming the columns
    // fills the same columns on both engines.
    if (server)
        defs += u"rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), defs.join(u", "_s));
}

QStringList serverPreludeSql()
{
    return {u"CREATE COLLATION IF NOT EXISTS zh (provider = icu, locale = 'zh-u-co-pinyin')"_s};
}

QString createIndexSql(const Table& table, const Index& ix)
{
    QStringList cols;
    for (const QString& c : ix.columns)
        cols += quoted(c);
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(ix.unique ? u"UNIQUE "_s : QString(), quoted(sqlIndexName(table.name, ix.name)), quoted(table.name),
             cols.join(u", "_s));
}

QStringList createIndexSql(const Table& table)
{
    QStringList out;
    for (const Index& ix : table.indexes)
        out += createIndexSql(table, ix);
    return out;
}

}  // namespace schema

void BuildDatabase(const QString& path, const QByteArray& key)
{
    const QString building = path + u".building"_s;
    QFile::remove(building);
    try {
        Database db(building, key, Database::Mode::ReadWriteCreate);
        Transaction tx(db);
        for (const schema::Table& t : schema::tables()) {
            db.exec(schema::createTableSql(t));
            for (const QString& sql : schema::createIndexSql(t))
                db.exec(sql);
        }
        tx.commit();
        db.close();
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        throw FileError(QStringLiteral("无法建立数据库文件：") + path);
    }
}

void buildServerSchema(Database& db)
{
    Transaction tx(db);
    for (const QString& sql : schema::serverPreludeSql())
        db.exec(sql);
    for (const schema::Table& t : schema::tables()) {
        db.exec(schema::createTableSql(t, Engine::Server));
        for (const QString& sql : schema::createIndexSql(t))
            db.exec(sql);
    }
    tx.commit();
}

bool prepareServerDatabase(Database& db)
{
    const QString collation =
        db.scalar<QString>(u"SELECT datcollate FROM pg_database WHERE datname = current_database()"_s);
    static const QStringList plain{u"C"_s, u"POSIX"_s, u"C.UTF-8"_s, u"C.utf8"_s};
    if (!plain.contains(collation))
        throw Error(kServerOnly,
                    u"数据库服务器上的这个数据库按“%1”排列文字，本系统需要按字符编码排列："
                    "请用 CREATE DATABASE … TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' 建立数据库"_s
                        .arg(collation));
    if (db.tableExists(u"会员资料"_s))
        return false;
    try {
        buildServerSchema(db);
    } catch (const Error& e) {
        if (e.state() != u"42501")
            throw;
        throw Error(e.code(),
                    u"登录数据库服务器的用户不能在这个数据库中建立数据表：请数据库管理员把这个数据库交给它"
                    "（ALTER DATABASE … OWNER TO …），或授予它在 public 中建立数据表的权限"_s,
                    DiskFault::None, e.state());
    }
    return true;
}

namespace {

// Indexes of earlier versions that wider ones replaced.
const QStringList kRetiredIndexes = {u"商品销售_hyxs"_s, u"商品销售_xssj"_s};

// The index is there with the columns it has now; one of the same name
// over other columns (an earlier version's) does not count.
bool indexCurrent(Database& db, const QString& name, const QStringList& columns)
{
    return db.indexColumns(name) == columns;
}

}  // namespace

int missingIndexes(Database& db)
{
    int missing = 0;
    for (const schema::Table& t : schema::tables())
        for (const schema::Index& ix : t.indexes)
            if (!indexCurrent(db, schema::sqlIndexName(t.name, ix.name), ix.columns))
                ++missing;
    return missing;
}

void upgradeSchema(Database& db, const std::function<void(int done, int total)>& progress)
{
    const int total = missingIndexes(db);
    int done = 0;
    Transaction tx(db);
    // Tills starting together on one server: one upgrades, the others wait
    // for it and then find nothing left to do.
    if (db.engine() == Engine::Server)
        db.exec(u"SELECT pg_advisory_xact_lock(7203)"_s);
    for (const QString& name : kRetiredIndexes)
        db.exec(u"DROP INDEX IF EXISTS "_s + schema::quoted(name));
    for (const schema::Table& t : schema::tables()) {
        if (t.addedLater && !db.tableExists(t.name))
            db.exec(schema::createTableSql(t, db.engine()));
        for (const schema::Index& ix : t.indexes) {
            const QString name = schema::sqlIndexName(t.name, ix.name);
            if (indexCurrent(db, name, ix.columns))
                continue;
            if (progress)
                progress(done, total);
            db.exec(u"DROP INDEX IF EXISTS "_s + schema::quoted(name));
            db.exec(schema::createIndexSql(t, ix));
            ++done;
        }
    }
    tx.commit();
    if (progress && total > 0)
        progress(total, total);
}

// --- scratch tables ----------------------------------------------------------

namespace {

struct ScratchDef {
    Scratch which;
    const char16_t* name;
    const char16_t* columns;  // amounts and quantities are INTEGER ten-thousandths
};

constexpr ScratchDef kScratch[] = {
    {Scratch::LxTx, u"事务提醒", u"会员名称 TEXT, 联系 TEXT, 内容 TEXT, 结果 TEXT, 电话 TEXT, 会员 TEXT"},
    {Scratch::SrTx, u"生日提醒",
     u"生日时间 TEXT, 姓名 TEXT, 性别 TEXT, 民族 TEXT, 学历 TEXT, 住址 TEXT, 电话 TEXT, 信箱 TEXT, 情况说明 TEXT"},
    {Scratch::YdTx, u"预订提醒",
     u"号码 TEXT, 销售地点 TEXT, 交货 TEXT, 会员姓名 TEXT, 商品名称 TEXT, 数量 INTEGER, 员工姓名 TEXT, "
     u"完成状态 INTEGER, 电话 TEXT"},
    {Scratch::Srqk, u"生日情况", u"姓名 TEXT, 时间 TEXT"},
    {Scratch::MemberShort, u"会员", u"编码 TEXT, 姓名 TEXT, 电话 TEXT"},
    {Scratch::MemberLong, u"会员", u"编码 TEXT, 姓名 TEXT, 电话 TEXT, 地址 TEXT, 点数 INTEGER"},
    {Scratch::GoodsShort, u"商品", u"编码 TEXT, 名称 TEXT"},
    {Scratch::GoodsPrice, u"商品", u"编码 TEXT, 名称 TEXT, 规格 TEXT, 产地 TEXT, 售价 INTEGER, 点数 INTEGER"},
    {Scratch::GoodsSale, u"商品", u"编码 TEXT, 名称 TEXT, 规格 TEXT, 单位 TEXT, 单价 INTEGER"},
};

const ScratchDef& scratchDef(Scratch which)
{
    for (const ScratchDef& d : kScratch)
        if (d.which == which)
            return d;
    return kScratch[0];
}

}  // namespace

QString scratchTableName(Scratch which)
{
    return QString::fromUtf16(scratchDef(which).name);
}

void rebuildScratch(Database& db, Scratch which)
{
    const ScratchDef& d = scratchDef(which);
    const QString name = QString::fromUtf16(d.name);
    QString columns = QString::fromUtf16(d.columns);
    if (db.engine() == Engine::Server) {
        // 64-bit amounts, and the order rows came in, as the file keeps it.
        columns.replace(u" INTEGER"_s, u" bigint"_s);
        columns += u", rowid bigint GENERATED BY DEFAULT AS IDENTITY"_s;
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(name));
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, columns));
}

void dropScratchTables(Database& db) noexcept
{
    static const char16_t* const order[] = {u"生日提醒", u"预订提醒", u"事务提醒", u"生日情况", u"会员", u"商品"};
    for (const char16_t* name : order) {
        try {
            db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QString::fromUtf16(name)));
        } catch (...) {
            // Leaving is never stopped by a scratch table.
        }
    }
}

}  // namespace db
