/*
 * Checks the lookup helpers of ui/lookups.h against a temporary database holding one member row,
 * with MsgBoxScript answering any box they raise.
 */
#include "core/session.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "ui/lookups.h"

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class UiLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('0001', '张三')"));
        // From here the session holds the database; TearDown resets the session so no later test
        // sees it.
        core::session().database = t.release();
    }
    void TearDown() override { core::session() = {}; }
    testing_support::TempDatabase t;
};

TEST_F(UiLookups, TrimTheCallersValueAndTellAMiss)
{
    QString code = QStringLiteral("  0001  ");
    // FindHyName takes the code by reference and trims it in place.
    EXPECT_EQ(ui::FindHyName(code), u"张三");
    EXPECT_EQ(code, u"0001");

    MsgBoxScript script;
    script.expectWarning(QStringLiteral("该会员资料系统没有登录"));
    QString missing = QStringLiteral(" 0002");
    // A miss returns a single space, not an empty string, after the warning.
    EXPECT_EQ(ui::FindHyName(missing), u" ");
    EXPECT_EQ(missing, u"0002");
    // Method lookups stay silent on a miss.
    EXPECT_EQ(ui::FindZheJiaName(QStringLiteral("0009")), u" ");
}

TEST_F(UiLookups, ChecksReportWhetherTheyPassed)
{
    EXPECT_TRUE(ui::CheckHyzl());
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("员工资料没有登录，功能不能使用"));
        // No employee row was inserted, so this check refuses.
        EXPECT_FALSE(ui::CheckYgzl());
    }
    // A database error is reported and counts as a refusal.
    core::session().database->close();
    MsgBoxScript script;
    script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码：90001"));
    EXPECT_FALSE(ui::CheckHyzl());
}

}  // namespace
