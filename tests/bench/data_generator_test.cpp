#include "core/operators.h"
#include "core/setup_check.h"
#include "data_generator.h"
#include "db/database.h"
#include "support/temp_database.h"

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
                  "SELECT count(*) FROM (SELECT DISTINCT 销单, 销时, 会员, 员工, 地址 FROM 商品销售)")),
              34);
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资金 WHERE 流向 = '存款'")), 50);
    // Pre-orders and contacts of members, goods and employees that exist.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售订单 s JOIN 会员资料 h ON h.编码 = s.会员 "
                                                "JOIN 商品资料 p ON p.编码 = s.商品 JOIN 员工资料 y ON y.编码 = s.员工")),
              2);
    EXPECT_GT(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 联系情况 l JOIN 会员资料 h ON h.编码 = l.会员")), 0);
    EXPECT_EQ(t.db().scalar<Currency>(QStringLiteral("SELECT sum(减少) FROM 会员资金")),
              t.db().scalar<Currency>(QStringLiteral("SELECT sum(应收) FROM 销售单表 WHERE 方式 = '0001'")));
}

}  // namespace
