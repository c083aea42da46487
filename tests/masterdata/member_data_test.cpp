/*
 * Tests member validation and storage without a window. checkMember checks a record against a
 * given day, normalises it in place, and returns the first failure with its message, field and
 * whether it is asked as a question. The store functions insert, read, update, delete and list
 * members in a temporary database. Passing the day explicitly keeps the results independent of the
 * clock.
 */
#include "masterdata/member_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// A fixed today, used both for validation and as the date that insertMember stores.
const QDate kToday(2026, 12, 13);

// Fills only the required fields; the optional ones stay empty.
MemberRecord valid()
{
    MemberRecord r;
    r.code = QStringLiteral("10001");
    r.name = QStringLiteral("张三");
    r.sex = QStringLiteral("男");
    r.birthday = QDate(1990, 1, 2);
    r.joined = kToday;
    r.level = QStringLiteral("A");
    return r;
}

// Pins the limits in pairs: telephone 7, postcode 6, identity 15 and address 4 characters when
// given; code 5 and name 2 after trimming; a joining day no later than today; and mail that needs
// both an @ and a dot.
TEST(MemberValidation, BoundariesInTheWindowsOrder)
{
    struct Case {
        const char* what;
        void (*change)(MemberRecord&);
        const char16_t* message;  // nullptr: accepted
        MemberField field;
    };
    const Case cases[] = {
        {"code 4", [](MemberRecord& r) { r.code = QStringLiteral("1234"); }, u"输入会员，会员编码不能少于5位字符", MemberField::Code},
        {"code 5 with blanks", [](MemberRecord& r) { r.code = QStringLiteral(" 12345 "); }, nullptr, MemberField::Code},
        {"name 1", [](MemberRecord& r) { r.name = QStringLiteral("张 "); }, u"输入会员名称，会员名称不能少于2位汉字", MemberField::Name},
        {"no sex", [](MemberRecord& r) { r.sex.clear(); }, u"输入会员性别", MemberField::Sex},
        {"joined tomorrow", [](MemberRecord& r) { r.joined = kToday.addDays(1); }, u"会员入会不能大于系统时间", MemberField::Joined},
        {"telephone 6", [](MemberRecord& r) { r.telephone = QStringLiteral("123456"); }, u"用户电话号码如果输入时不能小于7位字符", MemberField::Telephone},
        {"telephone 7", [](MemberRecord& r) { r.telephone = QStringLiteral("1234567"); }, nullptr, MemberField::Telephone},
        {"postcode 5", [](MemberRecord& r) { r.postcode = QStringLiteral("12345"); }, u"邮编如果输入不能少于六位字符", MemberField::Postcode},
        {"postcode 6", [](MemberRecord& r) { r.postcode = QStringLiteral("123456"); }, nullptr, MemberField::Postcode},
        {"identity 14", [](MemberRecord& r) { r.identity = QString(14, u'1'); }, u"身份如果输入不能少于15位字符", MemberField::Identity},
        {"identity 15", [](MemberRecord& r) { r.identity = QString(15, u'1'); }, nullptr, MemberField::Identity},
        {"address 3", [](MemberRecord& r) { r.address = QStringLiteral("北京市"); }, u"会员居住地址如果输入不能少于4位字符", MemberField::Address},
        {"address 4", [](MemberRecord& r) { r.address = QStringLiteral("北京市东"); }, nullptr, MemberField::Address},
        {"mail without dot", [](MemberRecord& r) { r.email = QStringLiteral("a@b"); }, u"信箱输入错误", MemberField::Email},
        {"mail without at", [](MemberRecord& r) { r.email = QStringLiteral("a.b.c"); }, u"信箱输入错误", MemberField::Email},
        {"mail ok", [](MemberRecord& r) { r.email = QStringLiteral("a@b.c"); }, nullptr, MemberField::Email},
        // The first failing rule wins: a short code hides a bad telephone.
        {"two faults", [](MemberRecord& r) { r.code = QStringLiteral("1"); r.telephone = QStringLiteral("1"); }, u"输入会员，会员编码不能少于5位字符", MemberField::Code},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemberRecord r = valid();
        c.change(r);
        const auto failure = checkMember(r, kToday);
        if (!c.message) {
            EXPECT_FALSE(failure.has_value()) << (failure ? failure->message.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->field, c.field);
        // Only mail failures are asked as questions.
        EXPECT_EQ(failure->question, c.field == MemberField::Email);
    }
}

TEST(MemberValidation, OptionalFieldsAreStoredAsBlanks)
{
    MemberRecord r = valid();
    // Notes are trimmed; empty optional fields become one space, and empty mail becomes four
    // spaces.
    r.notes = QStringLiteral("  常客  ");
    ASSERT_FALSE(checkMember(r, kToday).has_value());
    EXPECT_EQ(r.notes, u"常客");
    for (const QString* s : {&r.telephone, &r.postcode, &r.identity, &r.address, &r.employer, &r.interests,
                             &r.education, &r.occupation, &r.nation})
        EXPECT_EQ(*s, u" ");
    EXPECT_EQ(r.email, u"    ");

    // The member query's correction keeps an empty address as one blank.
    MemberRecord q = valid();
    // EmptyMail::OneBlank makes empty mail a single space instead.
    ASSERT_FALSE(checkMember(q, kToday, EmptyMail::OneBlank).has_value());
    EXPECT_EQ(q.email, u" ");
    EXPECT_EQ(q.telephone, u" ");
}

class MemberStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stores 10001 and 10002; the apostrophe in O'Brien checks that a name containing a quote
        // is stored and read back intact.
        MemberRecord r = valid();
        ASSERT_FALSE(checkMember(r, kToday).has_value());
        insertMember(t.db(), r, kToday);
        r.code = QStringLiteral("10002");
        r.name = QStringLiteral("O'Brien");
        insertMember(t.db(), r, kToday);
    }
    int count(const char* sql) { return t.db().scalar<int>(QString::fromUtf8(sql)); }
    testing_support::TempDatabase t;
};

TEST_F(MemberStore, ChangeKeepsPointsAndRebateDate)
{
    // Points and rebate date are set behind the record; updateMember must not overwrite them.
    t.db().exec(QStringLiteral("UPDATE 会员资料 SET 消费 = 1234500, 时间 = '2026-01-01' WHERE 编码 = '10001'"));
    MemberRecord r = *findMember(t.db(), QStringLiteral("10001"));
    r.name = QStringLiteral("张'三");
    updateMember(t.db(), r);
    EXPECT_EQ(count("SELECT 消费 FROM 会员资料 WHERE 编码 = '10001'"), 1234500);
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral("SELECT 时间 FROM 会员资料 WHERE 编码 = '10001'")), u"2026-01-01");
    EXPECT_EQ(findMember(t.db(), QStringLiteral("10001"))->name, u"张'三");
    // The other member's quoted name is unchanged.
    EXPECT_EQ(findMember(t.db(), QStringLiteral("10002"))->name, u"O'Brien");
    // A new member starts with no points and today.
    EXPECT_EQ(count("SELECT 消费 FROM 会员资料 WHERE 编码 = '10002'"), 0);
    // The date column holds the day given to insertMember.
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral("SELECT 时间 FROM 会员资料 WHERE 编码 = '10002'")), u"2026-12-13");
}

TEST_F(MemberStore, LevelIsRequired)
{
    MemberRecord r = valid();
    r.code = QStringLiteral("10003");
    r.level.clear();
    // An empty level makes the insert throw, and nothing is stored.
    EXPECT_THROW(insertMember(t.db(), r, kToday), db::Error);
    EXPECT_FALSE(memberStore().exists(t.db(), QStringLiteral("10003")));
}

TEST_F(MemberStore, DeleteTakesTheMemberAndHisSaleLinesOnly)
{
    auto& d = t.db();
    const QString sale = QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 地址) VALUES (?, ?, 'S1', '0001')");
    d.execute(sale, u"B1", u"10001");
    d.execute(sale, u"B2", u"10001");
    d.execute(sale, u"B3", u"10002");
    // A funds row for 10001, which the delete must leave alone.
    d.exec(QStringLiteral("INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '充值', 10000, 0)"));
    EXPECT_TRUE(memberStore().hasSales(d, QStringLiteral("10001")));
    memberStore().deleteWithSales(d, QStringLiteral("10001"));
    EXPECT_FALSE(memberStore().exists(d, QStringLiteral("10001")));
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM 会员资金"), 1);

    // When the second delete fails, the member stays too.
    testing_support::refuseWrites(d, QStringLiteral("no_delete"), QStringLiteral("BEFORE DELETE"), QStringLiteral("商品销售"));
    // 10002 has one sale line, so the refused sale delete makes the call throw db::Error.
    EXPECT_THROW(memberStore().deleteWithSales(d, QStringLiteral("10002")), db::Error);
    EXPECT_TRUE(memberStore().exists(d, QStringLiteral("10002")));
}

TEST_F(MemberStore, GridRowsFollowTheSortChoice)
{
    // Passing true sorts descending, so 10002 comes first.
    auto rows = memberGridRows(t.db(), MemberSort::Code, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], u"10002");
    // Each row has 17 columns; column 5 is the birthday text and column 16 the level.
    EXPECT_EQ(rows[0].size(), 17);
    EXPECT_EQ(rows[1][5], u"1990-01-02");  // dates as stored
    EXPECT_EQ(rows[1][16], u"A");
    // memberValues lists the distinct values of one column; both members have a nation of one
    // space.
    EXPECT_EQ(memberValues(t.db(), QStringLiteral("民族")), QStringList{QStringLiteral(" ")});
}

}  // namespace
