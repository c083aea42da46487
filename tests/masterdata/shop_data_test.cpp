/*
 * Tests the shop-data functions without a window. enterCheck is the per-box check run as a box is
 * left with Enter. prepareForSave checks the whole record and rewrites the mailbox and password.
 * The save and read functions are tested as a round trip over a temporary database. complete()
 * gives a record that passes every check, and each case changes only what it tests. Failures come
 * back as an optional carrying the field, the message and, for Enter checks, a select value.
 */
#include "masterdata/shop_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// Each value meets the minimum the tests probe: a 15-digit tax number, a 4-character address, a
// 7-digit telephone and a 6-digit account. One changed field therefore fails only its own check.
ShopData complete()
{
    return {QStringLiteral("澄霁小店"), QStringLiteral("110101199001011"), QStringLiteral("北京东路"),
            QStringLiteral("0101234"), QStringLiteral("工商银行"), QStringLiteral("622200"),
            QStringLiteral("shop@example.com"), QStringLiteral("secret")};
}

TEST(ShopChecks, EnterChecksEachBox)
{
    // In the length cases, select equals the minimum length the check demands: 2 for name and
    // bank, 15 for tax number, 4 for address, 7 for telephone, 6 for account and 5 for password.
    // The mailbox format cases expect -1.
    const struct {
        ShopField field;
        const char16_t* text;
        const char16_t* message;  // nullptr: passes
        int select;
    } cases[] = {
        {ShopField::Name, u"店", u"会员单位输入不完整", 2},
        {ShopField::Name, u"小店", nullptr, 0},
        {ShopField::TaxNumber, u"12345678901234", u"会员单位税务登记号码输入不完整", 15},
        {ShopField::TaxNumber, u"123456789012345", nullptr, 0},
        {ShopField::Address, u"北京东", u"会员单位地址输入不完整", 4},
        {ShopField::Telephone, u"123456", u"会员单位电话号码输入不完整", 7},
        {ShopField::Telephone, u"1234567", nullptr, 0},
        {ShopField::Bank, u"行", u"会员单位开户银行输入不完整", 2},
        {ShopField::Account, u"12345", u"会员单位银行帐号输入不完整", 6},
        {ShopField::Mailbox, u"", nullptr, 0},
        {ShopField::Mailbox, u"shop.example.com", u"会员单位电子信箱帐号输入不完整", -1},
        {ShopField::Mailbox, u"shop@example", u"会员单位电子信箱帐号输入不完整", -1},
        {ShopField::Mailbox, u"shop@example.com", nullptr, 0},
        {ShopField::Password, u"abcd", u"信箱密码应至少在五位以上字符", 5},
        {ShopField::Password, u"abcde", nullptr, 0},
    };
    for (const auto& c : cases) {
        // The text goes into the trace because several cases share a field.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto f = enterCheck(c.field, QString::fromUtf16(c.text));
        // A null message marks a case that must pass with no failure.
        if (!c.message) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f);
        EXPECT_EQ(f->field, c.field);
        EXPECT_EQ(f->message, QString::fromUtf16(c.message));
        EXPECT_EQ(f->select, c.select);
    }
}

TEST(ShopChecks, SaveChecksInOrderAndFillsTheBlanks)
{
    // Save messages differ from the Enter-check messages for every field except the mailbox.
    const struct {
        const char* what;
        void (*change)(ShopData&);
        const char16_t* message;  // nullptr: passes
        ShopField field;
    } cases[] = {
        {"name of one", [](ShopData& d) { field(d, ShopField::Name) = QStringLiteral("店"); }, u"用户名称至少输入二位汉字",
         ShopField::Name},
        {"tax number of 14", [](ShopData& d) { field(d, ShopField::TaxNumber) = QString(14, u'1'); },
         u"税务登记号码至少输入15位字符", ShopField::TaxNumber},
        {"address of 3", [](ShopData& d) { field(d, ShopField::Address) = QStringLiteral("北京东"); },
         u"经营地址至少输入四位汉字", ShopField::Address},
        {"telephone of 6", [](ShopData& d) { field(d, ShopField::Telephone) = QStringLiteral("123456"); },
         u"用户电话号码至少输入7位字符", ShopField::Telephone},
        {"bank of 1", [](ShopData& d) { field(d, ShopField::Bank) = QStringLiteral("行"); }, u"用户开户银行至少输入二位汉字",
         ShopField::Bank},
        {"account of 5", [](ShopData& d) { field(d, ShopField::Account) = QStringLiteral("12345"); },
         u"用户银行帐号至少输入6位字符", ShopField::Account},
        {"mailbox without @", [](ShopData& d) { field(d, ShopField::Mailbox) = QStringLiteral("shop.example.com"); },
         u"会员单位电子信箱帐号输入不完整", ShopField::Mailbox},
        {"the first fault wins",
         [](ShopData& d) {
             // Account and telephone are both broken, yet the telephone failure is expected, so
             // telephone is checked before account.
             field(d, ShopField::Account) = QStringLiteral("1");
             field(d, ShopField::Telephone) = QStringLiteral("1");
         },
         u"用户电话号码至少输入7位字符", ShopField::Telephone},
        {"tax number of 15", [](ShopData& d) { field(d, ShopField::TaxNumber) = QString(15, u'1'); }, nullptr,
         ShopField::TaxNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopData d = complete();
        c.change(d);
        const auto f = prepareForSave(d);
        if (!c.message) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f);
        EXPECT_EQ(f->message, QString::fromUtf16(c.message));
        EXPECT_EQ(f->field, c.field);
    }

    // No mailbox: both it and its password are stored as one blank.
    ShopData d = complete();
    // Two blanks count as no mailbox. Save then writes a single blank into both the mailbox and
    // the password.
    field(d, ShopField::Mailbox) = QStringLiteral("  ");
    EXPECT_FALSE(prepareForSave(d));
    EXPECT_EQ(field(d, ShopField::Mailbox), u" ");
    EXPECT_EQ(field(d, ShopField::Password), u" ");

    // A mailbox without a password keeps the mailbox, trimmed.
    d = complete();
    field(d, ShopField::Mailbox) = QStringLiteral(" shop@example.com ");
    // An empty password beside a real mailbox is also stored as one blank, while the mailbox loses
    // its surrounding spaces.
    field(d, ShopField::Password).clear();
    EXPECT_FALSE(prepareForSave(d));
    EXPECT_EQ(field(d, ShopField::Mailbox), u"shop@example.com");
    EXPECT_EQ(field(d, ShopField::Password), u" ");
}

TEST(ShopRow, RoundTripKeepsOneRow)
{
    testing_support::TempDatabase t;
    // An empty table reads back as no record.
    EXPECT_FALSE(readShopData(t.db()));

    ShopData d = complete();
    saveShopData(t.db(), d);
    field(d, ShopField::Name) = QStringLiteral("澄霁二店");
    field(d, ShopField::Password) = QStringLiteral("an0ther!");
    // The second save must update the existing row: the count below stays 1.
    saveShopData(t.db(), d);
    // Reopening makes the read go through a fresh connection.
    t.reopen();
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 用户资料")), 1);
    const auto back = readShopData(t.db());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);

    // A row left without a name is not shown, and saving edits it rather
    // than adding a second row.
    t.db().exec(QStringLiteral("UPDATE 用户资料 SET 用户单位名称 = NULL"));
    // With the name NULL the row is not returned. The following save still edits that row, so the
    // count stays 1 and the read returns exactly complete().
    EXPECT_FALSE(readShopData(t.db()));
    saveShopData(t.db(), complete());
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 用户资料")), 1);
    EXPECT_EQ(readShopData(t.db()), complete());
}

}  // namespace
