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
}

}  // namespace
