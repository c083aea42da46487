/*
 * Checks core::firstSetupGap, which reports the first of four set-up tables still empty, with its
 * message, window and table, and core::hasOperators. One test fills the tables one at a time and
 * expects the gap to move along a fixed order; the other fills only later tables and expects the
 * gap to stay on the first.
 */
#include "core/setup_check.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

TEST(SetupGap, TablesAreCheckedInOrder)
{
    struct Step {
        const char16_t* message;
        const char16_t* window;
    };
    const Step steps[] = {
        {u"请登录系统登录密码", u"Frmmmwh"},
        {u"请设定系统运行参数", u"FrmHwds"},
        {u"请登录用户基本资料", u"FrmYhzl"},
        {u"请登录会员消费方式", u"FrmZjLx"},
    };
    // filled is how many tables fillSetupTables fills, so steps[filled] is the gap expected: 2
    // expects the third step, and 4 expects no gap at all.
    for (int filled = 0; filled <= 4; ++filled) {
        SCOPED_TRACE(filled);
        TempDatabase t;
        testing_support::fillSetupTables(t.db(), filled);
        const auto gap = core::firstSetupGap(t.db());
        // Operators exist as soon as the first table is filled, whatever the others hold.
        EXPECT_EQ(core::hasOperators(t.db()), filled > 0);
        if (filled == 4) {
            EXPECT_FALSE(gap.has_value());
            continue;
        }
        ASSERT_TRUE(gap.has_value());
        EXPECT_EQ(gap->message, QString::fromUtf16(steps[filled].message));
        EXPECT_EQ(gap->window, QString::fromUtf16(steps[filled].window));
    }
}

TEST(SetupGap, LaterTablesDoNotHideAnEarlierGap)
{
    TempDatabase t;
    // Fills the fourth and third tables but leaves 密码表 empty, so the gap must still name it.
    t.db().exec(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 10000, 1)"));
    t.db().exec(QStringLiteral("INSERT INTO 用户资料 (用户单位名称) VALUES ('店')"));
    const auto gap = core::firstSetupGap(t.db());
    ASSERT_TRUE(gap.has_value());
    EXPECT_EQ(gap->table, u"密码表");
}

}  // namespace
