#include "core/operators.h"
#include "core/setup_check.h"
#include "data_generator.h"
#include "db/database.h"
#include "db/schema.h"
#include "sales/sale_data.h"
#include "support/temp_database.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(DataGenerator, AGeneratedShopLogsStraightIn)
{
    core::operators::useFastHashingForTests();
    testing_support::TempDatabase t;
    bench::setUpShop(t.db(), QStringLiteral("店长"), QStringLiteral("secret88"));
    bench::generateShop(t.db(), {50, 10, 3, 2, 100});
    EXPECT_FALSE(core::firstSetupGap(t.db()).has_value());
    EXPECT_EQ(core::operators::login(t.db(), QStringLiteral("店长"), QStringLiteral("secret88")),
              core::operators::kAdministrator);
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 50);
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售")), 100);
    // Every bill has its header, and its lines one day, member, employee
    // and department; the account's bills are paid from the fund.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售单表")), 34);
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral(
                  "SELECT count(*) FROM (SELECT DISTINCT 销单, 销时, 会员, 员工, 地址 FROM 商品销售) AS t")),
              34);
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 流向 = '存款'")), 50);
    // Pre-orders and contacts of members, goods and employees that exist.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售订单 s JOIN 会员资料 h ON h.编码 = s.会员 "
                                                "JOIN 商品资料 p ON p.编码 = s.商品 JOIN 员工资料 y ON y.编码 = s.员工")),
              2);
    EXPECT_GT(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 联系情况 l JOIN 会员资料 h ON h.编码 = l.会员")), 0);
    EXPECT_EQ(t.db().scalar<Currency>(QStringLiteral("SELECT sum(减少) FROM 会员资金")),
              t.db().scalar<Currency>(QStringLiteral("SELECT sum(应收) FROM 销售单表 WHERE 方式 = '0001'")));
    // The file keeps every index of the schema, whatever the filling did.
    for (const db::schema::Table& table : db::schema::tables())
        for (const db::schema::Index& ix : table.indexes)
            EXPECT_EQ(t.db().indexColumns(db::schema::sqlIndexName(table.name, ix.name)), ix.columns)
                << ix.name.toStdString();
}

// Period queries bind their bounds as days; the generated lines must be
// stored as the till stores a sale's day, or the lines of the last day of
// a period drop out of it.
TEST(DataGenerator, SaleDaysAreStoredAsTheTillStoresThem)
{
    core::operators::useFastHashingForTests();
    testing_support::TempDatabase t;
    db::Database& db = t.db();
    bench::setUpShop(db, QStringLiteral("店长"), QStringLiteral("secret88"));
    bench::generateShop(db, {50, 10, 3, 2, 600});
    // Lines are written in the order of their days, as a till writes them.
    EXPECT_EQ(db.scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售 a JOIN 商品销售 b ON b.rowid = a.rowid + 1 "
                                            "WHERE b.销时 < a.销时")),
              0);

    auto first = db.prepare(QStringLiteral("SELECT 销时, 会员 FROM 商品销售 ORDER BY rowid LIMIT 1"));
    ASSERT_TRUE(first.step());
    const QString generated = first.text(0);
    const QDate day = first.date(0);
    ASSERT_TRUE(day.isValid()) << generated.toStdString();

    sales::Sale sale;
    sale.bill = QStringLiteral("XS-till");
    sale.remark = QStringLiteral(" ");
    sale.method = QStringLiteral("0000");
    sale.ratio = QStringLiteral("0%");
    sale.department = QStringLiteral("0000");
    sale.member = first.text(1);
    sale.employee = QStringLiteral("Y0000");
    sale.date = day;
    sale.lines.push_back({QStringLiteral("S000000"), Currency::fromInt(1), Currency::fromInt(5), Currency::fromInt(5)});
    first.reset();
    // The member's account as the till shows it: the posting checks it.
    const sales::MemberStanding standing = sales::memberStanding(db, sale.member);
    sales::TillAmounts amounts{standing.balance, standing.arrears, Currency::fromInt(5), Currency()};
    amounts.received = std::max(amounts.totals().receivable, Currency());
    sales::setSaleAmounts(sale, amounts);
    ASSERT_EQ(sales::postSale(db, sale), sales::PostOutcome::Posted);
    EXPECT_EQ(db.scalar<QString>(QStringLiteral("SELECT 销时 FROM 商品销售 WHERE 销单 = 'XS-till'")).toStdString(),
              generated.toStdString());

    // A period from the first to the last generated day, bound as the
    // queries bind it, holds every line and every account payment.
    const QDate from = db.scalar<QDate>(QStringLiteral("SELECT min(销时) FROM 商品销售 WHERE 销单 LIKE 'D%'"));
    const QDate to = db.scalar<QDate>(QStringLiteral("SELECT max(销时) FROM 商品销售 WHERE 销单 LIKE 'D%'"));
    EXPECT_GT(from.daysTo(to), 365);  // spread over the generated two years
    EXPECT_EQ(db.scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售 WHERE 销单 LIKE 'D%' AND 销时 BETWEEN ? AND ?"),
                             from, to),
              600);
    EXPECT_EQ(db.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 流向 = '购物' AND 时间 BETWEEN ? AND ?"),
                             from, to),
              db.scalar<int>(QStringLiteral("SELECT count(*) FROM 销售单表 WHERE 方式 = '0001'")));
}

}  // namespace
