#include "db/schema.h"
#include "db/database.h"
#include "support/temp_database.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// The stored tables as the shop's data has always been laid out:
// T<n> text of n characters, M memo, D date, C currency, I integer,
// L long, B long binary. Indexes: name, U unique, R required, columns.
struct ExpectedTable {
    const char16_t* name;
    // A null column list means the columns come from fb().
    const char16_t* columns;
    // Each entry reads "name U R columns", with U or "-" for unique and R or "-" for required. The
    // name leaves out the table prefix, which the test strips from the stored index name before
    // comparing.
    std::vector<const char16_t*> indexes;
};

// Builds the 附表 column list: 22 long columns named 000 through 021, each zero-padded to three
// digits, so i = 7 gives "007 L".
QString fb()
{
    QStringList cols;
    for (int i = 0; i <= 21; ++i)
        cols << QStringLiteral("%1 L").arg(i, 3, 10, QLatin1Char('0'));
    return cols.join(QStringLiteral(", "));
}

// A function-local static, built once on first use. Its order must match creation order because
// the first test compares table names in sqlite_master rowid order.
const std::vector<ExpectedTable>& expected()
{
    static const std::vector<ExpectedTable> t = {
        {u"会员资料",
         u"编码 T20, 姓名 T20, 性别 T2, 民族 T2, 学历 T15, 生日 D, 身份 T20, 单位 T80, 职业 T20, 地址 T80, 电话 T30, "
         u"信箱 T50, 入会 D, 邮编 T20, 爱好 T120, 补充 M, 消费 C, 时间 D, 等级 T2",
         {u"khbmi U R 编码", u"khxm - - 编码 姓名"}},
        {u"员工资料",
         u"编码 T20, 姓名 T20, 性别 T2, 民族 T2, 学历 T15, 生日 D, 身份 T20, 地址 T80, 电话 T30, 信箱 T50, 加盟 D, "
         u"邮编 T20, 爱好 T200, 补充 T200",
         {u"xsbmi U R 编码"}},
        {u"商品资料", u"编码 T20, 名称 T30, 类别 T20, 规格 T30, 产地 T50, 单位 T20, 售价 C, 用途 T240, 点数 C",
         {u"hwbmi U R 编码"}},
        {u"商品销售", u"销单 T20, 销时 D, 会员 T20, 员工 T20, 商品 T20, 销量 C, 销价 C, 金额 C, 地址 T20",
         {u"xddmi - R 地址 销单 商品", u"hysj - - 会员 销时 地址 金额", u"sjfg - - 销时 销单 地址 会员 金额 商品 员工",
          u"spsj - - 商品 销时 地址 金额", u"ygsj - - 员工 销时 金额"}},
        {u"销售订单", u"号码 T20, 部门 T20, 登记 D, 交货 D, 会员 T20, 商品 T20, 数量 C, 员工 T20, 完成 I",
         {u"xddz U R 号码 部门"}},
        {u"销售单表",
         u"销单 T20, 摘要 T200, 方式 T100, 比例 T50, 部门 T20, 应收 C, 实收 C, 合计 C, 初余 C, 末余 C, 欠款 C",
         {u"xsdz U R 销单 部门", u"xsfs - - 销单 部门 方式"}},
        {u"会员资金", u"会员 T20, 时间 D, 流向 T50, 增加 C, 减少 C", {u"khbmi - R 会员 流向"}},
        {u"联系情况", u"会员 T20, 联系 D, 内容 T240, 结果 T2, 情况 T240, 登录 D", {u"khbmi U R 会员 联系"}},
        {u"销售部门", u"编码 T20, 部门 T50", {u"xsbm U R 编码"}},
        {u"积点返利", u"会员 T20, 时间 D, 说明 T240", {u"jdbm U R 会员 时间"}},
        {u"折价类型", u"编码 T20, 类型 T100, 比例 C, 说明 T240, 用途 I", {u"zjbm U R 编码", u"zjlx U R 类型"}},
        {u"折价会员", u"编码 T20, 类型 T20, 比例 C, 说明 T200", {u"hyzj U R 编码 类型"}},
        {u"附表", nullptr, {u"fbxh U R 000"}},
        {u"用户设置", u"联系 I, 预购 I, 生日 I, A C, B C, C C, 点数 C, 折价 C, 限额 C, 选择 I, 票据 I, 计算 I", {}},
        // 密码 of the shop's mailbox stays as it was; the operators' 密码 holds a hash.
        {u"用户资料",
         u"用户单位名称 T50, 税务登记号码 T20, 经营地址 T50, 电话 T50, 开户银行 T50, 帐号 T200, 信箱 T200, 密码 T20",
         {}},
        {u"usezl", u"cj003 B", {}},
        {u"密码表", u"姓名 T20, 密码 T128, 级别 I", {u"useri U R 姓名", u"passi U R 密码"}},
        {u"分店导入", u"分店 T50, 文件 T255, 起始 D, 截止 D, 导入 D", {u"fddr - R 分店"}},
        {u"过帐标识", u"标识 T40, 销单 T20, 部门 T20, 时间 D", {u"gzbs U R 标识"}},
    };
    return t;
}

QString sqlType(QChar code)
{
    switch (code.unicode()) {
    case u'T':
    case u'M':
    case u'D': return QStringLiteral("TEXT");
    case u'B': return QStringLiteral("BLOB");
    default: return QStringLiteral("INTEGER");
    }
}

// Beyond names, order and declared types, this checks two rules. Each text column must carry a
// CHECK bounding its length from 1 to its width. A column must be NOT NULL exactly when some index
// marked R lists it.
TEST(BuildDatabase, HoldsExactlyTheStoredTablesWithTheirColumnsAndIndexes)
{
    TempDatabase t;
    auto& d = t.db();

    QStringList tables;
    auto all = d.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (all.step())
        tables << all.text(0);
    QStringList want;
    for (const auto& e : expected())
        want << QString::fromUtf16(e.name);
    ASSERT_EQ(tables, want);

    for (const auto& e : expected()) {
        const QString table = QString::fromUtf16(e.name);
        SCOPED_TRACE(table.toStdString());
        const QString colList = e.columns ? QString::fromUtf16(e.columns) : fb();
        const QStringList cols = colList.split(QStringLiteral(", "));

        // The CREATE statement is read only to look for the per-column CHECK clauses, which
        // table_info does not report.
        const QString createSql =
            d.scalar<QString>(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), table);
        // This engine predates the pragma table functions; the names come from the list above.
        auto info = d.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        // "name U R columns…": U unique, R its columns NOT NULL ("-" for neither).
        QStringList required;
        // Collects every column named by an R index. parts.value(2) is the third field of "name U
        // R columns", mid(3) the column names, and value() gives an empty string instead of
        // failing on a short line.
        for (const char16_t* ix : e.indexes) {
            const QStringList parts = QString::fromUtf16(ix).split(u' ');
            if (parts.value(2) == u"R")
                required += parts.mid(3);
        }
        QSet<QString> notNull;
        for (const QString& col : cols) {
            const QString name = col.section(u' ', 0, 0);
            const QString kind = col.section(u' ', 1, 1);
            // table_info returns rows in column order, so each listed column must match the next
            // row by name, type and notnull flag. A missing row makes the ASSERT end the whole
            // test.
            ASSERT_TRUE(info.step()) << name.toStdString();
            EXPECT_EQ(info.text(1), name);
            EXPECT_EQ(info.text(2), sqlType(kind.at(0))) << name.toStdString();
            EXPECT_EQ(info.integer(3), required.contains(name) ? 1 : 0) << name.toStdString();
            // Only columns the live schema reports NOT NULL count toward an index's R, so the
            // index notation below comes from the file, not from expected().
            if (info.integer(3))
                notNull.insert(name);
            // For 编码 T20 the clause sought is CHECK(length("编码") BETWEEN 1 AND 20), where mid(1)
            // takes the digits after T. M and D columns need no such clause.
            if (kind.startsWith(u'T')) {
                EXPECT_TRUE(createSql.contains(
                    QStringLiteral("CHECK(length(\"%1\") BETWEEN 1 AND %2)").arg(name, kind.mid(1))))
                    << name.toStdString();
            }
        }
        EXPECT_FALSE(info.step()) << "extra column";

        QStringList gotIndexes;
        auto list = d.prepare(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table));
        // Each stored index must be named table_index: dropping table.size() + 1 characters from
        // 销售部门_xsbm leaves xsbm. U or "-" comes from index_list's unique flag, and R or "-" from
        // whether every column of the index is NOT NULL.
        while (list.step()) {
            // seq, name, unique, ...
            const QString name = list.text(1);
            QStringList columns;
            auto cinfo = d.prepare(QStringLiteral("PRAGMA index_info(\"%1\")").arg(name));
            while (cinfo.step())  // seqno, cid, name
                columns << cinfo.text(2);
            bool allRequired = true;
            for (const QString& c : columns)
                allRequired = allRequired && notNull.contains(c);
            const QString line = name.mid(table.size() + 1) + (list.integer(2) ? QStringLiteral(" U") : QStringLiteral(" -")) +
                                 (allRequired ? QStringLiteral(" R ") : QStringLiteral(" - ")) + columns.join(u' ');
            EXPECT_TRUE(name.startsWith(table + u'_')) << name.toStdString();
            gotIndexes << line;
        }
        QStringList wantIndexes;
        for (const char16_t* ix : e.indexes)
            wantIndexes << QString::fromUtf16(ix);
        // Both lists are sorted, so the comparison ignores the order index_list returns indexes
        // in.
        wantIndexes.sort();
        gotIndexes.sort();
        EXPECT_EQ(gotIndexes, wantIndexes);

        // A fresh build holds no rows in any table, 附表 included.
        EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), 0);
    }
}

// A text column rejects the empty string and anything longer than its width, counted in
// characters: the three-character '汉族人' fails on 民族 T2. A single space and NULL pass. The memo 补充
// still rejects the empty string.
TEST(BuildDatabase, TextColumnsRefuseTheEmptyAndTheTooLongText)
{
    testing_support::TempDatabase t;
    struct Case {
        const char* sql;
        bool accepted;
    };
    // 民族 is Text(2), 补充 a memo.
    const Case cases[] = {
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('A1', '汉')", true},
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('A2', ' ')", true},
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('A3', NULL)", true},
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('A4', '')", false},
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('A5', '汉族人')", false},
        {"INSERT INTO 会员资料 (编码, 补充) VALUES ('A6', ' ')", true},
        {"INSERT INTO 会员资料 (编码, 补充) VALUES ('A7', '')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.accepted)
            EXPECT_NO_THROW(t.db().exec(QString::fromUtf8(c.sql)));
        else
            EXPECT_THROW(t.db().exec(QString::fromUtf8(c.sql)), db::Error);
    }
}

// Building under a folder that does not exist must throw db::Error and leave neither the target
// path nor its .building sibling on disk.
TEST(BuildDatabase, FailureLeavesNoFileBehind)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/missing-folder/cjhygl.db");
    EXPECT_THROW(db::BuildDatabase(path, testing_support::testKey()), db::Error);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".building")));
}

// Makes the file look older by dropping five of the newer 商品销售 and 销售单表 indexes and 会员资料_khxm. It
// also re-creates 员工资料_xsbmi over 姓名 instead of 编码, and adds the narrow 商品销售_hyxs and 商品销售_xssj.
// One sales line is inserted so that the covering-index read afterwards has something to sum.
TEST(UpgradeSchema, AnOlderFileGetsTheWiderIndexesOnceWithProgress)
{
    TempDatabase t;
    auto indexes = [&] {
        QStringList names;
        auto st = t.db().prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '商品销售' ORDER BY name"));
        while (st.step())
            names << st.text(0);
        return names;
    };
    const QStringList current = indexes();
    // The file as an earlier version left it: the narrow period and member
    // indexes, none of the covering ones, a few lines in it.
    t.db().exec(QStringLiteral(
        "DROP INDEX 商品销售_hysj; DROP INDEX 商品销售_sjfg; DROP INDEX 商品销售_spsj; DROP INDEX 商品销售_ygsj; "
        "DROP INDEX 销售单表_xsfs; "
        "DROP INDEX 会员资料_khxm; DROP INDEX 员工资料_xsbmi; CREATE UNIQUE INDEX 员工资料_xsbmi ON 员工资料 (姓名); "
        "CREATE INDEX 商品销售_hyxs ON 商品销售 (会员); CREATE INDEX 商品销售_xssj ON 商品销售 (销时); "
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
        "('XS1', '2026-12-01', 'H1', 'Y1', 'S1', 10000, 10000, 10000, '0001')"));
    EXPECT_EQ(db::missingIndexes(t.db()), 7);  // and one of a name now over other columns

    std::vector<std::pair<int, int>> heard;
    db::upgradeSchema(t.db(), [&](int done, int total) { heard.emplace_back(done, total); });
    // Matching current shows the upgrade also removes hyxs and xssj, which the newer layout does
    // not have.
    EXPECT_EQ(indexes(), current);
    // Seven indexes to build give eight progress calls, the last being (7, 7). 员工资料_xsbmi is
    // replaced, so its stored SQL names 编码 again.
    EXPECT_EQ(heard.size(), 8u);
    EXPECT_EQ(heard.back(), std::make_pair(7, 7));
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '员工资料_xsbmi'")),
              QStringLiteral("CREATE UNIQUE INDEX \"员工资料_xsbmi\" ON \"员工资料\" (\"编码\")"));
    EXPECT_EQ(db::missingIndexes(t.db()), 0);
    // The period query now reads the lines from its index alone.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT sum(金额) FROM 商品销售 INDEXED BY 商品销售_sjfg "
                                                "WHERE 销时 BETWEEN '2026-12-01' AND '2026-12-31'")),
              10000);

    // A second run finds nothing missing and never calls the progress callback.
    heard.clear();
    db::upgradeSchema(t.db(), [&](int done, int total) { heard.emplace_back(done, total); });
    EXPECT_TRUE(heard.empty());
}

// rebuildScratch makes each scratch table in the temp schema, replacing any earlier table of that
// name and leaving it empty. MemberShort's 会员 takes three values and MemberLong's takes five.
TEST(ScratchTables, RebuiltEmptyAsTempTablesAndDroppedTogether)
{
    TempDatabase t;
    auto& d = t.db();
    db::rebuildScratch(d, db::Scratch::MemberShort);
    d.execute(QStringLiteral("INSERT INTO 会员 VALUES (?, ?, ?)"), u"0001", u"张三", u"138");
    // The table exists in temp only; the main schema has no 会员.
    EXPECT_TRUE(d.tableExists(QStringLiteral("会员"), QStringLiteral("temp")));
    EXPECT_FALSE(d.tableExists(QStringLiteral("会员")));

    // The last builder's shape wins, and it starts empty.
    db::rebuildScratch(d, db::Scratch::MemberLong);
    EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员")), 0);
    d.execute(QStringLiteral("INSERT INTO 会员 VALUES (?, ?, ?, ?, ?)"), u"0001", u"张三", u"138", u"北京",
              *Currency::parse(u"12.5"));
    EXPECT_EQ(d.scalar<Currency>(QStringLiteral("SELECT 点数 FROM 会员")), *Currency::parse(u"12.5"));

    // GoodsSale is never built here, yet scratchTableName maps it to 商品, the name GoodsPrice
    // built. dropScratchTables then leaves none of the six checked names in temp.
    for (auto s : {db::Scratch::LxTx, db::Scratch::SrTx, db::Scratch::YdTx, db::Scratch::Srqk, db::Scratch::GoodsPrice})
        db::rebuildScratch(d, s);
    EXPECT_EQ(db::scratchTableName(db::Scratch::GoodsSale), u"商品");
    db::dropScratchTables(d);
    for (const char16_t* name : {u"事务提醒", u"生日提醒", u"预订提醒", u"生日情况", u"会员", u"商品"})
        EXPECT_FALSE(d.tableExists(QString::fromUtf16(name), QStringLiteral("temp")));
    db::dropScratchTables(d);  // nothing left to drop: no error

    // Scratch tables are private to the connection and never reach the file.
    db::rebuildScratch(d, db::Scratch::GoodsShort);
    // reopen gives a new connection, so a temp table from the old one must be gone.
    t.reopen();
    EXPECT_FALSE(t.db().tableExists(QStringLiteral("商品"), QStringLiteral("temp")));
}

}  // namespace
