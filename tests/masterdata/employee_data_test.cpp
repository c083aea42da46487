/*
 * Tests employee validation, storage and deletion. checkEmployee returns the first failure in a
 * fixed field order, with its message, field, select value and whether the box is a question. When
 * it passes, it fills empty optional fields with blanks. The store tests check that an update
 * keeps a postcode it was not given, how the grid rows are laid out, and that a delete removes the
 * employee's sale lines together with him or, on failure, removes nothing.
 */
#include "db/database.h"
#include "masterdata/employee_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// A fixed today makes the join-date boundary deterministic.
const QDate kToday(2026, 12, 13);

// The smallest record that passes, with the join date on the boundary, today.
EmployeeRecord valid()
{
    EmployeeRecord r;
    r.code = QStringLiteral("Y0001");
    r.name = QStringLiteral("李四");
    r.sex = QStringLiteral("女");
    r.birthday = QDate(1995, 3, 4);
    r.joined = kToday;
    return r;
}

TEST(EmployeeValidation, BoundariesInTheWindowsOrder)
{
    struct Case {
        const char* what;
        void (*change)(EmployeeRecord&);
        const char16_t* message;  // nullptr: accepted
        EmployeeField field;
        int select;
    };
    // "Y001 " has five characters but is refused, so the code is trimmed before its length is
    // counted. Each pair of cases puts one field just below and just at its minimum length.
    const Case cases[] = {
        {"code 4", [](EmployeeRecord& r) { r.code = QStringLiteral("Y001 "); }, u"输入员工，员工编码不能少于5位字符", EmployeeField::Code, 5},
        {"name 1", [](EmployeeRecord& r) { r.name = QStringLiteral("李"); }, u"输入员工名称，员工名称不能少于2位汉字", EmployeeField::Name, 2},
        {"no sex", [](EmployeeRecord& r) { r.sex.clear(); }, u"输入员工性别", EmployeeField::Sex, -1},
        {"joined tomorrow", [](EmployeeRecord& r) { r.joined = kToday.addDays(1); }, u"员工加盟不能大于系统时间", EmployeeField::Joined, -1},
        {"telephone 6", [](EmployeeRecord& r) { r.telephone = QStringLiteral("123456"); }, u"用户电话号码如果输入时不能小于7位字符", EmployeeField::Telephone, 7},
        {"telephone 7", [](EmployeeRecord& r) { r.telephone = QStringLiteral("1234567"); }, nullptr, EmployeeField::Code, -1},
        // The postcode is checked where it is corrected (the employee query).
        {"postcode 5", [](EmployeeRecord& r) { r.postcode = QStringLiteral("10000"); }, u"邮编如果输入不能少于六位字符", EmployeeField::Postcode, 6},
        {"postcode 6", [](EmployeeRecord& r) { r.postcode = QStringLiteral("100000"); }, nullptr, EmployeeField::Code, -1},
        {"telephone before postcode", [](EmployeeRecord& r) { r.telephone = QStringLiteral("1"); r.postcode = QStringLiteral("1"); }, u"用户电话号码如果输入时不能小于7位字符", EmployeeField::Telephone, 7},
        {"postcode before identity", [](EmployeeRecord& r) { r.postcode = QStringLiteral("1"); r.identity = QStringLiteral("1"); }, u"邮编如果输入不能少于六位字符", EmployeeField::Postcode, 6},
        {"identity 14", [](EmployeeRecord& r) { r.identity = QString(14, u'1'); }, u"身份证如果输入不能少于15位字符", EmployeeField::Identity, -1},
        {"identity 15", [](EmployeeRecord& r) { r.identity = QString(15, u'1'); }, nullptr, EmployeeField::Code, -1},
        {"address 3", [](EmployeeRecord& r) { r.address = QStringLiteral("北京市"); }, u"员工居住地址如果输入不能少于4位字符", EmployeeField::Address, -1},
        {"address 4", [](EmployeeRecord& r) { r.address = QStringLiteral("北京市东"); }, nullptr, EmployeeField::Code, -1},
        {"mail without dot", [](EmployeeRecord& r) { r.email = QStringLiteral("li@shop"); }, u"信箱输入错误", EmployeeField::Email, 6},
        {"mail ok", [](EmployeeRecord& r) { r.email = QStringLiteral("li@shop.cn"); }, nullptr, EmployeeField::Code, -1},
        {"two faults", [](EmployeeRecord& r) { r.name.clear(); r.address = QStringLiteral("东"); }, u"输入员工名称，员工名称不能少于2位汉字", EmployeeField::Name, 2},
    };
    // Every case starts from a fresh valid record, so exactly the listed change is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmployeeRecord r = valid();
        c.change(r);
        const auto failure = checkEmployee(r, kToday);
        if (!c.message) {
            EXPECT_FALSE(failure.has_value()) << (failure ? failure->message.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf16(c.message));
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->select, c.select);
        // Only the mail failure is asked as a question, while every other failure is a plain
        // warning.
        EXPECT_EQ(failure->question, c.field == EmployeeField::Email);
    }
}

TEST(EmployeeValidation, EmptyOptionalFieldsAreStoredAsBlanks)
{
    EmployeeRecord r = valid();
    ASSERT_FALSE(checkEmployee(r, kToday).has_value());
    // After a successful check, each listed empty field is stored as one blank and the mail field
    // as four blanks.
    for (const QString* s : {&r.telephone, &r.identity, &r.address, &r.notes, &r.interests, &r.education, &r.nation})
        EXPECT_EQ(*s, u" ");
    EXPECT_EQ(r.email, u"    ");
}

class EmployeeStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The check runs before the insert so the blank fills are in place. The second employee
        // differs only in code.
        EmployeeRecord r = valid();
        ASSERT_FALSE(checkEmployee(r, kToday).has_value());
        insertEmployee(t.db(), r);
        r.code = QStringLiteral("Y0002");
        insertEmployee(t.db(), r);
    }
    int count(const char* sql) { return t.db().scalar<int>(QString::fromUtf8(sql)); }
    testing_support::TempDatabase t;
};

TEST_F(EmployeeStore, AChangeKeepsAnImportedPostcode)
{
    // The record left its postcode empty, and unlike the other optional fields it was stored as
    // NULL.
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料 WHERE 邮编 IS NULL"), 2);
    t.db().exec(QStringLiteral("UPDATE 员工资料 SET 邮编 = '100080' WHERE 编码 = 'Y0001'"));
    EmployeeRecord r = *findEmployee(t.db(), QStringLiteral("Y0001"));
    r.name = QStringLiteral("李小四");
    r.joined = QDate(2020, 5, 6);
    // The update is given no postcode, yet the value set directly in the database survives.
    updateEmployee(t.db(), r);
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral("SELECT 邮编 FROM 员工资料 WHERE 编码 = 'Y0001'")), u"100080");
    const EmployeeRecord back = *findEmployee(t.db(), QStringLiteral("Y0001"));
    EXPECT_EQ(back.name, u"李小四");
    EXPECT_EQ(back.joined, QDate(2020, 5, 6));

    // Y0001 (joined 2020) comes before Y0002 (joined 2026). Columns 10 and 11 of a row hold the
    // join date and the postcode.
    const auto rows = employeeGridRows(t.db(), EmployeeSort::Joined, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], u"Y0001");
    EXPECT_EQ(rows[0][10], u"2020-05-06");
    EXPECT_EQ(rows[0][11], u"100080");
}

TEST_F(EmployeeStore, DeleteTakesHisSaleLinesTogetherButNotHisPreOrders)
{
    auto& d = t.db();
    const QString sale = QStringLiteral("INSERT INTO 商品销售 (销单, 员工, 商品, 地址) VALUES (?, ?, 'S0001', '0000')");
    d.execute(sale, u"B1", u"Y0001");
    d.execute(sale, u"B2", u"Y0002");
    d.exec(QStringLiteral("INSERT INTO 销售订单 (号码, 部门, 员工) VALUES ('XSDD2026-12/0001', '0000', 'Y0001')"));
    EXPECT_TRUE(employeeStore().hasSales(d, QStringLiteral("Y0001")));
    // One sale line is left, Y0002's. The pre-order that names Y0001 is kept.
    employeeStore().deleteWithSales(d, QStringLiteral("Y0001"));
    EXPECT_FALSE(employeeStore().exists(d, QStringLiteral("Y0001")));
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM 销售订单"), 1);

    // With deletes from 商品销售 refused, the delete throws and Y0002 still exists, so the employee
    // row goes only together with his sales.
    testing_support::refuseWrites(d, QStringLiteral("keep"), QStringLiteral("BEFORE DELETE"), QStringLiteral("商品销售"));
    EXPECT_THROW(employeeStore().deleteWithSales(d, QStringLiteral("Y0002")), db::Error);
    EXPECT_TRUE(employeeStore().exists(d, QStringLiteral("Y0002")));
}

}  // namespace
