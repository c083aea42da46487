/*
 * Tests copyShop, which copies a shop's tables from one database into another empty one, and
 * tallyText, which summarizes the per-table tallies copyShop returns. fileShop builds an encrypted
 * file holding edge values. members() prints each 会员资料 row with its rowid, so a gap in row numbers
 * shows up in the comparison. The target is the fixture's database t. The tests cover a round trip
 * there and back into a new file, refusal of a target that already has rows, and undoing the whole
 * copy when what is read back differs.
 */
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/migration.h"
#include "support/temp_database.h"

#include <QDir>

#include <gtest/gtest.h>

using testing_support::testKey;

namespace {

// A small shop in its own encrypted file: Chinese names, money, a NULL
// date, a picture, and row numbers with a gap (a member was deleted).
std::unique_ptr<db::Database> fileShop(const QString& path)
{
    db::BuildDatabase(path, testKey());
    auto d = std::make_unique<db::Database>(path, testKey());
    // Deleting 10002 leaves rowids 1, 3 and 4; 10004 holds the largest 64-bit integer and 10003 a
    // negative amount, so the copy must keep both rowids and the full integer range.
    d->exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 消费, 生日) VALUES ('10001', '张三', 1234567, '1980-05-03'), "
        "('10002', '李四', 0, NULL), ('10003', '王五', -50000, '2001-02-28');"
        "DELETE FROM 会员资料 WHERE 编码 = '10002';"
        "INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('10004', '赵六', 9223372036854775807);"
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
        "('XS1', '2026-12-01', '10001', 'Y1', 'S1', 20000, 12345, 24690, '0001');"
        "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES ('10001', '2026-12-01', '存款', 1000000, 0)"));
    // A six-byte blob bound as a parameter; the copy must give it back byte for byte.
    d->execute(QStringLiteral("INSERT INTO usezl (cj003) VALUES (?)"), QByteArray("\x00\x01\xff'\"\\", 6));
    return d;
}

QStringList members(db::Database& d)
{
    // coalesce prints a NULL birthday as '-', so NULL and empty text stay distinguishable.
    return d.texts(QStringLiteral("SELECT rowid || ':' || 编码 || ':' || 姓名 || ':' || 消费 || ':' || coalesce(生日, '-') "
                                  "FROM 会员资料 ORDER BY rowid"));
}

class Migration : public ::testing::Test {
protected:
    QString file(const char* name) { return QDir(t.dir()).filePath(QString::fromLatin1(name)); }
    testing_support::TempDatabase t;  // the file, or in the server run a server database
};

}  // namespace

TEST_F(Migration, AShopMovesWholeAndBackRowForRowWithItsRowNumbers)
{
    auto shop = fileShop(file("shop.db"));
    // copyShop returns one tally per table, with its name and row count.
    const auto tallies = maintenance::copyShop(*shop, t.db());
    const QStringList expected{QStringLiteral("1:10001:张三:1234567:1980-05-03"), QStringLiteral("3:10003:王五:-50000:2001-02-28"),
                               QStringLiteral("4:10004:赵六:9223372036854775807:-")};
    EXPECT_EQ(members(t.db()), expected);
    EXPECT_EQ(t.db().scalar<QByteArray>(QStringLiteral("SELECT cj003 FROM usezl")), QByteArray("\x00\x01\xff'\"\\", 6));
    const auto& sales = *std::find_if(tallies.begin(), tallies.end(), [](const auto& x) { return x.table == u"商品销售"; });
    EXPECT_EQ(sales.rows, 1);
    // The stored 1000000 in 增加 prints as 100.00 and equals Currency::fromInt(100) below, so money
    // is kept in ten-thousandths.
    EXPECT_TRUE(maintenance::tallyText(tallies).contains(QStringLiteral("会员资金：1 行，增加合计 100.00，减少合计 0.00")));

    // New rows are numbered after the copied ones, as in the file.
    t.db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10005', '孙七')"));
    // The next insert gets rowid 5, one past the largest copied rowid.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT rowid FROM 会员资料 WHERE 编码 = '10005'")), 5);

    // And back into a new file, e.g. for a branch.
    db::BuildDatabase(file("branch.db"), testKey());
    db::Database branch(file("branch.db"), testKey());
    maintenance::copyShop(t.db(), branch);
    // The copy back into the branch file keeps rowids and values as well.
    EXPECT_EQ(members(branch), members(t.db()));
    EXPECT_EQ(branch.scalar<Currency>(QStringLiteral("SELECT sum(增加) FROM 会员资金")), Currency::fromInt(100));
}

TEST_F(Migration, OnlyIntoAnEmptyDatabaseAndADifferenceReadBackLeavesNothing)
{
    auto shop = fileShop(file("shop.db"));
    t.db().exec(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '一部')"));
    try {
        maintenance::copyShop(*shop, t.db());
        ADD_FAILURE() << "copied into a database with rows";
    } catch (const db::Error& e) {
        // The refusal names the table that already has rows.
        EXPECT_TRUE(e.message().contains(QStringLiteral("销售部门"))) << e.message().toStdString();
    }
    // Nothing was copied in.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);

    // A target that changes what it was given: the comparison finds it,
    // and the whole copy is undone.
    db::BuildDatabase(file("target.db"), testKey());
    db::Database target(file("target.db"), testKey());
    // The trigger adds 1 to each inserted 增加, so the value read back differs from the source's.
    target.exec(QStringLiteral("CREATE TRIGGER tamper AFTER INSERT ON 会员资金 BEGIN "
                               "UPDATE 会员资金 SET 增加 = 增加 + 1 WHERE rowid = NEW.rowid; END"));
    try {
        maintenance::copyShop(*shop, target);
        ADD_FAILURE() << "a changed row was not found";
    } catch (const db::Error& e) {
        // The error names both the table and the column of the difference.
        EXPECT_TRUE(e.message().contains(QStringLiteral("会员资金"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("增加"))) << e.message().toStdString();
    }
    // 会员资料 is empty in the target as well, so rows copied before the difference was found were
    // undone.
    EXPECT_EQ(target.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);
}
